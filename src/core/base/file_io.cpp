#include "core/base/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace quarnel {

namespace {
std::string Reason() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }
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

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError("Cannot create file \"" + path.string() + "\"" + Reason());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FileError("Cannot write file \"" + path.string() + "\"" + Reason());
}

void ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::random_device device;
    std::filesystem::path temporary;
    std::error_code ec;
    do {
        temporary = path;
        temporary += "." + std::to_string(device() % 1000000) + ".tmp";
    } while (std::filesystem::exists(temporary, ec));
    try {
        WriteWholeFile(temporary, bytes);
    } catch (...) {
        std::filesystem::remove(temporary, ec);
        throw;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FileError("Cannot replace file \"" + path.string() + "\": " + ec.message());
    }
}

}  // namespace quarnel
