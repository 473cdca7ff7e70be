/*
 * Implements the bounds-checked little-endian reader and the growing writer. Reader methods first
 * check the room left, then take the bytes and move the position, so a failed read leaves the
 * position unchanged. The writer appends at the end of its buffer, and PatchU32 overwrites four
 * bytes already there.
 */
#include "core/base/byte_list.h"

#include <algorithm>

namespace quarnel {

// A position beyond the data reports 0 bytes left, since the unsigned subtraction would wrap.
ReadPastEnd::ReadPastEnd(std::size_t position, std::size_t wanted, std::size_t size)
    : std::runtime_error("unexpected end of data at offset " + std::to_string(position) + " (" +
                         std::to_string(wanted) + " bytes wanted, " +
                         std::to_string(position < size ? size - position : 0) + " left)"),
      position_(position) {}

void ByteReader::Need(std::size_t count) const {
    // Comparing with the remainder avoids overflow in position_ + count. The first test must come
    // first: the constructor accepts a position past the end, where the subtraction would wrap.
    if (position_ > data_.size() || count > data_.size() - position_) Fail(count);
}

void ByteReader::Fail(std::size_t count) const { throw ReadPastEnd(position_, count, data_.size()); }

void ByteReader::Seek(std::size_t position) {
    // The end itself is a valid position; only reads from there fail.
    if (position > data_.size()) throw ReadPastEnd(position, 0, data_.size());
    position_ = position;
}

void ByteReader::Skip(std::size_t count) {
    Need(count);
    position_ += count;
}


std::uint16_t ByteReader::U16() {
    Need(2);
    const auto* p = data_.data() + position_;
    position_ += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}


std::string ByteReader::CStr() {
    // Reads nothing, but rejects a position past the end before an iterator is formed from it.
    Need(0);
    const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(position_);
    const auto zero = std::find(begin, data_.end(), std::uint8_t{0});
    // Asks for one byte more than is left, the missing zero: with 5 bytes left it reports 6
    // wanted.
    if (zero == data_.end()) throw ReadPastEnd(position_, data_.size() - position_ + 1, data_.size());
    std::string text(begin, zero);
    position_ += text.size() + 1;
    return text;
}

// Only trailing zeros are cut, so A 0 B 0 0 gives three characters; the position still moves by
// the full size.
std::string ByteReader::FixedStr(std::size_t size) {
    Need(size);
    const auto* p = data_.data() + position_;
    std::size_t length = size;
    while (length > 0 && p[length - 1] == 0) --length;
    position_ += size;
    return std::string(reinterpret_cast<const char*>(p), length);
}

// Returns a view into the reader's data, not a copy, so it is valid only as long as that data.
std::span<const std::uint8_t> ByteReader::Bytes(std::size_t count) {
    Need(count);
    auto part = data_.subspan(position_, count);
    position_ += count;
    return part;
}

template <typename Buffer>
void BasicByteWriter<Buffer>::PadTo(std::size_t position) {
    if (position > bytes_.size()) bytes_.resize(position, 0);
}

template <typename Buffer>
void BasicByteWriter<Buffer>::U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

template <typename Buffer>
void BasicByteWriter<Buffer>::Bytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

template <typename Buffer>
void BasicByteWriter<Buffer>::Text(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

template <typename Buffer>
void BasicByteWriter<Buffer>::CStr(std::string_view text) {
    Text(text);
    bytes_.push_back(0);
}

template <typename Buffer>
void BasicByteWriter<Buffer>::FixedStr(std::string_view text, std::size_t size) {
    // Longer text is cut, and text that fills the field gets no closing zero.
    const std::size_t length = std::min(text.size(), size);
    Text(text.substr(0, length));
    bytes_.resize(bytes_.size() + (size - length), 0);
}

template <typename Buffer>
void BasicByteWriter<Buffer>::PatchU32(std::size_t position, std::uint32_t value) {
    // With 10 bytes written, position 6 is the last one accepted.
    if (position > bytes_.size() || bytes_.size() - position < 4) {
        throw std::logic_error("ByteWriter::PatchU32 outside the written bytes");
    }
    for (int i = 0; i < 4; ++i) bytes_[position + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The out-of-line template members are defined only here, so another Buffer type needs its own
// line to link.
template class BasicByteWriter<tByteList>;
template class BasicByteWriter<tStreamBytes>;

}  // namespace quarnel
