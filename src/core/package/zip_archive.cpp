#include "core/package/zip_archive.h"

#include <zip.h>

#include <algorithm>

namespace quarnel {

namespace {

std::string ErrorString(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

ZipError ArchiveError(zip_t* archive) {
    zip_error_t* error = zip_get_error(archive);
    return ZipError(zip_error_code_zip(error), zip_error_strerror(error));
}

// Discards an archive being built in memory without writing it.
struct DiscardArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

struct FreeSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

void ZipReader::Closer::operator()(zip* archive) const { zip_discard(archive); }

void ZipReader::Fail(int code) {
    errorCode_ = code;
    errorText_ = ErrorString(code);
}

ZipReader ZipReader::OpenFile(const std::filesystem::path& path) {
    ZipReader reader;
    // libzip takes an empty file for an empty archive; a package always has a directory.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0) {
        reader.Fail(ZIP_ER_NOZIP);
        return reader;
    }
    int code = 0;
    zip_t* archive = zip_open(path.string().c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) {
        reader.Fail(code);
    } else {
        reader.archive_.reset(archive);
    }
    return reader;
}

ZipReader ZipReader::OpenMemory(std::span<const std::uint8_t> bytes) {
    ZipReader reader;
    if (bytes.empty()) {
        reader.Fail(ZIP_ER_NOZIP);
        return reader;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive != nullptr) {
            reader.archive_.reset(archive);
        } else {
            zip_source_free(source);
        }
    }
    if (!reader.archive_) reader.Fail(zip_error_code_zip(&error));
    zip_error_fini(&error);
    return reader;
}

std::vector<std::string> ZipReader::Names() const {
    std::vector<std::string> names;
    if (!archive_) return names;
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

std::optional<tByteList> ZipReader::Extract(std::string_view name) {
    if (!archive_) return std::nullopt;
    const zip_int64_t index = zip_name_locate(archive_.get(), std::string(name).c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        Fail(ZIP_ER_NOENT);
        return std::nullopt;
    }
    return ExtractAt(static_cast<std::size_t>(index));
}

std::optional<tByteList> ZipReader::ExtractAt(std::size_t index) {
    if (!archive_) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) {
        Fail(zip_error_code_zip(zip_get_error(archive_.get())));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_.get(), index, 0);
    if (file == nullptr) {
        Fail(zip_error_code_zip(zip_get_error(archive_.get())));
        return std::nullopt;
    }
    // The stored size is only a hint: the data decides how much there is.
    constexpr std::size_t kChunk = 1 << 16;
    const std::size_t hint = (stat.valid & ZIP_STAT_SIZE) ? std::min<std::size_t>(stat.size, kMaxZipEntrySize) : 0;
    tByteList bytes;
    bytes.reserve(std::min(hint, std::size_t{64} << 20));
    int failure = 0;
    for (;;) {
        const std::size_t used = bytes.size();
        if (used >= kMaxZipEntrySize) {
            failure = ZIP_ER_MEMORY;
            break;
        }
        bytes.resize(used + std::min(kChunk, kMaxZipEntrySize - used + 1));
        const zip_int64_t got = zip_fread(file, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            failure = zip_error_code_zip(zip_file_get_error(file));
            bytes.resize(used);
            break;
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    zip_fclose(file);
    if (failure != 0) {
        Fail(failure);
        return std::nullopt;
    }
    errorCode_ = 0;
    errorText_.clear();
    return bytes;
}

std::time_t ZipReader::Modified(std::size_t index) const {
    if (!archive_) return 0;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_MTIME)) return 0;
    return stat.mtime;
}

tByteList BuildZip(std::span<const ZipEntryData> entries) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, FreeSource> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) {
        const ZipError failure(zip_error_code_zip(&error), zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure;
    }
    // The archive writes into `target` when it is closed; keep the source alive after that.
    zip_source_keep(target.get());
    std::unique_ptr<zip_t, DiscardArchive> archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(target.get());  // the reference zip_open_from_source did not take
        const ZipError failure(zip_error_code_zip(&error), zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure;
    }
    zip_error_fini(&error);

    static const std::uint8_t kEmpty = 0;
    const std::time_t now = std::time(nullptr);
    for (const ZipEntryData& entry : entries) {
        const void* data = entry.Data.empty() ? &kEmpty : entry.Data.data();
        zip_source_t* source = zip_source_buffer(archive.get(), data, entry.Data.size(), 0);
        if (source == nullptr) throw ArchiveError(archive.get());
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.Name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
        if (index < 0) {
            zip_source_free(source);
            throw ArchiveError(archive.get());
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive.get(), at, entry.Modified != 0 ? entry.Modified : now, 0) != 0) {
            throw ArchiveError(archive.get());
        }
    }
    if (zip_close(archive.get()) != 0) throw ArchiveError(archive.get());
    archive.release();

    zip_source_t* written = target.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(written, &stat) != 0 || zip_source_open(written) != 0) {
        zip_error_t* sourceError = zip_source_error(written);
        throw ZipError(zip_error_code_zip(sourceError), zip_error_strerror(sourceError));
    }
    tByteList bytes(static_cast<std::size_t>(stat.size));
    const zip_int64_t got = zip_source_read(written, bytes.data(), bytes.size());
    zip_source_close(written);
    if (got < 0 || static_cast<std::size_t>(got) != bytes.size()) {
        throw ZipError(ZIP_ER_READ, ErrorString(ZIP_ER_READ));
    }
    return bytes;
}

void ZipMaster1Message(MessageSink& sink, int code, std::string_view text) {
    if (code == 1279) return;
    if (code != 0) {
        sink.WriteMessage("Zip error " + std::to_string(code) + ": " + std::string(text));
    } else if (sink.ShowNonErrorMessages) {
        sink.WriteMessage("Zip: " + std::string(text));
    }
}

}  // namespace quarnel
