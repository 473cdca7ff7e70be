/*
 * Reads zip archives into memory and builds new ones in memory, both through libzip. On the
 * reading side an entry is looked up by name, opened with a limit on how far it may unpack, read
 * in a loop, and then judged by one shared closing step that sets or clears the reader's last
 * error. On the building side, duplicate names are dropped first, then each entry is given to
 * libzip as a data source, and closing the archive writes it all into a memory target whose size
 * was estimated on the way. Reading reports failures through the reader's state, while libzip
 * failures during building are thrown as ZipError.
 */
#include "core/package/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/package/parallel_deflate.h"
#include "core/package/zip_deflated_source.h"

namespace quarnel {

namespace {

// Entries from this size on are worth the threads of the parallel deflate.
constexpr std::size_t kParallelDeflateSize = std::size_t{4} << 20;

// The text is copied into a std::string before zip_error_fini, because the pointer that
// zip_error_strerror returns may belong to the error object.
std::string ErrorString(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Has to be called while the archive is still open: the error belongs to it, and the ZipError
// takes a copy of the text that outlives the unwinding.
ZipError ArchiveError(zip_t* archive) {
    zip_error_t* error = zip_get_error(archive);
    return ZipError(zip_error_code_zip(error), zip_error_strerror(error));
}

// Discards an archive being built in memory without writing it.
struct DiscardArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// zip_source_free drops one reference, so a source that something else still holds survives this
// deleter.
struct FreeSource {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// Where BuildZip's archive is written: libzip writes it once (going back to complete the entries'
// headers) into memory taken beforehand at a bound of its size, so that the finished archive is handed
// over as it is rather than copied out of libzip's own buffers or regrown on the way.
struct tArchiveTarget {
    tByteList Written;  // the archive once committed
    tByteList Pending;  // the archive being written
    // Set by BuildZip just before zip_close, and used only to reserve memory. A larger archive
    // still gets written, as ZIP_SOURCE_WRITE resizes Pending when needed.
    std::size_t Bound = 0;
    zip_uint64_t WritePosition = 0;
    zip_uint64_t ReadPosition = 0;
    zip_error_t Error;
};

// Moves a read or write position for libzip's seek commands, whose offset and origin are packed in
// `data`. A target outside 0 to `size` leaves the position as it was and puts the reason in
// `error`.
zip_int64_t SeekTo(zip_uint64_t& position, zip_uint64_t size, void* data, zip_uint64_t length, zip_error_t* error) {
    const zip_int64_t to = zip_source_seek_compute_offset(position, size, data, length, error);
    if (to >= 0) position = static_cast<zip_uint64_t>(to);
    return to < 0 ? -1 : 0;
}

// The callback through which libzip uses a tArchiveTarget as if it were a file. Reads see only
// Written and writes go only to Pending, each with its own position, so a half-written archive
// cannot be read back; a commit turns the one into the other.
zip_int64_t ServeTarget(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* target = static_cast<tArchiveTarget*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            target->ReadPosition = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t size = target->Written.size();
            // The position is compared first because the subtraction is unsigned and would wrap
            // beyond the end. With 100 bytes written and the position at 90, a request for 64
            // gives 10, and the next one gives 0, which means end of data.
            const zip_uint64_t take = target->ReadPosition < size ? std::min(length, size - target->ReadPosition) : 0;
            if (take > 0) std::memcpy(data, target->Written.data() + target->ReadPosition, static_cast<std::size_t>(take));
            target->ReadPosition += take;
            return static_cast<zip_int64_t>(take);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK:
            return SeekTo(target->ReadPosition, target->Written.size(), data, length, &target->Error);
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(target->ReadPosition);
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE;
            stat->size = target->Written.size();
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_BEGIN_WRITE:
            target->Pending.clear();
            target->Pending.reserve(target->Bound);
            target->WritePosition = 0;
            return 0;
        case ZIP_SOURCE_WRITE: {
            const zip_uint64_t end = target->WritePosition + length;
            // Grows only when the write passes the current end, so that going back to complete a
            // header keeps what follows it. With 1000 bytes pending, 16 bytes written at position
            // 30 end at 46 and the size stays 1000.
            if (end > target->Pending.size()) target->Pending.resize(static_cast<std::size_t>(end));
            if (length > 0) std::memcpy(target->Pending.data() + target->WritePosition, data, static_cast<std::size_t>(length));
            target->WritePosition = end;
            return static_cast<zip_int64_t>(length);
        }
        case ZIP_SOURCE_SEEK_WRITE:
            return SeekTo(target->WritePosition, target->Pending.size(), data, length, &target->Error);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(target->WritePosition);
        case ZIP_SOURCE_COMMIT_WRITE:
            // Moved rather than copied, so the memory reserved at ZIP_SOURCE_BEGIN_WRITE becomes
            // the finished archive.
            target->Written = std::move(target->Pending);
            target->Pending = tByteList();
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // Only the unfinished data is dropped; an archive committed earlier stays in Written.
            target->Pending = tByteList();
            return 0;
        case ZIP_SOURCE_REMOVE:
            // libzip removes the target instead of writing it when an archive is closed without
            // entries, so BuildZip returns an empty list for no entries.
            target->Written = tByteList();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&target->Error, data, length);
        case ZIP_SOURCE_FREE:
            // Reached when the last reference to the source is dropped. From here on any pointer
            // to the target is dangling, which is why BuildZip keeps a reference of its own until
            // it has taken the result.
            zip_error_fini(&target->Error);
            delete target;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            zip_error_set(&target->Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// The most an entry of `stored` bytes (deflated already or deflated by libzip) adds to the archive: its
// data, deflate's stored blocks where it does not pack, and its local and central headers.
std::size_t EntryBound(std::size_t stored, std::size_t nameLength) {
    // The name is counted twice because both the local and the central header carry it. For 32000
    // stored bytes and a name of 10 this gives 32000 + 2 + 64 + 2 * 138 = 32342.
    return stored + stored / 16000 + 64 + 2 * (nameLength + 128);
}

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
    // The error_code overloads keep a missing or unreadable path from throwing; such a path goes
    // on to zip_open, which supplies the error code.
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
        reader.archiveSize_ = std::filesystem::file_size(path, ec);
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
    // The 0 tells libzip not to free the bytes; it reads them in place, hence the rule that they
    // outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive != nullptr) {
            // The archive now owns the source, so only the failing branch below has to free it.
            reader.archive_.reset(archive);
            reader.archiveSize_ = bytes.size();
        } else {
            zip_source_free(source);
        }
    }
    // The code has to be taken before zip_error_fini. This covers both a source that could not be
    // created and an archive that could not be opened.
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
        // An entry without a readable name still gets an empty string, so that a position in the
        // list remains the index that ExtractAt and Modified take.
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

std::optional<std::size_t> ZipReader::Locate(std::string_view name) {
    // A closed reader keeps the error from opening instead of having it replaced by "no such
    // entry".
    if (!archive_) return std::nullopt;
    // libzip wants a terminated string, which a string_view does not promise. ZIP_FL_ENC_RAW
    // compares the stored bytes without converting them.
    const zip_int64_t index = zip_name_locate(archive_.get(), std::string(name).c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        Fail(ZIP_ER_NOENT);
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

std::optional<tByteList> ZipReader::Extract(std::string_view name) {
    const std::optional<std::size_t> index = Locate(name);
    if (!index) return std::nullopt;
    return ExtractAt(*index);
}

// Sets the code, its text and the reason together, so that ErrorCode and FailureReason describe
// the same failure.
void ZipReader::FailExtraction(int code, std::string reason) {
    Fail(code);
    failureReason_ = std::move(reason);
}

void ZipReader::CannotUnpack(int code) { FailExtraction(code, "it cannot be unpacked (" + ErrorString(code) + ")"); }

void ZipReader::TooLarge() {
    FailExtraction(ZIP_ER_MEMORY, "it unpacks to more than " + std::to_string(kMaxZipEntrySize) + " bytes");
}

void ZipReader::FileCloser::operator()(zip_file* file) const { zip_fclose(file); }

ZipReader::EntryFile ZipReader::OpenEntry(std::size_t index, std::uint64_t& limit, std::uint64_t& first) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0) {
        CannotUnpack(zip_error_code_zip(zip_get_error(archive_.get())));
        return nullptr;
    }
    const bool sized = (stat.valid & ZIP_STAT_SIZE) != 0;
    if (sized && stat.size > kMaxZipEntrySize) {
        TooLarge();
        return nullptr;
    }
    // An entry whose directory record gives no size may unpack up to kMaxZipEntrySize.
    limit = sized ? stat.size : kMaxZipEntrySize;
    // The directory's size is trusted only as far as the packed data can reach (deflate packs no tighter
    // than about 1:1032), so a lying directory cannot make one small entry allocate a gigabyte.
    first = limit;
    // An entry that claims 1073741824 bytes from 1000 packed ones starts with 1000 * 1100 + 4096 =
    // 1104096 bytes. The product cannot overflow, since the packed size is below a 1100th of the
    // limit here.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0 && stat.comp_size < first / 1100) first = stat.comp_size * 1100 + 4096;
    EntryFile file(zip_fopen_index(archive_.get(), index, 0));
    if (!file) {
        CannotUnpack(zip_error_code_zip(zip_get_error(archive_.get())));
    }
    return file;
}

bool ZipReader::EndEntry(zip_file* file, std::uint64_t used, std::uint64_t limit, int failure) {
    // A failed read is reported before the length is looked at, because the number of bytes read
    // up to it says nothing about the entry's real size.
    if (failure != 0) {
        CannotUnpack(failure);
        return false;
    }
    // Data beyond the size the directory claims (or beyond the limit) makes the entry inconsistent.
    std::uint8_t extra = 0;
    if (used == limit && zip_fread(file, &extra, 1) > 0) {
        // A limit equal to kMaxZipEntrySize stands for the reader's own ceiling, so the reason
        // names that ceiling rather than a claim of the directory.
        if (limit == kMaxZipEntrySize) {
            TooLarge();
        } else {
            FailExtraction(ZIP_ER_INCONS, "it unpacks to more than the " + std::to_string(limit) + " bytes it claims");
        }
        return false;
    }
    // Success clears all three fields, so an error left by an earlier call is not taken for one of
    // this entry.
    errorCode_ = 0;
    errorText_.clear();
    failureReason_.clear();
    return true;
}

// Reads straight into the list that is returned. It starts at the size OpenEntry suggests and
// grows only if the data fills it, so a false claim costs memory only as real data arrives.
std::optional<tByteList> ZipReader::ExtractAt(std::size_t index) {
    if (!archive_) return std::nullopt;
    std::uint64_t limit = 0, first = 0;
    const EntryFile file = OpenEntry(index, limit, first);
    if (!file) return std::nullopt;
    tByteList bytes(static_cast<std::size_t>(first));
    std::size_t used = 0;
    int failure = 0;
    for (;;) {
        if (used == bytes.size()) {
            // Also ends the loop at once for an entry of size 0, where the list is empty and there
            // is no room to read into.
            if (used >= limit) break;
            // Doubles, but to no less than 65536 and no more than the limit. From 4096 bytes with
            // a limit of 1000000 the sizes are 65536, 131072, 262144, 524288 and 1000000.
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::max<std::uint64_t>(used * 2, 1 << 16))));
        }
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            failure = zip_error_code_zip(zip_file_get_error(file.get()));
            break;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (!EndEntry(file.get(), used, limit, failure)) return std::nullopt;
    bytes.resize(used);
    // Growing may have reserved more than was read, and callers may keep the list for long.
    if (bytes.capacity() > used) bytes.shrink_to_fit();
    return bytes;
}

bool ZipReader::ReadPieces(std::string_view name, const std::function<void(std::span<const std::uint8_t>)>& take) {
    const std::optional<std::size_t> index = Locate(name);
    if (!index) return false;
    std::uint64_t limit = 0, first = 0;
    const EntryFile file = OpenEntry(*index, limit, first);
    if (!file) return false;
    // One buffer serves all pieces and need not be larger than the entry. It is empty for an entry
    // of size 0, which then skips the loop but still goes through EndEntry.
    tByteList piece(static_cast<std::size_t>(std::min<std::uint64_t>({first, limit, kZipPieceSize})));
    std::uint64_t used = 0;
    int failure = 0;
    while (used < limit && !piece.empty()) {
        // Keeps `used` from passing the limit. An entry of 2500000 bytes is read with at most
        // 1048576, 1048576 and then 402848 bytes asked for when each read is filled.
        const std::uint64_t want = std::min<std::uint64_t>(piece.size(), limit - used);
        const zip_int64_t got = zip_fread(file.get(), piece.data(), want);
        if (got < 0) {
            failure = zip_error_code_zip(zip_file_get_error(file.get()));
            break;
        }
        if (got == 0) break;
        used += static_cast<std::uint64_t>(got);
        // The span points into the reused buffer, so `take` must copy whatever it needs after it
        // returns. The piece is handed over before EndEntry has judged the entry.
        take(std::span(piece.data(), static_cast<std::size_t>(got)));
    }
    return EndEntry(file.get(), used, limit, failure);
}

std::optional<std::uint64_t> ZipReader::ClaimedSize(std::string_view name) {
    const std::optional<std::size_t> index = Locate(name);
    if (!index) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), *index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    return stat.size;
}

// Adds up what the directory claims without unpacking anything; entries that state no size count
// as nothing.
std::uint64_t ZipReader::UnpackedTotal() const {
    std::uint64_t total = 0;
    if (!archive_) return total;
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            // Each size is cut to 2^62 and the loop stops once the sum is above 2^62, so the sum
            // stays at or below 2^63 and cannot wrap to a small number.
            total += std::min<std::uint64_t>(stat.size, std::uint64_t{1} << 62);
            if (total > std::uint64_t{1} << 62) break;
        }
    }
    return total;
}

std::uint64_t MaxUnpackedTotal(std::uint64_t archiveSize) {
    constexpr std::uint64_t kFloor = std::uint64_t{512} << 20;
    constexpr std::uint64_t kCeiling = std::uint64_t{4} << 30;
    // Compared by division before multiplying, so a huge archive size cannot overflow. An archive
    // of 100000 bytes gives 100000000, raised to the floor of 536870912; 1000000 bytes give
    // 1000000000; from 4294968 bytes on the result is the ceiling.
    const std::uint64_t scaled = archiveSize > kCeiling / 1000 ? kCeiling : archiveSize * 1000;
    return std::clamp(scaled, kFloor, kCeiling);
}

std::time_t ZipReader::Modified(std::size_t index) const {
    if (!archive_) return 0;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_MTIME)) return 0;
    return stat.mtime;
}

// Collects the entries as libzip sources, then has zip_close deflate and write them into a
// tArchiveTarget. Until that call libzip holds only pointers to the smaller entries' bytes, so
// these must stay valid and unchanged. On a throw the archive is discarded before the target is
// released, as the two are declared in that order.
tByteList BuildZip(std::span<const ZipEntryData> entries) {
    zip_error_t error;
    zip_error_init(&error);
    auto state = std::make_unique<tArchiveTarget>();
    zip_error_init(&state->Error);
    std::unique_ptr<zip_source_t, FreeSource> target(zip_source_function_create(ServeTarget, state.get(), &error));
    // No source took over the state, so `state` still frees it, and its error has to be finished
    // by hand.
    if (!target) {
        zip_error_fini(&state->Error);
        const ZipError failure(zip_error_code_zip(&error), zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure;
    }
    // The raw pointer stays valid as long as `target` holds its reference.
    tArchiveTarget* written = state.release();  // the source frees it
    // The archive writes into `target` when it is closed; keep the source alive after that.
    zip_source_keep(target.get());
    // ZIP_TRUNCATE starts from an empty archive without looking for one in the target.
    std::unique_ptr<zip_t, DiscardArchive> archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(target.get());  // the reference zip_open_from_source did not take
        const ZipError failure(zip_error_code_zip(&error), zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure;
    }
    zip_error_fini(&error);

    // A later entry of a name replaces the earlier one in its place. libzip's own replacing looks the
    // name up entry by entry for 8-bit names, which takes minutes for tens of thousands of entries.
    std::vector<const ZipEntryData*> unique;
    unique.reserve(entries.size());
    // The keys are views of the callers' own names, which outlive this map, so no name is copied.
    std::unordered_map<std::string_view, std::size_t> positions;
    positions.reserve(entries.size());
    for (const ZipEntryData& entry : entries) {
        // For the names a, b, a the third entry finds position 0 and takes the first one's place,
        // leaving the third entry followed by b.
        const auto [at, added] = positions.try_emplace(entry.Name, unique.size());
        if (added) {
            unique.push_back(&entry);
        } else {
            unique[at->second] = &entry;
        }
    }

    static const std::uint8_t kEmpty = 0;
    const std::time_t now = std::time(nullptr);
    std::size_t bound = 22;  // the end of the central directory
    // Produced entries too small to be deflated in parallel, held until the archive is written.
    std::vector<tStreamBytes> producedData;
    // Reserved for the largest possible count, so that adding an entry does not relocate the
    // buffers whose bytes libzip was already given.
    producedData.reserve(unique.size());
    for (const ZipEntryData* added : unique) {
        const ZipEntryData& entry = *added;
        std::span<const std::uint8_t> bytes = entry.Data;
        const std::size_t size = entry.Produced != nullptr ? entry.Produced->Size : bytes.size();
        // Large entries are deflated on every core and handed over deflated; libzip deflates the rest.
        const bool parallel = size >= kParallelDeflateSize;
        if (entry.Produced != nullptr && !parallel) {
            tStreamBytes& held = producedData.emplace_back(size);
            entry.Produced->Write(0, held);
            bytes = held;
        }
        const void* data = bytes.empty() ? &kEmpty : bytes.data();
        zip_source_t* source = nullptr;
        if (parallel) {
            tDeflated deflated = entry.Produced != nullptr ? DeflateParallel(*entry.Produced) : DeflateParallel(bytes);
            // The deflated copy no longer needs Data, so its owner may free it now. Smaller
            // entries get no such call, because libzip reads their bytes only in zip_close.
            if (entry.Read) entry.Read();
            bound += EntryBound(deflated.Size(), entry.Name.size());
            // The source takes over the deflated pieces and frees each one once it is read, so the
            // stream shrinks while the archive grows. `size` is the unpacked size, for the entry's
            // header.
            source = DeflatedSource(archive.get(), std::move(deflated), size);
        } else {
            bound += EntryBound(size, entry.Name.size());
            source = zip_source_buffer(archive.get(), data, size, 0);
        }
        if (source == nullptr) throw ArchiveError(archive.get());
        // Names are unique by now, so ZIP_FL_OVERWRITE and its slow search are not needed.
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.Name.c_str(), source, ZIP_FL_ENC_CP437);
        // zip_file_add takes ownership only on success; after a failure the source is still the
        // caller's to free.
        if (index < 0) {
            zip_source_free(source);
            throw ArchiveError(archive.get());
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // An entry deflated in parallel keeps the method its source reports; only the others are
        // set to be deflated by libzip at level 9.
        if ((!parallel && zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 9) != 0) ||
            zip_file_set_mtime(archive.get(), at, entry.Modified != 0 ? entry.Modified : now, 0) != 0) {
            throw ArchiveError(archive.get());
        }
    }
    // Has to come before zip_close, which begins the write and so reserves the memory from this
    // value.
    written->Bound = bound;
    if (zip_close(archive.get()) != 0) throw ArchiveError(archive.get());
    // A successful zip_close has freed the archive, so the deleter must not discard it again.
    // After a failed one the archive still exists and the deleter does run.
    archive.release();

    // Taken out before `target` goes out of scope and frees the state. Spare memory above an
    // eighth of the size is then given back: for 800 bytes in a capacity of 1000, the 200 spare
    // exceed 100.
    tByteList bytes = std::move(written->Written);
    // Entries that libzip packed well leave much of the bound unused.
    if (bytes.capacity() - bytes.size() > bytes.size() / 8) bytes.shrink_to_fit();
    return bytes;
}

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so one range check covers
    // both; bytes outside ASCII fall outside the range whether char is signed or not.
    const bool letter = (name.front() | 0x20) >= 'a' && (name.front() | 0x20) <= 'z';
    if (name.size() >= 2 && letter && name[1] == ':') return false;  // also "C:x", relative to that drive
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        // Only a segment that is exactly ".." is refused: "a/../b" fails at its second segment,
        // while "a/..b" passes. A trailing separator leaves an empty last segment, which passes
        // too.
        if (name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

void ZipMaster1Message(MessageSink& sink, int code, std::string_view text) {
    // Checked first, so this code is dropped even while informational messages are shown.
    if (code == 1279) return;
    if (code != 0) {
        sink.WriteMessage("Zip error " + std::to_string(code) + ": " + std::string(text));
    } else if (sink.ShowNonErrorMessages) {
        sink.WriteMessage("Zip: " + std::string(text));
    }
}

}  // namespace quarnel
