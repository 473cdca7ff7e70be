/*
 * Builds whole frames from small world and mission trees and checks which draws come out for a
 * given selection, feature set and view settings. The fixture wires one tFrameInputs to members it
 * owns, so a test adds objects, changes a field or setting and calls BuildFrame again to see the
 * effect. Draws are looked up by index, which relies on the order of adding within a tree. Console
 * messages go to one shared sink and add up over frames. The last test needs no fixture and checks
 * the bounds of a single placed model.
 */
#include <gtest/gtest.h>

#include "../models/gbs_builder.h"
#include "core/view/scene_frame.h"
#include "scene_test_trees.h"
#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

using testing::ObjectLeaves;
using testing::SceneTrees;

// Serves marker.gbs (type 679) only.
class OneModel : public ModelFileSource {
public:
    tByteList LoadGZPFile(std::string_view name) override {
        return name == "marker.gbs" ? testing::TriangleModel().Bytes() : tByteList{};
    }
    tByteList ReadLocalFile(std::string_view) override { return {}; }
};

class Frame : public ::testing::Test {
protected:
    // models_ takes files_, maker_ and sink_, so they must be declared before it: members are
    // built in declaration order, not in the order of this list.
    Frame() : models_(files_, maker_, sink_) {
        testing::ScriptedPrompter prompter;
        // The first section serves types such as 5 and 6 and becomes List[0]; the second is for
        // type 679. The colour 10,21,255 gives the brightening test an even, an odd and the
        // highest channel value.
        ParseMapObj("[default]\n<Objects>\nAll\n<Colors>\n10,21,255\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n"
                    "[marker]\n<Objects>\n679\n<Colors>\n0,0,0\n<Vertices>\n1,1,1,0\n<Triangles>\n0,0,0\n",
                    simple_, prompter);
        map_.SetSize(3, 3);
        map_.Clear();
        in_.Map = &map_;
        in_.Camera = &camera_;
        in_.PanelWidth = 640;
        in_.PanelHeight = 480;
        in_.Settings = &settings_;
        in_.WorldRoot = trees_.World.get();
        in_.MissionRoot = trees_.Mission.get();
        in_.SimpleModels = &simple_;
        in_.Models = &models_;
        in_.Sink = &sink_;
    }

    tNode* Add(const tTree& tree, int type) {
        ObjectLeaves leaves;
        leaves.Type = type;
        return trees_.Add(tree, leaves);
    }

    OneModel files_;
    PlanKeeper maker_;
    RecordingSink sink_;
    tModelLibrary models_;
    tSimpleModels simple_;
    TMap map_;
    tCamera camera_;
    tRendererSettings settings_;
    SceneTrees trees_;
    tFrameInputs in_;
};

TEST_F(Frame, DrawsSimpleModelsAndBrightensTheSelectedOne) {
    Add(trees_.World, 5);
    in_.SelectedNode = Add(trees_.World, 6);
    const tFrame frame = BuildFrame(in_);
    ASSERT_EQ(frame.Objects.size(), 2u);
    EXPECT_EQ(frame.Objects[0].Kind, tObjectDrawKind::SimpleModel);
    EXPECT_EQ(frame.Objects[0].Simple, &simple_.List[0]);
    EXPECT_TRUE(frame.Objects[0].Brightened.empty());
    const tObjectDraw& selected = frame.Objects[1];
    ASSERT_EQ(selected.Brightened.size(), 1u);
    const tMapObjVertex& v = selected.Brightened[0].Corners[0];
    // Each channel is halved and raised by 128: 10 gives 133, 21 gives 138 after integer division,
    // and 255 gives 127 + 128 = 255, which still fits a byte.
    EXPECT_EQ(v.R, 10 / 2 + 128);
    EXPECT_EQ(v.G, 21 / 2 + 128);
    EXPECT_EQ(v.B, 255 / 2 + 128);
    EXPECT_TRUE(sink_.Messages.empty());
}

TEST_F(Frame, DrawsRealModelsWithABoxWhenSelectedAndFallsBackToBrightenedSimpleModels) {
    in_.DrawRealObjects = true;
    in_.SelectedNode = Add(trees_.World, 679);
    tNode* missing = Add(trees_.World, 5);  // no row in the include table
    const tFrame frame = BuildFrame(in_);
    ASSERT_EQ(frame.Objects.size(), 2u);
    const tObjectDraw& real = frame.Objects[0];
    EXPECT_EQ(real.Kind, tObjectDrawKind::RealModel);
    ASSERT_NE(real.Model, nullptr);
    EXPECT_TRUE(real.SelectionBox);
    EXPECT_EQ(real.Box.size(), 36u);
    EXPECT_TRUE(real.Brightened.empty());

    // Moves the selection to the object without a real model. The first object loses its box, and
    // the second, still drawn with its simple model, shows the selection by brightening.
    in_.SelectedNode = missing;
    const tFrame again = BuildFrame(in_);
    EXPECT_FALSE(again.Objects[0].SelectionBox);
    EXPECT_EQ(again.Objects[1].Kind, tObjectDrawKind::SimpleModel);
    EXPECT_EQ(again.Objects[1].Brightened.size(), 1u);
}

TEST_F(Frame, ReportsInvalidTypesOncePerObjectAndFrame) {
    Add(trees_.World, 4096);
    Add(trees_.Mission, -300);
    // 4095 is accepted, one below the reported 4096. It is added last but drawn second, ahead of
    // the mission object.
    Add(trees_.World, 4095);
    const tFrame frame = BuildFrame(in_);
    EXPECT_EQ(sink_.Messages, (std::vector<std::string>{"Invalid object: 4096", "Invalid object: -300"}));
    // World objects come first, then mission objects.
    EXPECT_EQ(frame.Objects[0].Kind, tObjectDrawKind::Nothing);
    EXPECT_EQ(frame.Objects[1].Kind, tObjectDrawKind::SimpleModel);
    EXPECT_EQ(frame.Objects[2].Kind, tObjectDrawKind::Nothing);
    // The second frame reports the same two objects anew, so the count goes from 2 to 4.
    BuildFrame(in_);
    EXPECT_EQ(sink_.Messages.size(), 4u);
}

TEST_F(Frame, LeavesOutHiddenTreesAndTheDome) {
    Add(trees_.World, 1);
    Add(trees_.Mission, 2);
    in_.WorldObjectsVisible = false;
    EXPECT_EQ(BuildFrame(in_).Objects.size(), 1u);
    in_.MissionObjectsVisible = false;
    const tFrame none = BuildFrame(in_);
    EXPECT_TRUE(none.Objects.empty());
    EXPECT_FALSE(none.SplinesDrawn);
    // A null root whose objects are switched on counts as an empty tree. Mission objects are still
    // hidden here, so the list stays empty.
    in_.WorldRoot = nullptr;
    in_.WorldObjectsVisible = true;
    EXPECT_TRUE(BuildFrame(in_).Objects.empty());

    EXPECT_FALSE(none.Dome.empty());
    EXPECT_FALSE(none.Sea.empty());
    settings_.DrawDome = false;
    const tFrame bare = BuildFrame(in_);
    EXPECT_TRUE(bare.Dome.empty());
    EXPECT_TRUE(bare.Sea.empty());
    EXPECT_EQ(bare.Terrain.Indices.size(), 4u * 2 * 3);
}

TEST_F(Frame, CarriesTheViewSettings) {
    // The last value is TeamID, the key along the path, and AIMode is left out. Keys 0 and 1 are
    // neighbours, so the two markers give one line with two ends.
    trees_.Add(trees_.World, ObjectLeaves{1052, 0, 0, 0, {}, {}, {}, {}, {}, {}, 0});
    trees_.Add(trees_.World, ObjectLeaves{1052, 1, 0, 0, {}, {}, {}, {}, {}, {}, 1});
    settings_.ViewTerrainMesh = true;
    settings_.ViewObjectsThroughTerrain = true;
    settings_.VisitorMode = true;
    const tFrame frame = BuildFrame(in_);
    EXPECT_TRUE(frame.MeshOverlay);
    EXPECT_TRUE(frame.ObjectsThroughTerrain);
    EXPECT_EQ(frame.Projection.Near, 1);
    EXPECT_TRUE(frame.SplinesDrawn);
    EXPECT_EQ(frame.Splines.First.size(), 2u);
}

TEST_F(Frame, TheLiteConfigurationDrawsNoPathsHighlightsOrBoxes) {
    in_.FeatureSet = Features::Lite;
    trees_.Add(trees_.World, ObjectLeaves{1052, 0, 0, 0, {}, {}, {}, {}, {}, {}, 0});
    trees_.Add(trees_.World, ObjectLeaves{1052, 1, 0, 0, {}, {}, {}, {}, {}, {}, 1});
    in_.SelectedNode = Add(trees_.World, 679);
    in_.DrawRealObjects = true;
    const tFrame real = BuildFrame(in_);
    EXPECT_FALSE(real.SplinesDrawn);
    EXPECT_TRUE(real.Splines.First.empty());
    // The two path markers were added first and take draws 0 and 1.
    EXPECT_EQ(real.Objects[2].Kind, tObjectDrawKind::RealModel);
    EXPECT_FALSE(real.Objects[2].SelectionBox);
    in_.DrawRealObjects = false;
    EXPECT_TRUE(BuildFrame(in_).Objects[2].Brightened.empty());
}

TEST(SimpleModelReach, HoldsTheModelsTrianglesWherePlacedAndIsNoneForOtherDraws) {
    tMapObj pyramid;
    pyramid.Triangles.push_back({{tMapObjVertex{-8, -8, 0}, tMapObjVertex{8, -8, 0}, tMapObjVertex{0, 0, 24}}});
    pyramid.Triangles.push_back({{tMapObjVertex{8, 8, 0}, tMapObjVertex{-8, 8, 0}, tMapObjVertex{0, 0, 24}}});
    tSceneObject object;
    object.X = 1000;
    object.Y = -500;
    object.Z = 30;
    object.Heading = 30;
    object.TiltY = 10;
    object.TiltZ = -20;
    object.Scale = 2;
    tObjectDraw draw;
    draw.Kind = tObjectDrawKind::SimpleModel;
    draw.Simple = &pyramid;
    // Passing true lets the scale of 2 enter the matrix, so the box must cover the enlarged model.
    draw.Transform = ObjectTransform(object, true, Features::Full);
    const std::optional<tWorldBox> reach = SimpleModelReach(draw);
    ASSERT_TRUE(reach);
    const std::array<float, 16>& m = draw.Transform;
    for (const tMapObjTriangle& triangle : pyramid.Triangles) {
        for (const tMapObjVertex& v : triangle.Corners) {
            // As GL places them, in single precision.
            for (int r = 0; r < 3; ++r) {
                // The matrix is stored by columns, with the shift in m[12 + r]. The comparisons
                // allow no tolerance, so the box itself has to absorb single-precision rounding.
                const float at = m[r] * v.X + m[4 + r] * v.Y + m[8 + r] * v.Z + m[12 + r];
                EXPECT_LE(reach->Low[r], at);
                EXPECT_GE(reach->High[r], at);
            }
        }
    }
    // Placed about the object, a few times its size at most.
    EXPECT_GT(reach->Low[0], 1000 - 100);
    EXPECT_LT(reach->High[0], 1000 + 100);
    EXPECT_GT(reach->Low[2], 30 - 100);

    tObjectDraw real = draw;
    real.Kind = tObjectDrawKind::RealModel;
    tObjectDraw nothing = draw;
    nothing.Kind = tObjectDrawKind::Nothing;
    tObjectDraw projected = draw;
    // Element 3 lies in the bottom row, so 0.5 there makes w vary with x. The corners would then
    // need a division by w, and no box is given.
    projected.Transform[3] = 0.5f;
    for (const tObjectDraw& other : {real, nothing, projected}) EXPECT_FALSE(SimpleModelReach(other));
}

}  // namespace
}  // namespace quarnel
