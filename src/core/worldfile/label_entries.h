#pragma once
// Schema entries of the labels a world-file reader or writer uses over and over, remembered, so the hundreds of thousands of leaves of a large file cost no schema lookup each.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/data/dtd.h"

namespace quarnel {

// Labels are the caller's string literals (or other text that stays put and unchanged while the
// LabelEntries lives): a label is known by where its text is.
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
    struct Slot {
        const tDTDNode* Definition = nullptr;
        const char* Text = nullptr;
        std::size_t Size = 0;
        Kind Of = kLastLeaf;
        int Entry = -1;
    };

    int Find(const tDTDNode& definition, std::string_view label, Kind kind) {
        const auto key = reinterpret_cast<std::uintptr_t>(label.data()) ^
                         (reinterpret_cast<std::uintptr_t>(&definition) >> 4) ^ (label.size() << 7) ^ kind;
        Slot& slot = slots_[(key ^ (key >> 9)) % slots_.size()];
        if (slot.Text == label.data() && slot.Size == label.size() && slot.Definition == &definition &&
            slot.Of == kind) {
            return slot.Entry;
        }
        const int entry = kind == kLastLeaf    ? definition.LastLeaf(label)
                          : kind == kFirstLeaf ? definition.FirstLeaf(label)
                                               : definition.LastSubNode(label);
        slot = Slot{&definition, label.data(), label.size(), kind, entry};
        return entry;
    }

    std::array<Slot, 256> slots_{};
};

}  // namespace quarnel
