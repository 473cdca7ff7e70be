#include "core/base/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define QUARNEL_POSIX_FILES 1
#endif

namespace quarnel {

namespace {

namespace fs = std::filesystem;

std::string Reason() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// NAME.NNNNNN.tmp: the temporary files a save of NAME writes before renaming.
bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
    if (candidate.size() < name.size() + 6 || candidate.compare(0, name.size(), name) != 0) return false;
    if (candidate[name.size()] != '.' || !candidate.ends_with(".tmp")) return false;
    const std::string_view digits(candidate.data() + name.size() + 1, candidate.size() - name.size() - 5);
    return !digits.empty() && digits.size() <= 6 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// A save killed between writing and renaming leaves its temporary file behind; the next save of the
// same file clears them away.
void RemoveStaleTemporaries(const fs::path& path) {
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (IsTemporaryOf(it->path().filename().string(), name) && it->is_regular_file(ignored)) {
            fs::remove(it->path(), ignored);
        }
    }
}

// A file the user marked read-only is not replaced behind their back, even where the folder would
// allow it (and even for the superuser, to whom every file is writable).
void RefuseReadOnly(const fs::path& path) {
    std::error_code ec;
    const fs::perms perms = fs::status(path, ec).permissions();
    if (ec) return;
    bool writable = (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
#ifdef QUARNEL_POSIX_FILES
    writable = writable && ::access(path.c_str(), W_OK) == 0;
#endif
    if (!writable) throw FileError("Cannot replace file " + Quoted(path) + ": " + std::strerror(EACCES));
}

// Writes the new file exclusively under a fresh name and forces it to the disk, so that the rename
// that follows never puts an incomplete file in place of the old one.
void WriteNewFile(const fs::path& temporary, const fs::path& shown, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::FILE* file = std::fopen(temporary.string().c_str(), "wbx");
    if (file == nullptr) throw FileError("Cannot create file " + Quoted(shown) + Reason());
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = ok && std::fflush(file) == 0;
#ifdef QUARNEL_POSIX_FILES
    ok = ok && ::fsync(::fileno(file)) == 0;
#endif
    const std::string reason = ok ? std::string() : Reason();
    if (std::fclose(file) != 0 && ok) {
        throw FileError("Cannot write file " + Quoted(shown) + Reason());
    }
    if (!ok) throw FileError("Cannot write file " + Quoted(shown) + reason);
}

// A stream the system provides ("/dev/stdout", "/proc/self/fd/1"), whatever file it leads to: written
// where it stands, never replaced, so that output appended by the shell stays appended.
bool IsSystemStream(const fs::path& path) {
    const std::string text = path.generic_string();
    return text.starts_with("/dev/") || text.starts_with("/proc/");
}

void WriteInPlace(const fs::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) throw FileError("Cannot create file " + Quoted(path) + Reason());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FileError("Cannot write file " + Quoted(path) + Reason());
}

}  // namespace

std::filesystem::path ProgramFolder(const char* fallback) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    if (fallback != nullptr) return std::filesystem::absolute(fallback, ec).parent_path();
    return std::filesystem::current_path(ec);
}

tByteList ReadWholeFile(const std::filesystem::path& path) {
    errno = 0;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileError("Cannot open file \"" + path.string() + "\": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("Cannot open file \"" + path.string() + "\"" + Reason());
    tByteList bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) throw FileError("Cannot read file \"" + path.string() + "\"");
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw FileError("Cannot read file \"" + path.string() + "\"" + Reason());
    }
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& given, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    // A link is followed, so that the file it names is replaced and the link stays.
    fs::path path = fs::is_symlink(given, ec) ? fs::weakly_canonical(given, ec) : given;
    if (ec) path = given;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) throw FileError("Cannot create file " + Quoted(path) + ": it is a folder");
    if ((fs::exists(status) && !fs::is_regular_file(status)) || IsSystemStream(given) || IsSystemStream(path)) {
        // A device or a pipe cannot be replaced by renaming.
        WriteInPlace(given, bytes);
        return;
    }
    const bool replacing = fs::exists(status);
    if (replacing) RefuseReadOnly(path);
    RemoveStaleTemporaries(path);

    std::random_device device;
    fs::path temporary;
    do {
        char number[8];
        std::snprintf(number, sizeof number, "%06u", static_cast<unsigned>(device() % 1000000));
        temporary = path;
        temporary += std::string(".") + number + ".tmp";
    } while (fs::exists(temporary, ec));
    try {
        WriteNewFile(temporary, path, bytes);
        if (replacing) fs::permissions(temporary, status.permissions(), ec);
    } catch (...) {
        fs::remove(temporary, ec);
        throw;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError("Cannot replace file " + Quoted(path) + ": " + ec.message());
    }
}

}  // namespace quarnel
