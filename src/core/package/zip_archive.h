#pragma once
// The package container: zip archives read and written with libzip. Entry names are kept as the raw
// bytes stored in the archive (game text is 8-bit).

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/byte_list.h"
#include "core/platform/message_sink.h"

struct zip;

namespace quarnel {

// A zip operation failed; Code() is libzip's error number.
class ZipError : public std::runtime_error {
public:
    ZipError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// An entry that refuses to be extracted larger than this is treated as unreadable, so a damaged or
// hostile archive cannot exhaust memory.
inline constexpr std::size_t kMaxZipEntrySize = std::size_t{1} << 30;

// An open archive for reading. Opening never throws: a file that is no readable zip archive leaves
// the reader closed (IsOpen false) with the error code set.
class ZipReader {
public:
    static ZipReader OpenFile(const std::filesystem::path& path);
    // The bytes must outlive the reader.
    static ZipReader OpenMemory(std::span<const std::uint8_t> bytes);

    bool IsOpen() const { return archive_ != nullptr; }
    // libzip's error number of the last operation, 0 after success.
    int ErrorCode() const { return errorCode_; }
    const std::string& ErrorText() const { return errorText_; }

    // Entry names in directory order.
    std::vector<std::string> Names() const;
    // The first entry of exactly this name, decompressed; nothing when there is none or it cannot be read
    // (damaged data, a wrong checksum, larger than kMaxZipEntrySize).
    std::optional<tByteList> Extract(std::string_view name);
    std::optional<tByteList> ExtractAt(std::size_t index);
    // The entry's modification time; 0 when unknown.
    std::time_t Modified(std::size_t index) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    void Fail(int code);

    std::unique_ptr<zip, Closer> archive_;
    int errorCode_ = 0;
    std::string errorText_;
};

struct ZipEntryData {
    std::string Name;
    std::span<const std::uint8_t> Data;  // read in place while the archive is built
    std::time_t Modified = 0;  // 0: now
};

// A new archive of the entries, in order, deflated at level 9; an entry of a name given earlier replaces
// that one. Throws ZipError.
tByteList BuildZip(std::span<const ZipEntryData> entries);

// The console line of a zip message: errors always, other notes only while informational messages are
// shown. Code 1279 is a notice of the component, not an error, and is dropped.
void ZipMaster1Message(MessageSink& sink, int code, std::string_view text);

}  // namespace quarnel
