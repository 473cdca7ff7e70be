#pragma once
// Whole-file byte buffers and the one checked reader and growing writer that every binary format uses.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uncleared_bytes.h"

namespace quarnel {

// A growable byte array; files are read whole into one and written whole from one.
using tByteList = std::vector<std::uint8_t>;

// The bytes as 8-bit text, for the readers of text files.
inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Raised by ByteReader when a read would pass the end of the data.
class ReadPastEnd : public std::runtime_error {
public:
    ReadPastEnd(std::size_t position, std::size_t wanted, std::size_t size);
    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

// Reads little-endian fields from memory. Every read is checked against the end of the data and throws
// ReadPastEnd instead of reading outside it; the position is then left where the failed read began.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t position = 0)
        : data_(data), position_(position) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
    bool AtEnd() const { return position_ >= data_.size(); }
    // Moves to an absolute position; a position beyond the end throws.
    void Seek(std::size_t position);
    void Skip(std::size_t count);

    // Inline: the readers of large files read most of their bytes through these.
    std::uint8_t U8() {
        if (position_ >= data_.size()) Fail(1);
        return data_[position_++];
    }
    std::uint16_t U16();
    std::uint32_t U32() {
        if (position_ > data_.size() || data_.size() - position_ < 4) Fail(4);
        const auto* p = data_.data() + position_;
        position_ += 4;
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    // Characters up to a zero byte, which is consumed; data that ends before a zero byte throws.
    std::string CStr();
    // A zero-padded field of `size` bytes: the text without its trailing zero bytes.
    std::string FixedStr(std::size_t size);
    std::span<const std::uint8_t> Bytes(std::size_t count);

private:
    void Need(std::size_t count) const;
    [[noreturn]] void Fail(std::size_t count) const;

    std::span<const std::uint8_t> data_;
    std::size_t position_;
};

// Appends little-endian fields to a growing buffer; fields written earlier can be patched in place.
// `Buffer` is tByteList, or tStreamBytes for output whose room is not cleared before it is written.
template <typename Buffer>
class BasicByteWriter {
public:
    explicit BasicByteWriter(std::size_t reserve = 0) { bytes_.reserve(reserve); }

    std::size_t Position() const { return bytes_.size(); }
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    // Pads with zero bytes up to `position` (never shrinks).
    void PadTo(std::size_t position);
    // Drops the bytes from `position` on (never grows).
    void Shrink(std::size_t position) {
        if (position < bytes_.size()) bytes_.resize(position);
    }
    // Room for `count` bytes at the end, to be filled in by the caller (cleared first only in a tByteList).
    std::uint8_t* Extend(std::size_t count) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count);
        return bytes_.data() + at;
    }

    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value) {
        std::uint8_t* at = Extend(4);
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Bytes(std::span<const std::uint8_t> bytes);
    void Text(std::string_view text);
    // The text and a zero byte.
    void CStr(std::string_view text);
    // The text padded with zero bytes to `size`; the caller makes sure the text fits.
    void FixedStr(std::string_view text, std::size_t size);

    void PatchU32(std::size_t position, std::uint32_t value);
    void PatchI32(std::size_t position, std::int32_t value) { PatchU32(position, static_cast<std::uint32_t>(value)); }

    const Buffer& View() const { return bytes_; }
    // The written bytes, to be changed in place; good until the buffer grows.
    std::uint8_t* Data() { return bytes_.data(); }
    Buffer Take() { return std::move(bytes_); }

private:
    Buffer bytes_;
};

using ByteWriter = BasicByteWriter<tByteList>;
using StreamByteWriter = BasicByteWriter<tStreamBytes>;
extern template class BasicByteWriter<tByteList>;
extern template class BasicByteWriter<tStreamBytes>;

}  // namespace quarnel
