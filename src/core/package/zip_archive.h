#pragma once
// The package container: zip archives read and written with libzip. Entry names are kept as the raw
// bytes stored in the archive (game text is 8-bit).

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/byte_list.h"
#include "core/package/parallel_deflate.h"
#include "core/platform/message_sink.h"

struct zip;
struct zip_file;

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

// The largest piece ZipReader::ReadPieces hands over at once.
inline constexpr std::size_t kZipPieceSize = std::size_t{1} << 20;

// The most that the entries of an archive of `archiveSize` bytes may unpack to together: 1000 times the
// archive (deflate packs real data no tighter than about 1:1000), at least 512 MiB (the largest terrain
// is 150 MB, however well it packs), at most 4 GiB. An archive claiming more is damaged or hostile.
std::uint64_t MaxUnpackedTotal(std::uint64_t archiveSize);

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
    // Why the last extraction failed, as a clause that follows "because": "it unpacks to more than
    // 1073741824 bytes", "it cannot be unpacked (CRC error)"; empty after success.
    const std::string& FailureReason() const { return failureReason_; }

    // The size of the archive itself, and the sum of the unpacked sizes its directory claims for its
    // entries (read before anything is allocated for them).
    std::uint64_t ArchiveSize() const { return archiveSize_; }
    std::uint64_t UnpackedTotal() const;

    // Entry names in directory order.
    std::vector<std::string> Names() const;
    // The first entry of exactly this name, decompressed; nothing when there is none or it cannot be read
    // (damaged data, a wrong checksum, more data than its directory entry claims, larger than
    // kMaxZipEntrySize). The bytes are allocated at their size.
    std::optional<tByteList> Extract(std::string_view name);
    std::optional<tByteList> ExtractAt(std::size_t index);
    // The same entry unpacked in pieces of at most kZipPieceSize bytes, handed to `take` in order, with the
    // checks and failure reasons of Extract: nothing of the entry is held beside the piece being handed
    // over. True when the whole entry has been read and found sound; after false the pieces taken so far
    // may have been damaged data.
    bool ReadPieces(std::string_view name, const std::function<void(std::span<const std::uint8_t>)>& take);
    // The unpacked size the directory claims for the first entry of this name (not yet checked against
    // its data); nothing when there is no such entry or the directory does not say.
    std::optional<std::uint64_t> ClaimedSize(std::string_view name);
    // The entry's modification time; 0 when unknown.
    std::time_t Modified(std::size_t index) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    struct FileCloser {
        void operator()(zip_file* file) const;
    };
    using EntryFile = std::unique_ptr<zip_file, FileCloser>;
    void Fail(int code);
    // The index of the first entry of this name; nothing (and the error set) when there is none.
    std::optional<std::size_t> Locate(std::string_view name);
    void FailExtraction(int code, std::string reason);
    void CannotUnpack(int code);
    void TooLarge();
    // Opens entry `index` for unpacking: `limit` is the most it may unpack to, `first` the size worth
    // allocating for it at once. Null after a failure, whose reason is set.
    EntryFile OpenEntry(std::size_t index, std::uint64_t& limit, std::uint64_t& first);
    // After `used` bytes of the entry have been read (or a read failed with `failure`): whether the entry
    // ended where it had to; sets the failure reason, or clears the last error.
    bool EndEntry(zip_file* file, std::uint64_t used, std::uint64_t limit, int failure);

    std::unique_ptr<zip, Closer> archive_;
    std::uint64_t archiveSize_ = 0;
    int errorCode_ = 0;
    std::string errorText_;
    std::string failureReason_;
};

struct ZipEntryData {
    std::string Name;
    std::span<const std::uint8_t> Data;  // read in place while the archive is built
    std::time_t Modified = 0;  // 0: now
    // Called once Data is read no more (a large entry, deflated before the archive is written), so that
    // the bytes' owner may free them early; only for bytes that no other entry reads.
    std::function<void()> Read = {};
    // Instead of Data, for an entry too large to be held whole beside the rest: its bytes, produced while
    // the archive is built. The same archive results as from Data holding those bytes.
    const tProducedBytes* Produced = nullptr;
};

// A new archive of the entries, in order, deflated at level 9; an entry of a name given earlier replaces
// that one in its place. Takes time linear in the number of entries. Throws ZipError.
tByteList BuildZip(std::span<const ZipEntryData> entries);

// False for an entry name that would lead a program unpacking the archive outside its folder: empty, an
// absolute path ("/x", "\\x", "C:..."), or a ".." segment between "/" or "\\" separators.
bool IsSafeEntryName(std::string_view name);

// The console line of a zip message: errors always, other notes only while informational messages are
// shown. Code 1279 is a notice of the component, not an error, and is dropped.
void ZipMaster1Message(MessageSink& sink, int code, std::string_view text);

}  // namespace quarnel
