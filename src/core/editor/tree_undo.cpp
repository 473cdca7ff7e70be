/*
 * Undo steps for leaves, tree items, the world tree, missions and the document's properties. Steps
 * on leaves and items name their target by a path of group and index from a root, since pointers
 * may not survive changes of the tree: PathOf makes the path when the step is made, and Resolve or
 * NodeAt follows it again on undo and redo. A path is right only while the tree has the shape it
 * had then, so steps must run in the history's order. What a command takes out of the session it
 * holds until it is put back.
 */
#include "core/editor/tree_undo.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/editor/map_session.h"

namespace quarnel {
namespace {

// Items() lists the items of all groups in one row, and First gives where a group starts in it.
// With groups of 2 and 3 items, the item at 4 belongs to group 1 and gets the index 4 - 2 = 2. The
// item's own Group must be right for this.
std::optional<tTreeStep> StepOf(const tTreeGroups<tNode>& groups, const tNode* item) {
    const auto items = groups.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item) return tTreeStep{item->Group, i - groups.First(item->Group)};
    }
    return std::nullopt;
}

// Leaves lie in the list by value, not behind pointers, so the address of the element itself is
// compared.
std::optional<tTreeStep> StepOf(const tLeafGroups& groups, const tLeaf* leaf) {
    const auto items = groups.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (&items[i] == leaf) return tTreeStep{leaf->Group, i - groups.First(leaf->Group)};
    }
    return std::nullopt;
}

// A negative `mission` means the world tree, any other the place in the list of missions. Null
// when the list is too short.
tNode* RootAt(MapSession& session, int mission) {
    if (mission < 0) return session.WorldRoot.get();
    auto& missions = session.Missions.Missions;
    if (static_cast<std::size_t>(mission) >= missions.size()) return nullptr;
    return missions[static_cast<std::size_t>(mission)].get();
}

// Follows the first `count` steps, so a caller can stop one short and get the parent of the last
// item; 0 gives the root. A step that does not fit the tree gives null. `count` must not exceed
// the number of steps.
tNode* NodeAt(MapSession& session, int mission, const std::vector<tTreeStep>& steps, std::size_t count) {
    tNode* node = RootAt(session, mission);
    for (std::size_t i = 0; node != nullptr && i < count; ++i) {
        const tTreeStep& step = steps[i];
        if (step.Group >= node->Children.size() || step.Index >= node->Children[step.Group].size()) return nullptr;
        node = node->Children[step.Group][step.Index].get();
    }
    return node;
}

std::size_t LeafMemorySize(const tLeaf& leaf) { return sizeof(tLeaf) + leaf.Name().size() + leaf.Text().size(); }

// A held node counts with everything below it; an empty item counts as 0.
std::size_t ItemMemorySize(const tDetachedItem& item) {
    if (item.Node) return TreeMemorySize(*item.Node);
    return item.Leaf ? LeafMemorySize(*item.Leaf) : 0;
}

}  // namespace

// Strings count by their length and not by the memory reserved, so the result is an estimate.
// Calls itself for every child.
std::size_t TreeMemorySize(const tNode& node) {
    std::size_t size = sizeof(tNode) + node.Name().size() + node.Description().size();
    for (const auto& group : node.Leaves) {
        for (const tLeaf& leaf : group) size += LeafMemorySize(leaf);
    }
    for (const auto& group : node.Children) {
        for (const auto& child : group) size += TreeMemorySize(*child);
    }
    return size;
}

// Climbs from the item to its root and notes the place in the parent at each level. A root itself
// gives a path without steps.
std::optional<tTreePath> PathOf(const MapSession& session, const tTreeHandle& item) {
    if (!item) return std::nullopt;
    tTreePath path;
    const tNode* node = nullptr;
    if (!item.IsNode) {
        const tLeaf* leaf = LeafOf(item);
        node = leaf->Owner();
        if (node == nullptr) return std::nullopt;
        const auto step = StepOf(node->Leaves, leaf);
        if (!step) return std::nullopt;
        path.Steps.push_back(*step);
        path.Leaf = true;
    } else {
        node = static_cast<const tNode*>(item.Item);
    }
    for (; node->Parent != nullptr; node = node->Parent) {
        const auto step = StepOf(node->Parent->Children, node);
        if (!step) return std::nullopt;
        path.Steps.push_back(*step);
    }
    // The climb noted the steps from the item upwards, while NodeAt walks from the root down.
    std::reverse(path.Steps.begin(), path.Steps.end());
    // A world path keeps the Mission that a new path starts with. RootAt finds the world tree by a
    // negative number, so that default has to be negative.
    if (node == session.WorldRoot.get()) return path;
    const auto& missions = session.Missions.Missions;
    for (std::size_t i = 0; i < missions.size(); ++i) {
        if (missions[i].get() == node) {
            path.Mission = static_cast<int>(i);
            return path;
        }
    }
    // The root belongs neither to the world nor to a mission, as with an item that was taken out
    // of its tree.
    return std::nullopt;
}

// In a leaf's path the last step counts in Leaves and the ones before it in Children. The steps
// {1, 0} and {0, 2} lead to the first child of group 1, and there to the third leaf of group 0.
tTreeHandle Resolve(MapSession& session, const tTreePath& path) {
    if (!path.Leaf) {
        tNode* node = NodeAt(session, path.Mission, path.Steps, path.Steps.size());
        return node != nullptr ? HandleOf(node) : tTreeHandle{};
    }
    // A leaf needs at least one step; without this test, size() - 1 below would wrap round to a
    // huge count.
    if (path.Steps.empty()) return {};
    tNode* owner = NodeAt(session, path.Mission, path.Steps, path.Steps.size() - 1);
    const tTreeStep& step = path.Steps.back();
    if (owner == nullptr || step.Group >= owner->Leaves.size() || step.Index >= owner->Leaves[step.Group].size()) {
        return {};
    }
    return HandleOf(&owner->Leaves[step.Group][step.Index]);
}

LeafSetCommand::LeafSetCommand(std::string caption, tTreePath leaf, tLeafValue before, tLeafValue after,
                               std::uint64_t series)
    : caption_(std::move(caption)),
      leaf_(std::move(leaf)),
      before_(std::move(before)),
      after_(std::move(after)),
      series_(series) {}

void LeafSetCommand::Apply(MapSession& session, const tLeafValue& value) {
    const tTreeHandle h = Resolve(session, leaf_);
    if (!h || h.IsNode) return;
    tLeaf& leaf = *LeafOf(h);
    // A bound field shows the value again first: its handler stores what it parses, and the exact value
    // goes in after it.
    if (leaf.Editor() != nullptr) {
        // Value holds a Single as the bits of its float, so 1.0 is stored as 0x3F800000 and must
        // be cast back before it is formatted. Strings show Text, and the other kinds show Value
        // as a whole number.
        const std::string text = leaf.LeafKind == tLeafKind::Single  ? FormatSingle(std::bit_cast<float>(value.Value))
                                 : leaf.LeafKind == tLeafKind::String ? value.Text
                                                                      : std::to_string(value.Value);
        // An equal text is not set again, which spares the handler a needless run.
        if (leaf.Editor()->GetText() != text) leaf.Editor()->SetText(text);
    }
    // Must come after SetText above, or the value parsed from the field's text, which may be
    // rounded, would replace the exact one.
    leaf.Value = value.Value;
    leaf.SetText(value.Text);
    session.Changed(tMapChange::OfLeaf(leaf));
}

void LeafSetCommand::Do(MapSession& session) { Apply(session, after_); }
void LeafSetCommand::Undo(MapSession& session) { Apply(session, before_); }

// Joins only steps of the same series on the same leaf; series 0 never joins. before_ stays and
// after_ moves on: 5 to 6 followed by 6 to 7 becomes 5 to 7, and one undo goes back to 5.
bool LeafSetCommand::Merge(UndoCommand& next) {
    auto* later = dynamic_cast<LeafSetCommand*>(&next);
    if (later == nullptr || series_ == 0 || later->series_ != series_ || !(later->leaf_ == leaf_)) return false;
    after_ = later->after_;
    return true;
}

std::size_t LeafSetCommand::MemorySize() const {
    return sizeof(*this) + before_.Text.size() + after_.Text.size() + leaf_.Steps.size() * sizeof(tTreeStep);
}

TreeItemCommand::TreeItemCommand(std::string caption, tTreePath path, bool addsItem)
    : caption_(std::move(caption)), path_(std::move(path)), addsItem_(addsItem) {}

// The item is already in the tree, so only its path is noted; the first Undo takes it out. A root
// has no step to be put back by, hence the error.
std::unique_ptr<TreeItemCommand> TreeItemCommand::Added(std::string caption, MapSession& session,
                                                        const tTreeHandle& added) {
    auto path = PathOf(session, added);
    if (!path || path->Steps.empty()) throw FatalError();
    return std::unique_ptr<TreeItemCommand>(new TreeItemCommand(std::move(caption), std::move(*path), true));
}

// Does the deletion itself. The path has to be found while the item is still in its tree, and the
// caller's handle is cleared because the item it named is no longer there.
std::unique_ptr<TreeItemCommand> TreeItemCommand::Deleted(std::string caption, MapSession& session,
                                                          tTreeHandle& item) {
    auto path = PathOf(session, item);
    if (!path || path->Steps.empty()) throw FatalError();
    std::unique_ptr<TreeItemCommand> command(new TreeItemCommand(std::move(caption), std::move(*path), false));
    command->Detach(session);
    item = tTreeHandle{};
    return command;
}

void TreeItemCommand::Detach(MapSession& session) {
    tTreeHandle h = Resolve(session, path_);
    if (!h || h.IsNode == path_.Leaf) return;
    // Read before DetachItem, as the item loses its place there and the listeners must hear which
    // subtree changed.
    tNode* parent = h.IsNode ? NodeOf(h)->Parent : LeafOf(h)->Owner();
    held_ = DetachItem(h);
    // Kept so that MemorySize still has a figure once the item is back in the tree.
    size_ = ItemMemorySize(held_);
    session.Changed(tMapChange::SubtreeOf(*parent));
}

void TreeItemCommand::Attach(MapSession& session) {
    if (!held_) return;
    // The steps are never empty here, as both Added and Deleted refuse such a path.
    tNode* parent = NodeAt(session, path_.Mission, path_.Steps, path_.Steps.size() - 1);
    const tTreeStep& step = path_.Steps.back();
    if (parent == nullptr) return;
    // The place is set anew from the path, because the parent may be another object by now than
    // the one the item was taken from.
    held_.Parent = parent;
    held_.Group = step.Group;
    held_.Index = step.Index;
    if (step.Group >= (path_.Leaf ? parent->Leaves.size() : parent->Children.size())) return;
    AttachItem(held_);
    session.Changed(tMapChange::SubtreeOf(*parent));
}

// Redoing an addition puts the item in and redoing a deletion takes it out; Undo is the reverse.
void TreeItemCommand::Do(MapSession& session) { addsItem_ ? Attach(session) : Detach(session); }
void TreeItemCommand::Undo(MapSession& session) { addsItem_ ? Detach(session) : Attach(session); }

std::size_t TreeItemCommand::MemorySize() const {
    return sizeof(*this) + path_.Steps.size() * sizeof(tTreeStep) + (held_ ? ItemMemorySize(held_) : size_);
}

WorldTreeCommand::WorldTreeCommand(std::string caption, tTree replaced)
    : caption_(std::move(caption)), other_(std::move(replaced)), size_(other_ ? TreeMemorySize(*other_) : 0) {}

void WorldTreeCommand::Swap(MapSession& session) {
    std::swap(session.WorldRoot, other_);
    // Keeps the largest size seen, so the step does not count for less when the smaller tree, or
    // none, is the one held.
    size_ = std::max(size_, other_ ? TreeMemorySize(*other_) : 0);
    session.Changed(tMapChange::World());
}

void WorldTreeCommand::Do(MapSession& session) { Swap(session); }
void WorldTreeCommand::Undo(MapSession& session) { Swap(session); }

std::size_t WorldTreeCommand::MemorySize() const { return sizeof(*this) + size_; }

MissionCommand::MissionCommand(std::string caption, std::size_t index, bool addsMission)
    : caption_(std::move(caption)), index_(index), addsMission_(addsMission) {}

// The mission must already be in the list. currentIn_ is the current mission while it is there and
// currentOut_ the one while it is not, so `currentBefore` has to be read before the mission is
// added.
std::unique_ptr<MissionCommand> MissionCommand::Added(std::string caption, MapSession& session, std::size_t index,
                                                      int currentBefore) {
    if (index >= session.Missions.Missions.size()) throw FatalError();
    std::unique_ptr<MissionCommand> command(new MissionCommand(std::move(caption), index, true));
    command->currentIn_ = session.Missions.CurrentMission;
    command->currentOut_ = currentBefore;
    // Counted now because the mission is not held yet, and MemorySize reads only size_.
    command->size_ = TreeMemorySize(*session.Missions.Missions[index]);
    return command;
}

std::unique_ptr<MissionCommand> MissionCommand::Deleted(std::string caption, MapSession& session, std::size_t index) {
    if (index >= session.Missions.Missions.size()) throw FatalError();
    std::unique_ptr<MissionCommand> command(new MissionCommand(std::move(caption), index, false));
    command->currentIn_ = session.Missions.CurrentMission;
    // A deleted mission leaves no current one, as DeleteMission does.
    command->currentOut_ = -1;
    command->Remove(session);
    return command;
}

void MissionCommand::Insert(MapSession& session) {
    if (!held_) return;
    auto& missions = session.Missions.Missions;
    // An index past the end would be invalid for insert, so it becomes the end: 5 in a list of 3
    // inserts at 3.
    missions.insert(missions.begin() + static_cast<std::ptrdiff_t>(std::min(index_, missions.size())), std::move(held_));
    session.Missions.CurrentMission = currentIn_;
    session.Changed(tMapChange::OfMissions());
}

void MissionCommand::Remove(MapSession& session) {
    auto& missions = session.Missions.Missions;
    if (index_ >= missions.size()) return;
    // Moved out first, so that DeleteMission removes only an emptied entry and the tree lives on
    // for Insert.
    held_ = std::move(missions[index_]);
    size_ = TreeMemorySize(*held_);
    DeleteMission(session.Missions, index_);
    // Comes after DeleteMission, which sets the current mission too. When an addition is undone,
    // the one from before it must return.
    session.Missions.CurrentMission = currentOut_;
    session.Changed(tMapChange::OfMissions());
}

void MissionCommand::Do(MapSession& session) { addsMission_ ? Insert(session) : Remove(session); }
void MissionCommand::Undo(MapSession& session) { addsMission_ ? Remove(session) : Insert(session); }

std::size_t MissionCommand::MemorySize() const { return sizeof(*this) + size_; }

// Without the extra files a step stays small, however much data the package carries.
tMapDocument DocumentProperties(const tMapDocument& document) {
    tMapDocument properties = document;
    properties.ExtraFileNames.clear();
    properties.ExtraFileData.clear();
    return properties;
}

DocumentCommand::DocumentCommand(std::string caption, tMapDocument replaced)
    : caption_(std::move(caption)), other_(DocumentProperties(replaced)) {}

void DocumentCommand::Swap(MapSession& session) {
    tMapDocument& document = session.Document;
    // This also carries the extra files into other_; the two swaps below bring them back and leave
    // other_ with its empty lists again.
    std::swap(document, other_);
    // The package's entries stay with the session's document.
    std::swap(document.ExtraFileNames, other_.ExtraFileNames);
    std::swap(document.ExtraFileData, other_.ExtraFileData);
    session.Changed(tMapChange::OfDocument());
}

void DocumentCommand::Do(MapSession& session) { Swap(session); }
void DocumentCommand::Undo(MapSession& session) { Swap(session); }

// Extra files are not counted, as other_ holds none between swaps.
std::size_t DocumentCommand::MemorySize() const {
    std::size_t size = sizeof(*this) + other_.PackageFileName.size() + other_.UserMessage.size() +
                       other_.MustIncludeRules.size();
    for (const auto& line : other_.UnknownInfoLines) size += line.size();
    return size;
}

}  // namespace quarnel
