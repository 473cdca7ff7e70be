#pragma once
// The schema files (w.dtd, wm.dtd): node definitions that say which children and leaves a tree node
// accepts, and how many of each.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarnel {

enum class tDTDCount { Any, Once, Optional, Multiple };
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
    // Looked up by string_view without building a string.
    struct LabelHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view label) const { return std::hash<std::string_view>{}(label); }
    };
    using LabelIndex = std::unordered_map<std::string, int, LabelHash, std::equal_to<>>;
    static int Find(const LabelIndex& index, std::string_view label);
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
