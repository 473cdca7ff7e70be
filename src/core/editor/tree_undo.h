#pragma once
// Undo commands of the data trees (the world tree and the missions), the mission list and the map
// document. These are the building blocks for every command that edits a tree: a leaf's value, an item
// added, an item taken out (a detached subtree put back in place with its leaves, children and order),
// a whole tree replaced; CompoundCommand joins several into one step.
//
// Commands find their items by path (the tree, then the group and index of each step from its root),
// so a step stays sound when the items it once saw were rebuilt in between: a path that no longer
// leads anywhere makes the step do nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/editor/undo_history.h"
#include "core/package/map_document.h"

namespace quarnel {

class MapSession;

struct tTreeStep {
    std::size_t Group = 0;
    std::size_t Index = 0;
    friend bool operator==(const tTreeStep&, const tTreeStep&) = default;
};

// Where an item of the session's trees stands.
struct tTreePath {
    int Mission = -1;  // -1: the world tree, otherwise the index in the mission list
    std::vector<tTreeStep> Steps;
    bool Leaf = false;  // the last step is into the leaves of the node before it
    friend bool operator==(const tTreePath&, const tTreePath&) = default;
};

// The path of an item of the world tree or a mission; none for an item of another tree.
std::optional<tTreePath> PathOf(const MapSession& session, const tTreeHandle& item);
// The item at the path; an empty handle when there is none.
tTreeHandle Resolve(MapSession& session, const tTreePath& path);

// What a leaf holds: the value (byte, int32, bits of a single, a string's limit) and the text.
struct tLeafValue {
    std::int32_t Value = 0;
    std::string Text;
    static tLeafValue Of(const tLeaf& leaf) { return {leaf.Value, leaf.Text()}; }
    friend bool operator==(const tLeafValue&, const tLeafValue&) = default;
};

// A done change of a leaf's value. Edits of one typing series (the same nonzero Series, the same
// leaf) merge into one step that goes from the first value to the last.
class LeafSetCommand : public UndoCommand {
public:
    LeafSetCommand(std::string caption, tTreePath leaf, tLeafValue before, tLeafValue after, std::uint64_t series = 0);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    bool Merge(UndoCommand& next) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    void Apply(MapSession& session, const tLeafValue& value);
    std::string caption_;
    tTreePath leaf_;
    tLeafValue before_, after_;
    std::uint64_t series_;
};

// An item that is in the tree after Do and out of it after Undo (an added item), or the reverse (a
// deleted one). While out, the command holds it with everything below it.
class TreeItemCommand : public UndoCommand {
public:
    // `added` is in the tree now.
    static std::unique_ptr<TreeItemCommand> Added(std::string caption, MapSession& session, const tTreeHandle& added);
    // Takes `item` out of its tree now; the step puts it back in place on undo.
    static std::unique_ptr<TreeItemCommand> Deleted(std::string caption, MapSession& session, tTreeHandle& item);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    TreeItemCommand(std::string caption, tTreePath path, bool addsItem);
    void Attach(MapSession& session);
    void Detach(MapSession& session);
    std::string caption_;
    tTreePath path_;
    bool addsItem_;
    tDetachedItem held_;
    std::size_t size_ = 0;
};

// A done replacement of the whole world tree (importing objects); holds the tree it replaced.
class WorldTreeCommand : public UndoCommand {
public:
    WorldTreeCommand(std::string caption, tTree replaced);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    void Swap(MapSession& session);
    std::string caption_;
    tTree other_;
    std::size_t size_;
};

// A mission that is in the list after Do and out of it after Undo (new, imported), or the reverse
// (deleted). The current mission is kept as it was on either side.
class MissionCommand : public UndoCommand {
public:
    // The mission at `index` was just added; `currentBefore` was the current mission before.
    static std::unique_ptr<MissionCommand> Added(std::string caption, MapSession& session, std::size_t index,
                                                 int currentBefore);
    // Takes the mission at `index` out of the list now, as DeleteMission does.
    static std::unique_ptr<MissionCommand> Deleted(std::string caption, MapSession& session, std::size_t index);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    MissionCommand(std::string caption, std::size_t index, bool addsMission);
    void Insert(MapSession& session);
    void Remove(MapSession& session);
    std::string caption_;
    std::size_t index_;
    bool addsMission_;
    tTree held_;
    int currentIn_ = -1, currentOut_ = -1;
    std::size_t size_ = 0;
};

// A done change of the map document's names and properties; the package's other entries are not part
// of it and stay where they are.
class DocumentCommand : public UndoCommand {
public:
    DocumentCommand(std::string caption, tMapDocument replaced);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    void Swap(MapSession& session);
    std::string caption_;
    tMapDocument other_;
};

// The document without its package entries, for DocumentCommand.
tMapDocument DocumentProperties(const tMapDocument& document);

// The bytes a subtree takes, roughly: its items and their texts.
std::size_t TreeMemorySize(const tNode& node);

}  // namespace quarnel
