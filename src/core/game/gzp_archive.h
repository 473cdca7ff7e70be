#pragma once
// The game's GZP archives: an 8-byte header (magic, index offset), an index of entries and the entries'
// data blocks, each with a 16-byte prefix. All numbers little-endian.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel {

constexpr std::uint32_t kGzpMagic = 0x6608F101;
constexpr std::size_t kGzpHeaderSize = 8;
constexpr std::size_t kGzpIndexHeaderSize = 8;  // an unused value and the number of entries
constexpr std::size_t kGzpEntryFixedSize = 18;  // the fields before the name
constexpr std::size_t kGzpBlockPrefixSize = 16;

struct tGzpEntry {
    std::uint32_t StoredSize = 0;    // the data block, its 16-byte prefix included
    std::uint32_t UnpackedSize = 0;
    std::uint32_t Unused = 0;
    std::uint32_t Offset = 0;        // of the data block, from the start of the file
    std::uint8_t Flags = 0;
    std::string Name;                // as stored
};

// The low two bits of the flags equal to 1 mean compressed; anything else is stored as is.
inline bool GzpIsCompressed(std::uint8_t flags) { return (flags & 3) == 1; }

// The index offset from a header, or nothing when fewer than 8 bytes are given or the magic differs.
std::optional<std::uint32_t> GzpIndexOffset(std::span<const std::uint8_t> header);

// Walks the entries of an index, given as the bytes from the index offset to the end of the file, in
// stored order. The walk ends at the first entry that would reach past the end, after the stored number
// of entries, or when `visit` returns false.
void ForEachGzpEntry(std::span<const std::uint8_t> index, const std::function<bool(tGzpEntry&&)>& visit);

// An archive opened read-only for the reads above; every read is checked against the file's size.
class GzpFile {
public:
    // Throws FileError when the file cannot be opened.
    explicit GzpFile(const std::filesystem::path& path);
    std::uint64_t Size() const { return size_; }
    // `count` bytes from `offset`, fewer when the file ends first.
    tByteList Read(std::uint64_t offset, std::uint64_t count);
    // The index offset, or nothing when the file is no GZP archive.
    std::optional<std::uint32_t> IndexOffset();
    // The bytes from the index offset to the end of the file; empty when that offset lies beyond it.
    tByteList IndexBytes(std::uint32_t indexOffset);

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

}  // namespace quarnel
