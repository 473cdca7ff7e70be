#pragma once
// The undo steps of object editing. Object nodes keep their identity through every step: a changed
// object gets its old leaves and child nodes back in place, and a created or deleted object is detached
// and attached again as the same node, so the selection and the last object can keep pointing at it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/tree_manager.h"
#include "core/editor/map_session.h"

namespace quarnel {

// A node's leaves and child nodes, copied deep.
struct tNodeContent {
    std::vector<std::vector<tLoneLeaf>> Leaves;
    std::vector<std::vector<std::unique_ptr<tNode>>> Children;
};
tNodeContent CopyContent(const tNode& node);
bool SameContent(const tNode& node, const tNodeContent& content);
std::size_t ContentSize(const tNodeContent& content);

// The object's content before and after a change: a drag from press to release, a lift, typing in one
// field, a check box, a group, a list edit, a lock node.
class ObjectContentCommand : public UndoCommand {
public:
    ObjectContentCommand(tNode& object, tNodeContent before, tNodeContent after, std::string caption);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    tNode& object_;
    tNodeContent before_, after_;
    std::string caption_;
};

// Collects an object's changes until it is closed; `Key` tells the changes of one gesture or one
// field from the next.
class ObjectContentStep : public tOpenStep {
public:
    ObjectContentStep(tNode& object, std::uintptr_t key, std::string caption)
        : Object(object), Key(key), before_(CopyContent(object)), caption_(std::move(caption)) {}
    std::unique_ptr<UndoCommand> Close(MapSession& session) override;

    tNode& Object;
    const std::uintptr_t Key;

private:
    tNodeContent before_;
    std::string caption_;
};

// An object added (created, copied) or removed (deleted) under its parent, at its place in tree order.
class ObjectPlacementCommand : public UndoCommand {
public:
    // `node` is in the tree when `inserted` (a node just added), else it is detached now.
    ObjectPlacementCommand(tNode& node, bool inserted, std::string caption);
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override;
    std::string Caption() const override { return caption_; }

private:
    void Attach(MapSession& session);
    void Detach(MapSession& session);

    tNode* node_;
    tNode* parent_;
    std::size_t group_ = 0, index_ = 0;
    bool inserted_;
    std::unique_ptr<tNode> detached_;  // while the node is out of the tree
    std::string caption_;
};

// "Place all object on surface": the heights it changed.
class SurfaceCommand : public UndoCommand {
public:
    struct Change {
        tNode* Object;
        float Before, After;
    };
    explicit SurfaceCommand(std::vector<Change> changes) : changes_(std::move(changes)) {}
    void Do(MapSession& session) override;
    void Undo(MapSession& session) override;
    std::size_t MemorySize() const override { return changes_.size() * sizeof(Change); }
    std::string Caption() const override { return "Place all object on surface"; }

private:
    void Set(MapSession& session, bool after);
    std::vector<Change> changes_;
};

}  // namespace quarnel
