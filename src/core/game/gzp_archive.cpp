/*
 * Reads the header and index of a GZP archive and fetches byte ranges from it. The usual path is
 * IndexOffset, then IndexBytes with that offset, then ForEachGzpEntry over the bytes returned. The
 * parsing functions work on bytes in memory, while GzpFile does the file access and cuts each
 * range at the size measured on opening.
 */
#include "core/game/gzp_archive.h"

#include <fstream>

#include "core/base/file_io.h"

namespace quarnel {

std::optional<std::uint32_t> GzpIndexOffset(std::span<const std::uint8_t> header) {
    if (header.size() < kGzpHeaderSize) return std::nullopt;
    ByteReader reader(header);
    if (reader.U32() != kGzpMagic) return std::nullopt;
    return reader.U32();
}

void ForEachGzpEntry(std::span<const std::uint8_t> index, const std::function<bool(tGzpEntry&&)>& visit) {
    ByteReader reader(index);
    try {
        // Inside the try block, so an index too short for its own header gives no entries.
        reader.Skip(4);
        const std::uint32_t count = reader.U32();
        for (std::uint32_t i = 0; i < count; ++i) {
            tGzpEntry entry;
            entry.StoredSize = reader.U32();
            entry.UnpackedSize = reader.U32();
            entry.Unused = reader.U32();
            entry.Offset = reader.U32();
            entry.Flags = reader.U8();
            const std::size_t length = reader.U8();
            const auto name = reader.Bytes(length);
            // The stored length counts one closing byte that is dropped: length 5 gives four
            // characters, and 0 or 1 leaves the name empty.
            if (length >= 2) entry.Name.assign(name.begin(), name.end() - 1);
            if (!visit(std::move(entry))) return;
        }
    } catch (const ReadPastEnd&) {
        // A truncated entry ends the walk; the entries before it stand.
    }
}

GzpFile::GzpFile(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    std::error_code ec;
    if (!in_ || std::filesystem::is_directory(path, ec)) throw FileError("Cannot open file \"" + path.string() + "\"");
    in_.seekg(0, std::ios::end);
    const std::streamoff size = in_.tellg();
    if (size < 0) throw FileError("Cannot read file \"" + path.string() + "\"");
    size_ = static_cast<std::uint64_t>(size);
}

tByteList GzpFile::Read(std::uint64_t offset, std::uint64_t count) {
    if (offset >= size_) return {};
    // Comparing with the remaining size avoids the sum `offset + count`, which could overflow.
    if (count > size_ - offset) count = size_ - offset;
    tByteList bytes(static_cast<std::size_t>(count));
    // An earlier short read leaves the stream in a failed state, in which seeking and reading
    // would do nothing.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in_.gcount()));
    return bytes;
}

std::optional<std::uint32_t> GzpFile::IndexOffset() { return GzpIndexOffset(Read(0, kGzpHeaderSize)); }

tByteList GzpFile::IndexBytes(std::uint32_t indexOffset) { return Read(indexOffset, size_); }

}  // namespace quarnel
