/*
 * Holds the undo commands for changes to objects. A content command keeps copies of a node's
 * leaves and children from before and after an edit and writes one of them back. A placement
 * command moves a whole node out of and back into its parent, and owns it while it is out. A
 * surface command sets "Z" leaves to stored heights. The commands refer to nodes by address, so
 * those nodes must stay alive as long as the commands do, and changes are reported to the session
 * once they are made.
 */
#include "core/objects/object_steps.h"

#include <algorithm>

namespace quarnel {

namespace {

std::unique_ptr<tNode> CopyNode(const tNode& node, tNode* parent) { return CopySubtree(node, parent); }

void CopyInto(const tNode& from, tNode* owner, tNodeContent& into) {
    // Empty groups are copied too. SameGroups and Restore go by group index, which would shift if
    // one were dropped.
    for (const auto& group : from.Leaves) {
        auto& out = into.Leaves.emplace_back();
        for (const tLeaf& leaf : group) out.push_back(CopyLeaf(leaf, owner));
    }
    for (const auto& group : from.Children) {
        auto& out = into.Children.emplace_back();
        for (const auto& child : group) out.push_back(CopyNode(*child, owner));
    }
}

// A field bound to the leaf plays no part, so selecting an object does not make its content
// differ.
bool SameLeaf(const tLeaf& a, const tLeaf& b) {
    return a.Name() == b.Name() && a.LeafKind == b.LeafKind && a.Value == b.Value && a.Text() == b.Text() &&
           a.Description() == b.Description();
}

bool SameNode(const tNode& a, const tNode& b);

// A leaf or child of a node's groups or of a copied content.
const tLeaf& Item(const tLeaf& leaf) { return leaf; }
// The overloads let SameGroups compare a live node with a copied content, although one stores
// leaves directly and the other through a handle.
const tLeaf& Item(const tLoneLeaf& leaf) { return *leaf; }
const tNode& Item(const std::unique_ptr<tNode>& node) { return *node; }

// Groups of a node or of a copied content, alike.
template <typename A, typename B, typename Same>
bool SameGroups(const A& a, const B& b, Same same) {
    // Grouping and order both count: groups of 2 and 1 leaves differ from groups of 1 and 2, even
    // if the leaves are the same.
    if (a.size() != b.size()) return false;
    for (std::size_t g = 0; g < a.size(); ++g) {
        if (a[g].size() != b[g].size()) return false;
        for (std::size_t i = 0; i < a[g].size(); ++i) {
            if (!same(Item(a[g][i]), Item(b[g][i]))) return false;
        }
    }
    return true;
}

bool SameNode(const tNode& a, const tNode& b) {
    return a.Name() == b.Name() && a.Description() == b.Description() && SameGroups(a.Leaves, b.Leaves, SameLeaf) &&
           SameGroups(a.Children, b.Children, SameNode);
}

// An estimate for the undo memory: the structures, names and leaf texts of the whole subtree,
// without descriptions or container overhead.
std::size_t NodeSize(const tNode& node) {
    std::size_t size = sizeof(tNode) + node.Name().size();
    for (const auto& group : node.Leaves) {
        for (const tLeaf& leaf : group) size += sizeof(tLeaf) + leaf.Name().size() + leaf.Text().size();
    }
    for (const auto& group : node.Children) {
        for (const auto& child : group) size += NodeSize(*child);
    }
    return size;
}

// A node out of the tree keeps no field bound to its leaves.
void ReleaseFields(tNode& node) {
    for (const auto& group : node.Leaves) {
        for (tLeaf& leaf : group) {
            if (leaf.Editor() != nullptr) UnbindEdit(HandleOf(&leaf));
        }
    }
    for (const auto& group : node.Children) {
        for (const auto& child : group) ReleaseFields(*child);
    }
}

// Puts a copy of `content` into the node; the old leaves and children go (releasing their fields).
void Restore(MapSession& session, tNode& node, const tNodeContent& content) {
    node.Leaves.Clear();
    node.Children.Clear();
    // Makes all groups first, empty ones included, so that index g is valid when the copies are
    // added.
    node.Leaves.resize(content.Leaves.size());
    for (std::size_t g = 0; g < content.Leaves.size(); ++g) {
        // The content is copied again, not moved out, because the command has to be able to
        // restore it at the next undo or redo. The node keeps its address, while its leaves and
        // children are new objects.
        for (const tLoneLeaf& leaf : content.Leaves[g]) AddLeafCopy(node, g, *leaf);
    }
    node.Children.resize(content.Children.size());
    for (std::size_t g = 0; g < content.Children.size(); ++g) {
        for (const auto& child : content.Children[g]) node.Children[g].push_back(CopyNode(*child, &node));
    }
    // Reported last, when the node is complete, so that whoever reacts does not find it half
    // filled.
    session.Changed(tMapChange::SubtreeOf(node));
}

}  // namespace

tNodeContent CopyContent(const tNode& node) {
    tNodeContent content;
    // The cast is needed to name the node as owner of the copies; its leaves and children are just
    // read here.
    CopyInto(node, const_cast<tNode*>(&node), content);
    return content;
}

bool SameContent(const tNode& node, const tNodeContent& content) {
    return SameGroups(node.Leaves, content.Leaves, SameLeaf) && SameGroups(node.Children, content.Children, SameNode);
}

std::size_t ContentSize(const tNodeContent& content) {
    std::size_t size = 0;
    for (const auto& group : content.Leaves) {
        for (const auto& leaf : group) size += sizeof(tLeaf) + leaf->Name().size() + leaf->Text().size();
    }
    for (const auto& group : content.Children) {
        for (const auto& child : group) size += NodeSize(*child);
    }
    return size;
}

ObjectContentCommand::ObjectContentCommand(tNode& object, tNodeContent before, tNodeContent after, std::string caption)
    : object_(object), before_(std::move(before)), after_(std::move(after)), caption_(std::move(caption)) {}

void ObjectContentCommand::Do(MapSession& session) { Restore(session, object_, after_); }
void ObjectContentCommand::Undo(MapSession& session) { Restore(session, object_, before_); }
std::size_t ObjectContentCommand::MemorySize() const {
    return sizeof(*this) + ContentSize(before_) + ContentSize(after_);
}

std::unique_ptr<UndoCommand> ObjectContentStep::Close(MapSession&) {
    // An edit that ended where it began yields no command.
    if (SameContent(Object, before_)) return nullptr;
    // The content at this moment becomes the state after the step. The earlier copy is moved into
    // the command, so a step can be closed just once.
    return std::make_unique<ObjectContentCommand>(Object, std::move(before_), CopyContent(Object), caption_);
}

// The node must be in its tree when the command is made, since its parent and position are read
// here: after an insertion, but before a removal.
ObjectPlacementCommand::ObjectPlacementCommand(tNode& node, bool inserted, std::string caption)
    : node_(&node), parent_(node.Parent), inserted_(inserted), caption_(std::move(caption)) {
    for (std::size_t g = 0; g < parent_->Children.size(); ++g) {
        const auto& group = parent_->Children[g];
        const auto found = std::find_if(group.begin(), group.end(), [&](const auto& c) { return c.get() == node_; });
        if (found != group.end()) {
            group_ = g;
            index_ = static_cast<std::size_t>(found - group.begin());
        }
    }
}

// An empty detached_ means that the node is in the tree, so a second call changes nothing.
void ObjectPlacementCommand::Attach(MapSession& session) {
    if (!detached_) return;
    const auto group = parent_->Children[group_];
    node_->Parent = parent_;
    // The position is capped at the group's size: index 5 in a group of 3 puts the node at the end
    // instead of beyond it.
    group.insert(group.begin() + static_cast<std::ptrdiff_t>(std::min(index_, group.size())), std::move(detached_));
    session.Changed(tMapChange::SubtreeOf(*parent_));
}

void ObjectPlacementCommand::Detach(MapSession& session) {
    if (detached_) return;
    const auto group = parent_->Children[group_];
    // The fields are released before the node leaves the tree, so the panel cannot go on editing a
    // detached node.
    ReleaseFields(*node_);
    // Takes the node by its recorded position, so the siblings before it must stand as they did
    // when the command was made. Ownership passes to detached_ and the address stays the same,
    // which keeps node_ valid.
    detached_ = group.take(group.begin() + index_);
    node_->Parent = nullptr;
    // The parent is reported, because the node itself is no longer in the tree.
    session.Changed(tMapChange::SubtreeOf(*parent_));
}

void ObjectPlacementCommand::Do(MapSession& session) {
    if (inserted_) {
        Attach(session);
    } else {
        Detach(session);
    }
}

void ObjectPlacementCommand::Undo(MapSession& session) {
    if (inserted_) {
        Detach(session);
    } else {
        Attach(session);
    }
}

// The node counts just while the command owns it, so the size differs between the done and the
// undone state.
std::size_t ObjectPlacementCommand::MemorySize() const {
    return sizeof(*this) + (detached_ ? NodeSize(*detached_) : 0);
}

void SurfaceCommand::Set(MapSession& session, bool after) {
    for (const Change& change : changes_) {
        const tTreeHandle object = HandleOf(change.Object);
        // An object that has no "Z" leaf at this time is passed over, and the others are still
        // set.
        if (!HasLeaf(object, "Z")) continue;
        const tTreeHandle z = GetLeaf(object, "Z");
        SetSingle(z, after ? change.After : change.Before);
        // A bound field does not follow SetSingle by itself here, so it gets the value read back
        // from the leaf and shows what was really stored.
        if (EditControl* field = BoundEdit(z)) field->SetText(FormatSingle(GetSingle(z)));
        session.Changed(tMapChange::OfLeaf(*LeafOf(z)));
    }
}

void SurfaceCommand::Do(MapSession& session) { Set(session, true); }
void SurfaceCommand::Undo(MapSession& session) { Set(session, false); }

}  // namespace quarnel
