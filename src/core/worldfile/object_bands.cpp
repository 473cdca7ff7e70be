#include "core/worldfile/object_bands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/base/byte_list.h"

namespace quarnel {

namespace {

// How the length of a chunk's payload is known.
enum class Form : std::uint8_t {
    Unknown,  // the reader does not know the id
    Fixed,    // Size bytes
    Text,     // a zero-terminated text, then Size bytes
    Counted,  // a count, then that many 4-byte values
};

struct Rule {
    ObjectChunk Of = ObjectChunk::None;
    Form Length = Form::Unknown;
    std::uint8_t Size = 0;
};

// Every chunk id as the reader reads it.
constexpr std::array<Rule, 256> MakeRules() {
    std::array<Rule, 256> rules{};
    auto set = [&](int id, ObjectChunk role, std::uint8_t size, Form form = Form::Fixed) {
        rules[static_cast<std::size_t>(id)] = Rule{role, form, size};
    };
    using enum ObjectChunk;
    set(0x2A, Object, 20);
    set(0x46, Object, 28);
    set(0x17, Modifier, 4);
    set(0x3B, Modifier, 1);
    set(0x44, Modifier, 0);
    set(0x45, Modifier, 0);
    set(0x52, Modifier, 4);
    set(0x5A, Modifier, 12);
    set(0x5B, Modifier, 20);
    set(0x5F, Modifier, 12);
    set(0x67, Modifier, 0, Form::Counted);
    set(0x68, Modifier, 0, Form::Counted);
    set(0x6B, Modifier, 4);
    set(0x4C, Lock, 6);
    set(0x4D, Unlock, 0);
    for (int id = 0x1D; id <= 0x26; ++id) set(id, None, 16);
    set(0x27, None, 17);
    set(0x28, None, 3);
    set(0x29, None, 11);
    set(0x58, None, 11);
    set(0x2B, None, 0);
    set(0x2C, None, 32);
    set(0x2D, None, 0);
    set(0x2E, None, 12);
    set(0x2F, None, 0);
    set(0x30, None, 18);
    for (int id : {0x34, 0x35, 0x36, 0x72, 0x73, 0x74}) set(id, None, 44);
    set(0x39, None, 28);
    set(0x49, None, 4);
    set(0x4A, None, 0);
    set(0x4F, None, 64);
    set(0x59, None, 0, Form::Text);
    set(0x5C, None, 37);
    set(0x5D, None, 32);
    set(0x60, None, 4);
    set(0x65, None, 12);
    set(0x66, None, 8);
    for (int id = 0x6C; id <= 0x6F; ++id) set(id, None, 64);
    set(0x75, None, 4);
    set(0x76, None, 20, Form::Text);
    set(0x77, None, 48);
    set(0x78, None, 48);
    set(0x79, None, 92);
    set(0x82, None, 32);
    set(0x84, None, 0, Form::Text);
    return rules;
}
constexpr std::array<Rule, 256> kRules = MakeRules();

// Chunks walked from a guessed object chunk before the guess is taken.
constexpr int kChunksToTrust = 16;

// Where the chunk at `at` ends, or 0 when the reader would not read it through.
std::size_t ChunkEnd(std::span<const std::uint8_t> data, std::size_t at) {
    const Rule rule = kRules[data[at]];
    std::size_t next = at + 1;
    const std::size_t size = data.size();
    switch (rule.Length) {
        case Form::Unknown: return 0;
        case Form::Fixed: break;
        case Form::Text: {
            const void* zero = std::memchr(data.data() + next, 0, size - next);
            if (zero == nullptr) return 0;
            next = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data.data()) + 1;
            break;
        }
        case Form::Counted: {
            if (size - next < 4) return 0;
            const std::uint32_t count = ByteReader(data, next).U32();
            next += 4;
            const std::size_t values = count < 0x80000000u ? count : 0;  // a negative count reads no value
            if (values > (size - next) / 4) return 0;
            next += 4 * values;
            break;
        }
    }
    if (size - next < rule.Size) return 0;
    return next + rule.Size;
}

// Whether an object chunk at `at` starts a stretch of objects and modifiers: all of the next chunks up
// to kChunksToTrust, or up to the end of the data or a chunk of another kind.
bool SeemsObjectStart(std::span<const std::uint8_t> data, std::size_t at) {
    if (kRules[data[at]].Of != ObjectChunk::Object) return false;
    for (int i = 0; i < kChunksToTrust; ++i) {
        const std::size_t next = ChunkEnd(data, at);
        if (next == 0) return false;
        if (next == data.size()) return true;
        at = next;
        const Form form = kRules[data[at]].Length;
        if (form == Form::Unknown) return false;
        if (kRules[data[at]].Of == ObjectChunk::None) return true;  // a stretch ends here, as a known chunk
    }
    return true;
}

}  // namespace

ObjectChunk ObjectChunkOf(std::uint8_t id) { return kRules[id].Of; }

std::size_t LikelyObjectStart(std::span<const std::uint8_t> data, std::size_t from, std::size_t end) {
    end = std::min(end, data.size());
    for (std::size_t at = from; at < end; ++at) {
        if (SeemsObjectStart(data, at)) return at;
    }
    return end;
}

}  // namespace quarnel
