/*
 * Stands in for the object editor's surroundings, so tests can drive it and read back what it
 * shows. The fake panel records what it is told in plain fields and hands out groups that enter
 * themselves in its list while they live, which lets a test see a group appear and vanish. The
 * fixture builds an editor state over the schemas and sink it owns, adds objects straight into the
 * tree and reads leaves back. A state must come from MakeState before AddObject can find its
 * "<Objects>" node.
 */
#pragma once
// The property panel without a window, and a small map with objects to edit.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/objects/object_editor.h"
#include "support/fake_edit.h"
#include "support/test_files.h"

namespace quarnel::testing {

class FakeGroup : public GroupControls {
public:
    FakeGroup(std::string label, int fields, int fieldWidth, std::vector<FakeGroup*>& live)
        : Label(std::move(label)), Fields(static_cast<std::size_t>(fields)), FieldWidth(fieldWidth), live_(live) {
        // The constructor and destructor keep the panel's list in step with the group's lifetime.
        // The list is held by reference, so the panel has to outlive whoever owns the group.
        live_.push_back(this);
    }
    ~FakeGroup() override { std::erase(live_, this); }
    EditControl& Field(int index) override { return Fields[static_cast<std::size_t>(index)]; }
    // A label is 6 pixels per letter.
    int ControlWidth(int control) const override {
        // Control 0 is the label and field n is control n + 1: "Mecc shop" has 9 letters and
        // measures 54, while the fields share one width.
        return control == 0 ? static_cast<int>(Label.size()) * 6 : FieldWidth;
    }
    void PlaceControl(int control, tControlPlace place) override {
        // One place for the label plus one per field. Resizing to the same size keeps the places
        // set by earlier calls.
        Places.resize(Fields.size() + 1);
        Places[static_cast<std::size_t>(control)] = place;
        // Placing a single control is enough to show the group; Hide leaves the places as they
        // were.
        Visible = true;
    }
    void Hide() override { Visible = false; }

    std::string Label;
    std::vector<FakeEdit> Fields;
    int FieldWidth;
    std::vector<tControlPlace> Places;
    bool Visible = false;

private:
    std::vector<FakeGroup*>& live_;
};

class FakePanel : public ObjectPanelPort {
public:
    EditControl& Field(tPanelField field) override { return Edit(field); }
    // The same field that Field returns, but as the fake type, so a test can type with SetText and
    // read Text and Enabled.
    FakeEdit& Edit(tPanelField field) { return Fields[static_cast<std::size_t>(field)]; }
    void SetCheck(tPanelCheck box, bool checked) override { Checks[static_cast<std::size_t>(box)] = checked; }
    void SetCheckEnabled(tPanelCheck box, bool enabled) override {
        ChecksEnabled[static_cast<std::size_t>(box)] = enabled;
    }
    void SetPositionLabel(std::string_view text) override { PositionLabel = text; }
    void SetAngleLabelEnabled(bool enabled) override { AngleLabelEnabled = enabled; }
    void SetMoreEnabled(bool enabled) override { MoreEnabled = enabled; }
    std::unique_ptr<GroupControls> CreateGroup(std::string_view label, int fieldCount, int fieldWidth) override {
        return std::make_unique<FakeGroup>(std::string(label), fieldCount, fieldWidth, Groups);
    }
    bool Checked(tPanelCheck box) const { return Checks[static_cast<std::size_t>(box)]; }
    // The live group with that label, or none.
    FakeGroup* Group(std::string_view label) const {
        for (FakeGroup* group : Groups) {
            if (group->Label == label) return group;
        }
        // A null result is how a test sees that the editor has dropped a group.
        return nullptr;
    }

    // Indexed by the enum's value, as are the two check arrays below.
    std::array<FakeEdit, kPanelFieldCount> Fields;
    std::array<bool, kPanelCheckCount> Checks{};
    std::array<bool, kPanelCheckCount> ChecksEnabled{};
    std::string PositionLabel;
    bool AngleLabelEnabled = false;
    bool MoreEnabled = false;
    std::vector<FakeGroup*> Groups;
};

// A world tree of the shipped schema with an empty "<Objects>" node, and a flat terrain.
struct ObjectFixture : ::testing::Test {
    RecordingSink sink;
    Schemas schemas = ShippedSchemas();

    std::unique_ptr<EditorState> MakeState(Features build = Features::Full) {
        auto state = std::make_unique<EditorState>(schemas, sink, build);
        state->Session.WorldRoot = NewTree("Map data", schemas.WorldDTD, sink);
        AddNode(HandleOf(state->Session.WorldRoot.get()), "<Objects>");
        // 11 x 11 vertices, 100 apart, from (0, 0), all at height 0.
        TMap& map = state->Session.Terrain;
        // Indices run from 0 to 10, so the terrain reaches from 0 to 1000 on both axes and vertex
        // 5 lies at 500.
        map.SetSize(11, 11);
        map.Clear();
        map.XOffset = 0;
        map.YOffset = 0;
        map.Stretch = 100;
        std::fill(map.Heights.begin(), map.Heights.end(), 0.0f);
        return state;
    }

    // An object with Type, X, Y, Z and Angle.
    static tNode* AddObject(tNode* root, std::int32_t type, float x, float y, float z, float angle = 0) {
        // New objects go below this node in the order of the calls, which tests of the first or
        // last object rely on.
        const tTreeHandle objects = GetNode(HandleOf(root), "<Objects>");
        const tTreeHandle object = AddNode(objects, "Object");
        AddInt32Leaf(object, "Type", type);
        AddSingleLeaf(object, "X", x);
        AddSingleLeaf(object, "Y", y);
        AddSingleLeaf(object, "Z", z);
        AddSingleLeaf(object, "Angle", angle);
        return NodeOf(object);
    }

    static float Single(tNode* node, std::string_view leaf) { return GetSingle(GetLeaf(HandleOf(node), leaf)); }
    static bool Has(tNode* node, std::string_view leaf) { return HasLeaf(HandleOf(node), leaf); }
    // The names of a node's leaves in order.
    static std::vector<std::string> LeafNames(tNode* node) {
        std::vector<std::string> names;
        for (const auto& h : LeafHandles(HandleOf(node))) names.push_back(GetName(h));
        return names;
    }
};

}  // namespace quarnel::testing
