#pragma once
// The schema files (w.dtd, wm.dtd): node definitions that say which children and leaves a tree node
// accepts, and how many of each.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel {

enum class tDTDCount { Any, Once, Optional, Multiple };
// Whether an entry of that count takes one item at most.
inline bool IsSingleEntry(tDTDCount count) { return count == tDTDCount::Once || count == tDTDCount::Optional; }
enum class tDTDLeafType { Untyped, Byte, Int32, Single, String, Void };

class tDTDNode;

struct tDTDSubNode {
    const tDTDNode* Definition = nullptr;  // resolved after the whole file is read; none when unknown
    std::string TypeName;
    std::string Label;
    tDTDCount Count = tDTDCount::Any;
};

struct tDTDSubLeaf {
    tDTDLeafType LeafType = tDTDLeafType::Untyped;
    std::string TypeName;
    std::string Label;
    tDTDCount Count = tDTDCount::Any;
};

class tDTDNode {
public:
    std::string Name;
    std::vector<tDTDSubNode> SubNodes;
    std::vector<tDTDSubLeaf> Leaves;

    // Entry indexes by label, -1 when there is none. Adding uses the last entry of a label, scanning the
    // first. Valid once Index() has run (ParseDTD does it).
    int LastSubNode(std::string_view label) const { return Find(lastSubNode_, label); }
    int FirstSubNode(std::string_view label) const { return Find(firstSubNode_, label); }
    int LastLeaf(std::string_view label) const { return Find(lastLeaf_, label); }
    int FirstLeaf(std::string_view label) const { return Find(firstLeaf_, label); }
    void Index();

private:
    // Labels to entry indexes, looked up on every item a reader adds: open addressing over a
    // power-of-two table of the labels, with a hash cheap for short labels.
    class LabelIndex {
    public:
        void Build(std::vector<std::pair<std::string_view, int>> labels);
        int Find(std::string_view label) const;

    private:
        struct Slot {
            std::string Label;
            int Entry = -1;
        };
        std::vector<Slot> slots_;
    };
    static int Find(const LabelIndex& index, std::string_view label) { return index.Find(label); }
    LabelIndex lastSubNode_, firstSubNode_, lastLeaf_, firstLeaf_;
};

// Definitions in file order; the first is the root definition of the file. Entries refer to
// definitions of the same list, so the list must outlive every tree made from it.
using tDTDNodeList = std::vector<std::unique_ptr<tDTDNode>>;

// Parses schema text. Malformed lines are skipped silently; entry lines outside a definition are ignored.
tDTDNodeList ParseDTD(std::string_view text);
// Reads a schema file; a file that cannot be read throws FileError.
tDTDNodeList ReadDTD(const std::filesystem::path& fileName);

}  // namespace quarnel
