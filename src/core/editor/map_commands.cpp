/*
 * Turns edits of the map into history steps. The terrain commands go through Whole to
 * RunTerrainChange, while RunMapChange copies the named parts, runs the change and compares
 * afterwards. The tree and mission commands mostly change the data first and then record a
 * finished command; SetLeafValue instead lets the session run one. Where a function here records a
 * step itself, it closes the open step before touching the data, so the history keeps the order of
 * the edits.
 */
#include "core/editor/map_commands.h"

#include <bit>

#include "core/editor/compound_command.h"
#include "core/editor/terrain_undo.h"
#include "core/package/map_names.h"

namespace quarnel {
namespace {

// Adapts a change that has no result to RunTerrainChange, which expects a bool, by reporting true
// each time.
bool Whole(MapSession& session, const std::string& caption, const std::function<void(TMap&, tGTIHeader&)>& change) {
    return RunTerrainChange(session, caption, [&](TMap& map, tGTIHeader& header) {
        change(map, header);
        return true;
    });
}

}  // namespace

int RunClearTerrain(MapSession& session, const NewTerrainSize& size, tTerrainShape shape) {
    int holes = 0;
    // Whole passes back only a bool, so the hole count leaves the lambda through the captured
    // variable.
    Whole(session, "Clear terrain", [&](TMap& map, tGTIHeader& header) {
        holes = ClearTerrain(map, header, size.Width, size.Height, shape);
    });
    return holes;
}

void RunStretch(MapSession& session, const StretchValues& values) {
    Whole(session, "Stretch / Move...", [&](TMap& map, tGTIHeader&) { ApplyStretch(map, values); });
}

void RunCrop(MapSession& session, const EdgeAmounts& amounts) {
    Whole(session, "Crop...", [&](TMap& map, tGTIHeader&) { map = Crop(map, amounts); });
}

void RunAddBorders(MapSession& session, const EdgeAmounts& amounts, bool solid) {
    Whole(session, "Add borders...", [&](TMap& map, tGTIHeader&) { map = AddBorders(map, amounts, solid); });
}

void RunFixOpenEdges(MapSession& session, tClampLevel level, tClampEdges edges) {
    Whole(session, "Fix open edges...", [&](TMap& map, tGTIHeader&) { FixOpenEdges(map, level, edges); });
}

void RunSoftenMap(MapSession& session, bool includingEdges) {
    if (includingEdges) {
        Whole(session, "Soften map (including edges)", [](TMap& map, tGTIHeader&) { SoftenMapIncludingEdges(map); });
    } else {
        Whole(session, "Soften map (no edges)", [](TMap& map, tGTIHeader&) { SoftenMap(map); });
    }
}

void RunInverseParabolicShape(MapSession& session) {
    Whole(session, "Create inverse parabolic shape",
          [](TMap& map, tGTIHeader&) { CreateInverseParabolicShape(map); });
}

void RunTerrainHeader(MapSession& session, const tGTIHeader& header) {
    Whole(session, "(GTI properties - useless)", [&](TMap&, tGTIHeader& current) { current = header; });
}

// Decides whether RunMapChange records a document step. A property added to tMapDocument must be
// compared here too, or a change to it alone leaves nothing to undo.
bool SameDocumentProperties(const tMapDocument& a, const tMapDocument& b) {
    return a.IsOpen == b.IsOpen && a.PackageFileName == b.PackageFileName && a.ObjectsFileName == b.ObjectsFileName &&
           a.TerrainFileName == b.TerrainFileName && a.InfoFileName == b.InfoFileName && a.Shareable == b.Shareable &&
           a.MapType == b.MapType && a.UserMessage == b.UserMessage && a.UnknownInfoLines == b.UnknownInfoLines &&
           a.MustIncludeRules == b.MustIncludeRules && a.ObjectRuleFrom == b.ObjectRuleFrom &&
           a.ObjectRuleTo == b.ObjectRuleTo;
}

bool RunMapChange(EditorState& state, const std::string& caption, const tMapParts& parts,
                  const std::function<bool()>& change) {
    MapSession& session = state.Session;
    // Must come before the copies below, so that they hold the state after the open step and
    // undoing this change does not reach back into it.
    session.CloseOpenStep();
    std::optional<TMap> terrain;
    tGTIHeader header;
    if (parts.Terrain) {
        terrain = session.Terrain;
        header = session.TerrainHeader;
    }
    tTree world;
    // Kept only to compare addresses afterwards. The change may free this node, so it must not be
    // read through.
    const tNode* worldBefore = session.WorldRoot.get();
    // When the map has no world tree the copy stays empty.
    if (parts.World && session.WorldRoot) world = CopyTree(*session.WorldRoot);
    std::optional<tMapDocument> document;
    if (parts.Document) document = DocumentProperties(session.Document);

    bool changed = false;
    // Records what the change did, also when it throws.
    const auto record = [&] {
        auto step = std::make_unique<CompoundCommand>(caption);
        if (terrain) {
            auto command = std::make_unique<WholeTerrainCommand>(caption, std::move(*terrain), header,
                                                                 session.Terrain, session.TerrainHeader);
            // The command holds the old and the new grid and header and compares them, so an
            // untouched terrain adds nothing and tells nobody.
            if (command->Changes()) {
                step->Add(std::move(command));
                session.Changed(tMapChange::Terrain());
            }
        }
        // The tree's contents are not compared. A tree edited in place counts only through the
        // true that the change returned, a replaced one through its new address.
        if (parts.World && (changed || session.WorldRoot.get() != worldBefore)) {
            step->Add(std::make_unique<WorldTreeCommand>(caption, std::move(world)));
            session.Changed(tMapChange::World());
        }
        if (document && !SameDocumentProperties(*document, session.Document)) {
            step->Add(std::make_unique<DocumentCommand>(caption, std::move(*document)));
            session.Changed(tMapChange::OfDocument());
        }
        // The parts share one compound step, so a change to terrain and document together is
        // undone by a single undo.
        if (!step->Empty()) session.Record(std::move(step));
    };
    try {
        changed = change();
    } catch (...) {
        // Recording before the error goes on keeps the history in line with data that was already
        // altered.
        record();
        throw;
    }
    record();
    return changed;
}

void SetLeafValue(MapSession& session, const tTreeHandle& leaf, const tLeafValue& value, const std::string& caption) {
    tLeaf* target = LeafOf(leaf);
    const tLeafValue before = tLeafValue::Of(*target);
    // Returns before anything else happens, so an equal value leaves even an open step open.
    if (before == value) return;
    const auto path = PathOf(session, leaf);
    if (!path) {
        // Outside the session's trees: a plain change.
        target->Value = value.Value;
        target->SetText(value.Text);
        return;
    }
    // Nothing is written here: Run has the command set the value, and it also closes the open
    // step.
    session.Run(std::make_unique<LeafSetCommand>(caption, *path, before, value));
}

namespace {

// Runs a setter of the data tree on the leaf and records what it changed.
void RecordLeafChange(MapSession& session, const tTreeHandle& leaf, const std::string& caption,
                      const std::function<void()>& set) {
    session.CloseOpenStep();
    tLeaf* target = LeafOf(leaf);
    const tLeafValue before = tLeafValue::Of(*target);
    set();
    // The step takes the value read back from the leaf, not the one asked for, so it matches what
    // the setter really stored.
    const tLeafValue after = tLeafValue::Of(*target);
    if (before == after) return;
    // A leaf outside the session's trees keeps its new value, but gets no step and no notice.
    if (const auto path = PathOf(session, leaf)) {
        session.Record(std::make_unique<LeafSetCommand>(caption, *path, before, after));
        session.Changed(tMapChange::OfLeaf(*target));
    }
}

}  // namespace

void SetLeafText(MapSession& session, const tTreeHandle& leaf, std::string_view text, const std::string& caption) {
    RecordLeafChange(session, leaf, caption, [&] { SetString(leaf, text); });
}

void SetLeafSingle(MapSession& session, const tTreeHandle& leaf, float value, const std::string& caption) {
    RecordLeafChange(session, leaf, caption, [&] { SetSingle(leaf, value); });
}

tTreeHandle AddTreeNode(MapSession& session, const tTreeHandle& parent, std::string_view label,
                        const std::string& caption) {
    session.CloseOpenStep();
    const tTreeHandle added = AddNode(parent, label);
    if (!added) return added;
    // Asked only after the node is in place, since the path is that of the new node. A node added
    // outside the session's trees stays, without a step.
    if (PathOf(session, added)) {
        session.Record(TreeItemCommand::Added(caption, session, added));
        // The notice names the parent, because it is the parent's list of children that changed.
        session.Changed(tMapChange::SubtreeOf(*NodeOf(parent)));
    }
    return added;
}

void DeleteTreeItem(MapSession& session, tTreeHandle& item, const std::string& caption) {
    session.CloseOpenStep();
    if (!PathOf(session, item)) {
        DeleteItem(item);
        return;
    }
    // No DeleteItem call is made on this path: taking the item out is left to
    // TreeItemCommand::Deleted, whereas Added is given an item already in place.
    session.Record(TreeItemCommand::Deleted(caption, session, item));
}

void RunNewMission(EditorState& state, std::size_t place, std::mt19937& random) {
    MapSession& session = state.Session;
    session.CloseOpenStep();
    // Read before the insertion, because the step needs the mission that was current until then.
    const int current = session.Missions.CurrentMission;
    // Limits the place to the end of the list: with 3 missions, a place of 9 becomes 3 and the new
    // mission is appended.
    place = std::min(place, session.Missions.Missions.size());
    NewMission(session.Missions, place, state.WorldSchemas.MissionDTD, state.Sink, random);
    session.Record(MissionCommand::Added("New mission", session, place, current));
    session.Changed(tMapChange::OfMissions());
}

void RunImportMission(EditorState& state, std::size_t place, const std::filesystem::path& file) {
    MapSession& session = state.Session;
    session.CloseOpenStep();
    const int current = session.Missions.CurrentMission;
    place = std::min(place, session.Missions.Missions.size());
    // If this throws, the lines below are skipped, so neither a step nor a notice follows.
    ImportMission(session.Missions, place, file, state.WorldSchemas.MissionDTD, state.Sink);
    session.Record(MissionCommand::Added("Import mission", session, place, current));
    session.Changed(tMapChange::OfMissions());
}

void RunDeleteMission(EditorState& state, std::size_t index) {
    MapSession& session = state.Session;
    session.CloseOpenStep();
    // Checked after the open step is closed, so a bad index still ends that step.
    if (index >= session.Missions.Missions.size()) return;
    session.Record(MissionCommand::Deleted("Delete mission", session, index));
}

void RunMapNames(EditorState& state, Prompter& prompter) {
    // Only the document is named, so the terrain and the world tree are not copied. The dialog's
    // result is handed back to RunMapChange but does not decide the step; the comparison of the
    // properties does.
    RunMapChange(state, "Map names and properties...", {.Document = true}, [&] {
        MapNamesModel model(state.Session.Document, state.Build);
        return EditMapNames(prompter, model);
    });
}

}  // namespace quarnel
