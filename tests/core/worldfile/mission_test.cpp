/*
 * Writes mission files byte by byte, reads them with ReadMissionFile and checks both the tree and
 * the messages left in the sink. A file here is a five-byte header followed by chunks, an ID byte
 * and then its payload, up to the end chunk with ID 2. The fixture supplies the header, the
 * schemas and the sink, which keeps its messages from one read to the next. A second fixture
 * builds on it to test adding, importing and deleting entries in a mission list.
 */
#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/missions.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

class MissionTest : public ::testing::Test {
protected:
    // The int32 4 and the byte 1 must both be right for chunks to be read. They take five bytes,
    // so the first chunk ID is at FilePos 5.
    static ByteWriter Header() {
        ByteWriter w;
        w.I32(4);
        w.U8(1);
        return w;
    }
    tTree Read(const ByteWriter& w) { return ReadMissionFile(w.View(), schemas.MissionDTD, sink); }
    static tTreeHandle Objects(const tTree& mission) { return GetNode(HandleOf(mission.get()), "<Objects>"); }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
};

TEST_F(MissionTest, ReadsAnObjectWithItsModifier) {
    ByteWriter w = Header();
    // Chunk 3 holds the int32 type and four floats, the last of which becomes Angle. Chunk 7 then
    // adds TeamID to the object just read.
    w.U8(3);
    w.I32(5);
    for (float v : {1.0f, 2.0f, 3.0f, 45.0f}) w.F32(v);
    w.U8(7);
    w.I32(2);
    w.U8(2);
    const tTree mission = Read(w);
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
    EXPECT_EQ(GetName(HandleOf(mission.get())), "Mission data");
    const tTreeHandle object = GetNode(Objects(mission), "Object");
    EXPECT_EQ(GetInt32(GetLeaf(object, "Type")), 5);
    EXPECT_EQ(GetSingle(GetLeaf(object, "Angle")), 45.0f);
    EXPECT_EQ(GetInt32(GetLeaf(object, "TeamID")), 2);
    // One type, four floats and the TeamID make six leaves.
    EXPECT_EQ(CountLeaves(object), 6);
}

TEST_F(MissionTest, EveryChunkIdReadsWithoutRefusals) {
    ByteWriter w = Header();
    // Counts up from 0, so the first float of every run is 0.
    auto singles = [&](int n) {
        for (int i = 0; i < n; ++i) w.F32(static_cast<float>(i));
    };
    // Chunk 4 also makes an object, and the modifiers below apply to it until chunk 3 starts the
    // second one.
    w.U8(4);
    w.I32(9);
    singles(6);
    for (std::uint8_t id : {5, 8, 32}) {
        w.U8(id);
        w.U8(1);
    }
    for (std::uint8_t id : {7, 13, 33}) {
        w.U8(id);
        w.I32(3);
    }
    w.U8(6); singles(3);
    w.U8(9); singles(1);
    w.U8(10); w.U8(2); singles(2);
    w.U8(20); w.FixedStr("flick", 32);
    w.U8(24); singles(3);
    w.U8(26); singles(2);
    w.U8(28);
    // In chunks 30, 31 and 14 the first int32 equals the number of int32 values after it.
    w.U8(30); w.I32(2); w.I32(1); w.I32(2);
    w.U8(31); w.I32(1); w.I32(3);
    // Chunk 22 opens a lock, so this second chunk 9 puts its Scale in the Lock node instead of the
    // object.
    w.U8(22); w.I32(1); w.U8(1); w.U8(0);
    w.U8(9); singles(1);
    w.U8(23);
    w.U8(3); w.I32(10); singles(4);
    w.U8(11); for (int i = 0; i < 4; ++i) w.I32(i);
    w.U8(12); w.I32(1);
    w.U8(14); w.I32(2); w.I32(5); w.I32(6);
    for (std::uint8_t id : {15, 16, 17}) {
        w.U8(id);
        w.I32(1);
    }
    for (std::uint8_t id : {19, 21, 25}) {
        w.U8(id);
        w.FixedStr("f", 32);
    }
    w.U8(34); w.U8(36); w.U8(37);
    w.U8(38); singles(2);
    w.U8(10); w.U8(1); singles(1);  // after an options chunk: to "<Options>"
    w.U8(2);
    // Must be set before the read, so that chunks that read well leave a message too.
    sink.ShowNonErrorMessages = true;
    const tTree mission = Read(w);
    // A refusal would start with "Error: " and fail this test for the prefix.
    for (const auto& m : sink.Messages) EXPECT_EQ(m.rfind("MissionRead: chunk ID ", 0), 0u) << m;
    const tTreeHandle root = HandleOf(mission.get());
    const tTreeHandle options = GetNode(root, "<Options>");
    EXPECT_EQ(CountNodes(Objects(mission)), 2);
    EXPECT_TRUE(HasLeaf(options, "GrabSmartie"));
    EXPECT_TRUE(HasLeaf(options, "AIData"));
    const tTreeHandle first = GetNode(Objects(mission), "Object");
    EXPECT_EQ(GetSingle(GetLeaf(GetNode(first, "Lock"), "Scale")), 0.0f);
    EXPECT_TRUE(HasLeaf(first, "SplinePath3D"));
    // The end chunk leaves no message of its own, so the last one comes from the second chunk 10.
    EXPECT_EQ(sink.Messages.back(), "MissionRead: chunk ID 10");
}

TEST_F(MissionTest, UnknownIdsAreReportedAndTheNextByteIsAnId) {
    ByteWriter w = Header();
    // An unknown ID gives no payload length to skip, so reading goes on at the very next byte.
    // Here 0 is reported as another unknown ID, and 12 is a known chunk again whose int32 becomes
    // SmartieType 3.
    w.U8(18);
    w.U8(0);
    w.U8(12);
    w.I32(3);
    w.U8(2);
    const tTree mission = Read(w);
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Error: MissionRead does not understand chunk ID 18",
                                                       "Error: MissionRead does not understand chunk ID 0"}));
    EXPECT_EQ(GetInt32(GetLeaf(GetNode(HandleOf(mission.get()), "<Options>"), "SmartieType")), 3);
}

TEST_F(MissionTest, AWrongHeaderGivesOnlyTheEmptyObjects) {
    // Each pair breaks one half of the header and keeps the other valid.
    for (const auto& [version, marker] : {std::pair{3, 1}, std::pair{4, 0}}) {
        ByteWriter w;
        w.I32(version);
        w.U8(static_cast<std::uint8_t>(marker));
        // A chunk without its payload: if the reader went past the bad header, it would report
        // truncated data and the sink would not stay empty.
        w.U8(3);
        const tTree mission = Read(w);
        EXPECT_EQ(CountNodes(HandleOf(mission.get())), 1);
        EXPECT_EQ(CountNodes(Objects(mission)), 0);
    }
    EXPECT_EQ(CountNodes(Objects(Read(ByteWriter()))), 0);
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(MissionTest, TruncatedDataAndModifiersWithoutObjectAreReported) {
    ByteWriter w = Header();
    // With no object before it, chunk 7 is dropped, but its four payload bytes are still consumed.
    // The next ID is therefore at 5 + 1 + 4 = 10, the FilePos in the second message.
    w.U8(7);
    w.I32(1);
    w.U8(3);
    // Chunk 3 needs 20 payload bytes and gets 4. The object is still in the tree afterwards, and
    // no further message about the absent end chunk follows.
    w.I32(5);
    const tTree mission = Read(w);
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{
                                 "Error: MissionRead: chunk ID 7 modifies no object; its values were dropped",
                                 "Error: MissionRead: chunk ID 3 at FilePos 10 runs past the end of the data",
                             }));
    EXPECT_EQ(CountNodes(Objects(mission)), 1);

    sink.Messages.clear();
    Read(Header());
    EXPECT_EQ(sink.Joined(), "Error: the mission file ends before its end chunk (ID 2) at FilePos 5");
}

class MissionsListTest : public MissionTest {
protected:
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& m : missions.Missions) out.push_back(m->Name());
        return out;
    }
    tMissions missions;
    // The fixed seed gives the same random sequence in every run.
    std::mt19937 random{7};
};

TEST_F(MissionsListTest, NewMissionsHaveTheirSkeletonAndGoToTheInsertionPlace) {
    // With nothing selected, the insertion place is the end of the list.
    NewMission(missions, MissionInsertionPlace(missions, std::nullopt), schemas.MissionDTD, sink, random);
    ASSERT_EQ(missions.Missions.size(), 1u);
    const std::string name = missions.Missions[0]->Name();
    // The prefix has 18 characters and four random letters follow.
    ASSERT_EQ(name.size(), 22u);
    EXPECT_EQ(name.substr(0, 18), "wm_defaultmission_");
    for (char c : name.substr(18)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    const tTreeHandle options = GetNode(HandleOf(missions.Missions[0].get()), "<Options>");
    std::vector<std::string> labels;
    // The search moves the handle it is given, so it works on a copy and options stays on its node
    // for the lookups below.
    tTreeHandle h = options;
    StartSearchLeaf(h);
    while (SearchLeaf(h)) labels.push_back(GetName(h));
    // Listed in schema order; all seven are there, each 0.
    EXPECT_EQ(labels.size(), 7u);
    EXPECT_EQ(GetInt32(GetLeaf(options, "NoJetpack")), 0);
    EXPECT_TRUE(HasNode(HandleOf(missions.Missions[0].get()), "<Objects>"));
    EXPECT_TRUE(sink.Messages.empty());

    // Generated names are random, so each mission is renamed to make the final order checkable.
    SetName(HandleOf(missions.Missions[0].get()), "first");
    NewMission(missions, MissionInsertionPlace(missions, 0), schemas.MissionDTD, sink, random);  // "- none -"
    SetName(HandleOf(missions.Missions[0].get()), "zero");
    // Row 0 of the selection is "- none -", so row 1 is the mission at index 0 and the new one
    // goes to index 1, ahead of "first".
    NewMission(missions, MissionInsertionPlace(missions, 1), schemas.MissionDTD, sink, random);  // after "zero"
    SetName(HandleOf(missions.Missions[1].get()), "after zero");
    NewMission(missions, MissionInsertionPlace(missions, std::nullopt), schemas.MissionDTD, sink, random);
    SetName(HandleOf(missions.Missions[3].get()), "last");
    EXPECT_EQ(Names(), (std::vector<std::string>{"zero", "after zero", "first", "last"}));
    EXPECT_EQ(missions.CurrentMission, -1);
}

TEST_F(MissionsListTest, ImportsReadTheFileAndAFailedImportLeavesNoEntry) {
    testing::TempFolder folder;
    ByteWriter w = Header();
    w.U8(2);
    WriteWholeFile(folder / "wm_one.bin", w.View());
    // Starts at a value other than -1, so the check below shows that importing resets it.
    missions.CurrentMission = 0;
    ImportMission(missions, 0, folder / "wm_one.bin", schemas.MissionDTD, sink);
    ImportMission(missions, 1, folder / "wm_one.bin", schemas.MissionDTD, sink);
    // The name comes from the root of the tree that was read, not from the file name, and
    // duplicates are allowed.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mission data", "Mission data"}));
    EXPECT_EQ(missions.CurrentMission, -1);
    EXPECT_THROW(ImportMission(missions, 0, folder / "missing.bin", schemas.MissionDTD, sink), FileError);
    EXPECT_EQ(missions.Missions.size(), 2u);

    // Tells the two equal names apart, so the check shows which entry was deleted.
    SetName(HandleOf(missions.Missions[0].get()), "a");
    DeleteMission(missions, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mission data"}));
}

}  // namespace
}  // namespace quarnel
