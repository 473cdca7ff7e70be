#pragma once
// Schema entries of the labels a world-file reader or writer uses over and over, remembered by the
// label's text, so the hundreds of thousands of leaves of a large file cost no schema lookup each.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/data/dtd.h"

namespace quarnel {

class LabelEntries {
public:
    // Definition->LastLeaf(label) / Definition->FirstLeaf(label) / Definition->LastSubNode(label).
    int LastLeaf(const tDTDNode& definition, std::string_view label) { return Find(definition, label, kLastLeaf); }
    int FirstLeaf(const tDTDNode& definition, std::string_view label) { return Find(definition, label, kFirstLeaf); }
    int LastSubNode(const tDTDNode& definition, std::string_view label) {
        return Find(definition, label, kLastSubNode);
    }

private:
    enum Kind : std::uint8_t { kLastLeaf, kFirstLeaf, kLastSubNode };
    static constexpr std::size_t kLongest = 22;  // longer labels are looked up each time
    struct Slot {
        const tDTDNode* Definition = nullptr;
        Kind Of = kLastLeaf;
        std::uint8_t Size = 0;
        char Text[kLongest] = {};
        int Entry = -1;
    };

    int Find(const tDTDNode& definition, std::string_view label, Kind kind) {
        if (label.size() > kLongest) return Lookup(definition, label, kind);
        // The slot is picked by where the text is (callers pass the same literals again and again) and
        // holds a copy of the text it answers for.
        const auto key = reinterpret_cast<std::uintptr_t>(label.data()) ^
                         (reinterpret_cast<std::uintptr_t>(&definition) >> 4) ^ (label.size() << 7) ^ kind;
        Slot& slot = slots_[(key ^ (key >> 9)) % slots_.size()];
        if (slot.Definition == &definition && slot.Of == kind && slot.Size == label.size() &&
            std::memcmp(slot.Text, label.data(), label.size()) == 0) {
            return slot.Entry;
        }
        slot.Definition = &definition;
        slot.Of = kind;
        slot.Size = static_cast<std::uint8_t>(label.size());
        std::memcpy(slot.Text, label.data(), label.size());
        slot.Entry = Lookup(definition, label, kind);
        return slot.Entry;
    }
    static int Lookup(const tDTDNode& definition, std::string_view label, Kind kind) {
        return kind == kLastLeaf    ? definition.LastLeaf(label)
               : kind == kFirstLeaf ? definition.FirstLeaf(label)
                                    : definition.LastSubNode(label);
    }

    std::array<Slot, 256> slots_{};
};

}  // namespace quarnel
