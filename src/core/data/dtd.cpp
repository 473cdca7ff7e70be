/*
 * Turns schema text into node definitions that point at one another, each with hash tables from
 * label to entry index. ParseDTD goes line by line: a "Node" line ending in '{' opens a
 * definition, which takes the entries that follow until '}'. Type names are resolved only after
 * the last line, so an entry may name a definition further down, or its own. Index then builds the
 * lookup tables; they do not follow later changes to the entries, so it must run again after any.
 */
#include "core/data/dtd.h"

#include <algorithm>
#include <unordered_map>

#include "core/base/file_io.h"
#include "core/base/text.h"

namespace quarnel {

namespace {

std::size_t LabelHash(std::string_view label) {
    std::size_t hash = 14695981039346656037ull;
    for (const char c : label) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Build and Find keep only the low bits of the hash, so the high bits are folded into them.
    return hash ^ (hash >> 29);
}

}  // namespace

void tDTDNode::LabelIndex::Build(std::vector<std::pair<std::string_view, int>> labels) {
    // The size is a power of two, so that a mask can replace the modulo, and at least twice the
    // number of labels: 5 labels need 10 slots and get 16. At least half the slots thus stay
    // empty, which is what ends the probing here and in Find.
    std::size_t size = 4;
    while (size < 2 * labels.size()) size *= 2;
    slots_.assign(size, Slot{});
    for (const auto& [label, entry] : labels) {
        std::size_t at = LabelHash(label) & (size - 1);
        while (slots_[at].Entry >= 0 && slots_[at].Label != label) at = (at + 1) & (size - 1);
        // Takes the first empty slot of the probe, or overwrites the slot that already has this
        // label. The label is copied, so the table does not depend on the entry's string.
        slots_[at] = Slot{std::string(label), entry};
    }
}

int tDTDNode::LabelIndex::Find(std::string_view label) const {
    // A table never built has no slots, and the mask below would wrap round.
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = LabelHash(label) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        // Slots are never emptied one by one, so a gap in the probe proves that the label is
        // absent.
        if (slot.Entry < 0) return -1;
        if (slot.Label == label) return slot.Entry;
    }
}

void tDTDNode::Index() {
    // The first and the last entry of each label.
    std::vector<std::pair<std::string_view, int>> first, last;
    // Labels A, B, A give A 0 and B 1 as first entries, A 2 and B 1 as last ones. Each label
    // reaches Build once, because a repeat only updates the index in `lasts`.
    auto index = [](const auto& entries, std::vector<std::pair<std::string_view, int>>& firsts,
                    std::vector<std::pair<std::string_view, int>>& lasts) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const std::string_view label = entries[static_cast<std::size_t>(i)].Label;
            const auto seen = std::ranges::find(lasts, label, &std::pair<std::string_view, int>::first);
            if (seen == lasts.end()) {
                firsts.emplace_back(label, i);
                lasts.emplace_back(label, i);
            } else {
                seen->second = i;
            }
        }
    };
    index(SubNodes, first, last);
    firstSubNode_.Build(first);
    lastSubNode_.Build(last);
    // The lambda appends, so without clearing, the leaf tables would also contain the labels of
    // the subnodes.
    first.clear();
    last.clear();
    index(Leaves, first, last);
    firstLeaf_.Build(first);
    lastLeaf_.Build(last);
}

namespace {

tDTDCount CountOf(std::string_view word) {
    if (word == "once") return tDTDCount::Once;
    if (word == "optional") return tDTDCount::Optional;
    if (word == "multiple") return tDTDCount::Multiple;
    // Any other word, and no word at all, means any number. The match is case-sensitive.
    return tDTDCount::Any;
}

tDTDLeafType LeafTypeOf(std::string_view word) {
    if (word == "byte") return tDTDLeafType::Byte;
    if (word == "int32") return tDTDLeafType::Int32;
    if (word == "single") return tDTDLeafType::Single;
    if (word == "string") return tDTDLeafType::String;
    if (word == "void") return tDTDLeafType::Void;
    return tDTDLeafType::Untyped;
}

struct Entry {
    std::string TypeName;
    std::string Label;
    tDTDCount Count = tDTDCount::Any;
};

// Parses the text after "Node " or "Leaf " of an entry line; false when the entry has a single word.
bool ParseEntry(std::string_view text, Entry& entry) {
    text = TrimControl(text);
    std::size_t separator = 0;
    while (separator < text.size() && static_cast<unsigned char>(text[separator]) > 32) ++separator;
    // The text is trimmed, so reaching its end means that nothing follows the type name.
    if (separator >= text.size()) return false;
    entry.TypeName = std::string(text.substr(0, separator));
    std::string_view rest = TrimControl(text.substr(separator + 1));
    if (!rest.empty() && rest.front() == '"') {
        const auto close = rest.find('"', 1);
        if (close == std::string_view::npos) return true;  // unterminated label: empty label, count any
        // For Foo "Bar" once, the type is Foo, the label Bar, and `rest` is left as the word once.
        // An empty pair of quotes gives an empty label.
        entry.Label = std::string(rest.substr(1, close - 1));
        rest = TrimControl(rest.substr(close + 1));
    } else {
        // Without quotes the type name doubles as the label, and what follows is the count, as in
        // Foo multiple.
        entry.Label = entry.TypeName;
    }
    entry.Count = CountOf(rest);
    return true;
}

}  // namespace

tDTDNodeList ParseDTD(std::string_view text) {
    tDTDNodeList list;
    tDTDNode* current = nullptr;
    std::string_view rest = text;
    std::string_view raw;
    while (NextLine(rest, raw)) {
        const std::string_view line = TrimControl(raw);
        if (line.empty()) continue;
        if (line.back() == '{') {
            if (line.starts_with("Node ")) {
                auto node = std::make_unique<tDTDNode>();
                // Cuts the 5 characters of "Node " and the brace: "Node X {" has 8 characters, so
                // 2 are kept and trimmed to X. Both ends have been matched, so the length is at
                // least 6 and the subtraction cannot wrap.
                node->Name = std::string(TrimControl(line.substr(5, line.size() - 6)));
                current = node.get();
                // Moving the pointer into the list does not move the definition, so `current`
                // stays valid, also when the list grows.
                list.push_back(std::move(node));
            }
            continue;
        }
        if (line == "}") {
            current = nullptr;
            continue;
        }
        const bool is_node = line.starts_with("Node ");
        const bool is_leaf = line.starts_with("Leaf ");
        if ((!is_node && !is_leaf) || current == nullptr) continue;
        Entry entry;
        if (!ParseEntry(line.substr(5), entry)) continue;
        if (is_node) {
            // The definition stays null until the names are resolved below, as it may not have
            // been read yet.
            current->SubNodes.push_back(tDTDSubNode{nullptr, entry.TypeName, entry.Label, entry.Count});
        } else {
            current->Leaves.push_back(tDTDSubLeaf{tDTDLeafType::Untyped, entry.TypeName, entry.Label, entry.Count});
        }
    }
    std::unordered_map<std::string, const tDTDNode*> by_name;
    for (const auto& node : list) by_name[node->Name] = node.get();  // the last one of a name wins
    for (auto& node : list) {
        for (auto& sub : node->SubNodes) {
            const auto it = by_name.find(sub.TypeName);
            // A type name without a definition is not an error here; the entry keeps its null
            // pointer, which users of the list must expect.
            sub.Definition = it == by_name.end() ? nullptr : it->second;
        }
        for (auto& leaf : node->Leaves) leaf.LeafType = LeafTypeOf(leaf.TypeName);
        node->Index();
    }
    return list;
}

tDTDNodeList ReadDTD(const std::filesystem::path& fileName) {
    const tByteList bytes = ReadWholeFile(fileName);
    // The list copies every name and label, so the bytes need to last only for this call.
    return ParseDTD(AsText(bytes));
}

}  // namespace quarnel
