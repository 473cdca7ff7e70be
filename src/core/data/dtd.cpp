#include "core/data/dtd.h"

#include "core/base/file_io.h"
#include "core/base/text.h"

namespace quarnel {

int tDTDNode::Find(const LabelIndex& index, std::string_view label) {
    const auto it = index.find(label);
    return it == index.end() ? -1 : it->second;
}

void tDTDNode::Index() {
    lastSubNode_.clear();
    firstSubNode_.clear();
    lastLeaf_.clear();
    firstLeaf_.clear();
    for (int i = 0; i < static_cast<int>(SubNodes.size()); ++i) {
        lastSubNode_[SubNodes[static_cast<std::size_t>(i)].Label] = i;
        firstSubNode_.emplace(SubNodes[static_cast<std::size_t>(i)].Label, i);
    }
    for (int i = 0; i < static_cast<int>(Leaves.size()); ++i) {
        lastLeaf_[Leaves[static_cast<std::size_t>(i)].Label] = i;
        firstLeaf_.emplace(Leaves[static_cast<std::size_t>(i)].Label, i);
    }
}

namespace {

tDTDCount CountOf(std::string_view word) {
    if (word == "once") return tDTDCount::Once;
    if (word == "optional") return tDTDCount::Optional;
    if (word == "multiple") return tDTDCount::Multiple;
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
    if (separator >= text.size()) return false;
    entry.TypeName = std::string(text.substr(0, separator));
    std::string_view rest = TrimControl(text.substr(separator + 1));
    if (!rest.empty() && rest.front() == '"') {
        const auto close = rest.find('"', 1);
        if (close == std::string_view::npos) return true;  // unterminated label: empty label, count any
        entry.Label = std::string(rest.substr(1, close - 1));
        rest = TrimControl(rest.substr(close + 1));
    } else {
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
                node->Name = std::string(TrimControl(line.substr(5, line.size() - 6)));
                current = node.get();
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
            sub.Definition = it == by_name.end() ? nullptr : it->second;
        }
        for (auto& leaf : node->Leaves) leaf.LeafType = LeafTypeOf(leaf.TypeName);
        node->Index();
    }
    return list;
}

tDTDNodeList ReadDTD(const std::filesystem::path& fileName) {
    const tByteList bytes = ReadWholeFile(fileName);
    return ParseDTD(AsText(bytes));
}

}  // namespace quarnel
