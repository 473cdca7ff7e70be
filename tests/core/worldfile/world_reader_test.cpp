/*
 * Feeds hand-made world file bytes to ReadWorldFile and checks the tree and the messages that come
 * out. A test fills a WorldBytes chunk by chunk, Build turns it into a file, and Read parses that
 * into the fixture's root while reporting to its sink. Lookups by name then inspect the tree. Two
 * kinds of failure are kept apart: a refused header returns false without a message, while damage
 * further on is reported and the read still returns true. Positions in messages count from the
 * start of the file, so the lengths of Box and GtiName show up in the expected numbers.
 */
#include <gtest/gtest.h>

#include <bit>

#include "core/worldfile/bin_w_read.h"
#include "support/test_files.h"
#include "world_bytes.h"

namespace quarnel {
namespace {

using testing::ObjectsOnly;
using testing::WorldBytes;

// gtest makes a new fixture for each test, so sink and root start out fresh. Within one test both
// carry over from one Read to the next.
class WorldReaderTest : public ::testing::Test {
protected:
    // The result tells whether the header was accepted, not whether the content was whole: files
    // with broken chunks give true as well, so tests must also look at the sink.
    bool Read(const tByteList& bytes) { return ReadWorldFile(bytes, schemas.WorldDTD, sink, root); }
    tTreeHandle Root() const { return HandleOf(root.get()); }
    tTreeHandle Child(std::string_view name) const { return GetNode(Root(), name); }
    // Children is a list of groups of nodes, hence the two nested loops. The <Objects> node is
    // opened without a check, so call this only where the file gave at least one object.
    std::vector<tTreeHandle> Objects() const {
        std::vector<tTreeHandle> out;
        for (const auto& group : NodeOf(Child("<Objects>"))->Children) {
            for (const auto& o : group) out.push_back(HandleOf(o.get()));
        }
        return out;
    }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    tTree root;
};

// Every chunk id the reader knows, once, in the order of the chunk table.
WorldBytes EveryChunk() {
    // A chunk is an id followed directly by its values, with no length. Each value here must
    // therefore have the exact width the reader takes, or the next id would be read from the wrong
    // byte.
    WorldBytes w;
    // Writes n floats, 0.5, 1.5, 2.5 and so on, for chunks where the number of values matters and
    // not what they are.
    auto singles = [&](int n) {
        for (int i = 0; i < n; ++i) w.F32(static_cast<float>(i) + 0.5f);
    };
    w.Id(0x2A).I32(7).F32(1).F32(2).F32(3).F32(90);
    w.Id(0x17).F32(1.5f);
    for (std::uint8_t id = 0x1D; id <= 0x26; ++id) w.Id(id).Str("tex" + std::to_string(id), 16);
    w.Id(0x27).U8(1).F32(1).F32(2).F32(3).F32(4);
    w.Id(0x28).U8(10).U8(20).U8(30);
    w.Id(0x29).F32(100).F32(200).U8(1).U8(2).U8(3);
    w.Id(0x2B).Id(0x2C).Str("music", 32).Id(0x2D);
    w.Id(0x2E);
    singles(3);
    w.Id(0x2F);
    w.Id(0x30).U8(1).U8(2).F32(1).F32(2).F32(3).F32(4);
    for (std::uint8_t id : {0x34, 0x35, 0x36}) w.Id(id).Str("ground", 32).F32(1).F32(2).F32(3);
    w.Id(0x39);
    singles(7);
    w.Id(0x3B).U8(4);
    w.Id(0x44);
    w.Id(0x46).I32(8).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    w.Id(0x49).F32(1).Id(0x4A);
    // This lock is closed at once by 0x4D, so the 0x52 below goes to the object of 0x46 and not to
    // the lock.
    w.Id(0x4C).I32(3).U8(1).U8(2).Id(0x4D);
    w.Id(0x4F).Str("flick", 64);
    w.Id(0x52).I32(2);
    w.Id(0x58).F32(10).F32(20).U8(4).U8(5).U8(6);
    w.Id(0x59).CStr("rain");
    w.Id(0x5A);
    singles(3);
    w.Id(0x5B).I32(1).I32(2).I32(3).I32(4).I32(5);
    w.Id(0x5C).U8(1).I32(2).Str("scenario", 32);
    w.Id(0x5D).Str("mission1", 32);
    w.Id(0x5F);
    singles(3);
    w.Id(0x60).I32(1);
    w.Id(0x65);
    singles(3);
    w.Id(0x66).F32(1).F32(2);
    // The first number is a count: two values follow it here, and one in the next line.
    w.Id(0x67).I32(2).I32(11).I32(12);
    w.Id(0x68).I32(1).I32(13);
    w.Id(0x6B).I32(500);
    for (std::uint8_t id = 0x6C; id <= 0x6F; ++id) w.Id(id).Str("a", 32).Str("b", 32);
    for (std::uint8_t id : {0x72, 0x73, 0x74}) w.Id(id).Str("bump", 32).F32(1).F32(2).F32(3);
    w.Id(0x75).F32(0.5f);
    w.Id(0x76).CStr("sunfx");
    singles(5);
    for (std::uint8_t id : {0x77, 0x78}) {
        w.Id(id).I32(1);
        singles(11);
    }
    w.Id(0x79);
    singles(23);
    w.Id(0x82).Str("army", 32);
    w.Id(0x84).CStr("vo");
    w.Id(0x45);
    // Assigning a new writer drops the section's default content. The new content is a count of 1,
    // two single bytes, and the length 4, which is "sky" plus its closing zero.
    w.Textures = ByteWriter();
    w.Textures.I32(1);
    w.Textures.U8(0);
    w.Textures.U8(1);
    w.Textures.U8(4);
    w.Textures.CStr("sky");
    return w;
}

TEST_F(WorldReaderTest, AFileWithEveryChunkIdReadsWithoutRefusals) {
    ASSERT_TRUE(Read(EveryChunk().Build()));
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
    for (const char* name : {"[FileStart]", "<Textures>", "<Teleport>", "<Sun>", "Fog", "WaterFog", "<Objects>",
                             ";?AnimTime", "Path", "EffectRef", "WorldNoLightning", "Music", "SeaSpeed", "LandTexFade",
                             "<StartLoc>", "Tiling", "Scenario", "<Flicks>", "StartWeather", "VoPath", "<Scenerios>",
                             "<Missions>", "DisableScenerios", "LandAngles", "MusicSuspense", "MusicLight", "MusicWin",
                             "MusicHeavy", "bumpclampvalue", "WaterColor", "ArmyBin", "[textures]", "[sfxlist]",
                             "[unknown]", "[fx]", "[scenerios]", "[includefiles]"}) {
        EXPECT_TRUE(HasNode(Root(), name)) << name;
    }
    // The bytes above hold none of these descriptions. They come with the shipped schema, so a
    // change to its wording has to be made here too.
    EXPECT_EQ(GetDescription(Child("[FileStart]")), "automatic");
    EXPECT_EQ(GetDescription(Child("<Textures>")), "the sky, sea and sea ground as well as terrain textures");
    EXPECT_EQ(GetDescription(Child("Fog")), "the amount and color of fog applied to terrain");
    EXPECT_EQ(GetDescription(GetNode(Child("<Teleport>"), "Teleport")),
              "was used for cheating during development but is useless nowadays");
    EXPECT_EQ(GetString(GetLeaf(Child("[FileStart]"), "GtiName")), "map.gti");
    const tTreeHandle texture = GetNode(Child("[textures]"), "texture");
    EXPECT_EQ(GetString(GetLeaf(texture, "Name")), "sky");
    EXPECT_EQ(GetByte(GetLeaf(texture, "IsSkyDome")), 1);
}

TEST_F(WorldReaderTest, AnOffsetBelowTheHeaderOrBeyondTheFileRefusesTheHeader) {
    for (const std::size_t slot : {4u, 20u, 28u}) {
        tByteList bytes = WorldBytes().Build();
        ByteWriter patch;
        // Slot 20 gets the value 20, which points back into the header itself. Slots 4 and 28 get
        // one more than the file size. The rest of each file stays as Build made it.
        patch.I32(slot == 20 ? 20 : static_cast<std::int32_t>(bytes.size() + 1));
        std::copy(patch.View().begin(), patch.View().end(), bytes.begin() + static_cast<std::ptrdiff_t>(slot));
        EXPECT_FALSE(Read(bytes)) << slot;
        EXPECT_EQ(CountNodes(Root()), 0);
    }
    // The offset in slot 28 takes bytes 28 to 31, so 31 bytes end one short of a complete header.
    EXPECT_FALSE(Read(tByteList(31, 0)));
    EXPECT_TRUE(sink.Messages.empty());
}

TEST_F(WorldReaderTest, ASecondFogReplacesTheFirst) {
    WorldBytes w;
    w.Id(0x29).F32(1).F32(2).U8(1).U8(1).U8(1);
    w.Id(0x29).F32(3).F32(4).U8(9).U8(8).U8(7);
    ASSERT_TRUE(Read(w.Build()));
    // A lookup by name gives one node even if two are there, so the fogs are counted by walking
    // the groups.
    int fogs = 0;
    for (const auto& group : NodeOf(Root())->Children) {
        for (const auto& c : group) fogs += c->Name() == "Fog";
    }
    EXPECT_EQ(fogs, 1);
    EXPECT_EQ(GetSingle(GetLeaf(Child("Fog"), "Near distance")), 3.0f);
    EXPECT_EQ(GetByte(GetLeaf(Child("Fog"), "Blue")), 7);
}

TEST_F(WorldReaderTest, ModifiersGoToTheCurrentObjectAndLocks) {
    WorldBytes w;
    w.Id(0x2A).I32(5).F32(1).F32(2).F32(3).F32(4);
    w.Id(0x3B).U8(2).Id(0x52).I32(3);
    w.Id(0x44);
    w.Id(0x2A).I32(6).F32(1).F32(2).F32(3).F32(4);
    // From here to 0x4D the lock takes the modifiers, so the 0x17 puts Scale on the lock. After
    // 0x4D the second object is current again and gets TeamID 4.
    w.Id(0x4C).I32(9).U8(1).U8(0);
    w.Id(0x17).F32(2.5f);
    w.Id(0x4D);
    w.Id(0x52).I32(4);
    // A count of zero is accepted and adds no leaf, which is why MinishopRIcon is expected to be
    // absent.
    w.Id(0x67).I32(0);
    w.Id(0x68).I32(3).I32(10).I32(11).I32(12);
    ASSERT_TRUE(Read(w.Build()));
    EXPECT_TRUE(sink.Messages.empty()) << sink.Joined();
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(GetByte(GetLeaf(objects[0], "AIMode")), 2);
    EXPECT_EQ(GetInt32(GetLeaf(objects[0], "TeamID")), 3);
    EXPECT_EQ(GetInt32(GetLeaf(objects[1], "TeamID")), 4);
    const tTreeHandle lock = GetNode(objects[1], "Lock");
    EXPECT_EQ(GetSingle(GetLeaf(lock, "Scale")), 2.5f);
    EXPECT_FALSE(HasLeaf(objects[1], "Scale"));
    EXPECT_FALSE(HasLeaf(objects[1], "MinishopRIcon"));
    std::vector<int> icons;
    // The 24 picks a group of leaves by its position, here the one with the three values of chunk
    // 0x68. It must be changed if the grouping of an object's leaves changes.
    for (const tLeaf& leaf : NodeOf(objects[1])->Leaves[24]) icons.push_back(leaf.Value);
    EXPECT_EQ(icons, (std::vector<int>{10, 11, 12}));
}

TEST_F(WorldReaderTest, FixedStringsLoseOnlyTheirTrailingZeros) {
    WorldBytes w;
    std::string field = "abc";
    // The zero is appended as a counted string because a std::string made from a literal stops at
    // its first zero. The text is five characters long, with the zero in the middle.
    field += std::string(1, '\0') + "x";
    w.Id(0x5D).Str("abc", 32);
    w.Id(0x5D).Str(field, 32);
    ASSERT_TRUE(Read(w.Build()));
    const auto& names = NodeOf(Child("<Missions>"))->Leaves[0];
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].Text(), "abc");
    // For a fixed text, Value is the width of the field, 32, and not the length 3 of what is left
    // of it.
    EXPECT_EQ(names[0].Value, 32);
    EXPECT_EQ(names[1].Text(), field);
}

TEST_F(WorldReaderTest, AnUnknownChunkEndsTheStreamButNotTheFile) {
    WorldBytes w;
    w.Box = std::string(450, 'b');  // puts the unknown chunk id at offset 500
    // The stream starts at 36 + 451 + 8 = 495, from the bytes before Box and then Box and
    // "map.gti" with their zeros. This chunk takes 5 bytes, which puts the next id at 500.
    w.Id(0x49).F32(1);
    w.Id(0x31);
    for (int i = 0; i < 20; ++i) w.U8(static_cast<std::uint8_t>(i));
    w.Scenarios = ByteWriter();
    w.Scenarios.I32(1);
    w.Scenarios.U8(3);
    w.Scenarios.FixedStr("scen", 32);
    const tByteList bytes = w.Build();
    ASSERT_EQ(bytes[500], 0x31);
    ASSERT_TRUE(Read(bytes));
    ASSERT_EQ(sink.Messages.size(), 1u);
    const std::string& m = sink.Messages[0];
    // Calling rfind with position 0 tests how the message starts. The dump shows 11 bytes to a row
    // and runs on past the twenty test bytes: after 13 comes the FF that ends the stream. What
    // follows depends on the later sections and is not compared.
    EXPECT_EQ(m.rfind("Error while parsing objects: \r\nUnknown chunk id found ($31) at FilePos 500\r\n"
                      "HexData after incident (up to 256 bytes):00 01 02 03 04 05 06 07 08 09 0A \r\n"
                      "0B 0C 0D 0E 0F 10 11 12 13 FF ",
                      0),
              0u)
        << m;
    // Scenario comes from the 0x49 chunk before the unknown one, so what was read up to there is
    // kept.
    EXPECT_TRUE(HasNode(Root(), "Scenario"));
    EXPECT_EQ(GetString(GetLeaf(GetNode(Child("[scenerios]"), "scenerio"), "Name")), "scen");
    EXPECT_TRUE(HasNode(Root(), "[sfxlist]"));
}

TEST_F(WorldReaderTest, TruncatedDataStopsWithAnErrorNamingTheChunkOrSection) {
    WorldBytes w;
    w.EndStream = false;
    w.Id(0x2A).I32(5);  // the rest of the object is missing
    ASSERT_TRUE(Read(ObjectsOnly(w)));
    // One message is for the cut chunk and six are for the sections, which have no bytes left. The
    // chunk starts at 48, and its id and type use 5 bytes, so the data ends at 53.
    ASSERT_EQ(sink.Messages.size(), 7u);
    EXPECT_EQ(sink.Messages[0], "Error: chunk $2A at FilePos 48 runs past the end of the data");
    EXPECT_EQ(sink.Messages[1], "Error: the textures section runs past the end of the data (FilePos 53)");
    EXPECT_EQ(sink.Messages[6], "Error: the include files section runs past the end of the data (FilePos 53)");
    // The object stays in the tree with the one field that was read before the data ran out.
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(GetInt32(GetLeaf(Objects()[0], "Type")), 5);

    // The sink keeps its messages across reads, so it is emptied before messages are counted
    // again.
    sink.Messages.clear();
    WorldBytes many;
    many.Includes = ByteWriter();
    many.Includes.I32(1000);  // far more names than the data holds
    many.Includes.FixedStr("a.gzp", 32);
    ASSERT_TRUE(Read(many.Build()));
    // Reading stops when the data ends and not when the count is reached: a count of 1000 brings
    // one leaf and a single message.
    EXPECT_EQ(CountLeaves(Child("[includefiles]")), 1);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].rfind("Error: the include files section runs past the end of the data", 0), 0u);
}

TEST_F(WorldReaderTest, AStreamWithoutItsEndMarkerIsReported) {
    WorldBytes w;
    w.EndStream = false;
    w.Id(0x49).F32(1);
    const tByteList bytes = ObjectsOnly(w);
    ASSERT_TRUE(Read(bytes));
    ASSERT_FALSE(sink.Messages.empty());
    // ObjectsOnly leaves nothing after the stream, so the place where the marker is missed is the
    // length of the file.
    EXPECT_EQ(sink.Messages[0], "Error: the objects section ends without its end marker ($FF) at FilePos " +
                                    std::to_string(bytes.size()));
    EXPECT_TRUE(HasNode(Root(), "Scenario"));
}

TEST_F(WorldReaderTest, ModifiersBeforeAnyObjectAreReportedAndDropped) {
    WorldBytes w;
    w.Id(0x52).I32(3);
    w.Id(0x4C).I32(1).U8(1).U8(1);
    w.Id(0x4D);
    w.Id(0x49).F32(7);
    ASSERT_TRUE(Read(w.Build()));
    // The positions follow from the chunk sizes: 0x52 takes 1 + 4 bytes and 0x4C takes 1 + 4 + 2,
    // giving 48, 53 and 60. Dropped values are still stepped over, or the 0x49 behind them would
    // not be found.
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{
                                 "Error: chunk $52 at FilePos 48 modifies no object; its values were dropped",
                                 "Error: chunk $4C at FilePos 53 locks no object; its values were dropped",
                                 "Error: chunk $4D at FilePos 60 ends a lock while no object is current",
                             }));
    EXPECT_EQ(GetSingle(GetLeaf(Child("Scenario"), "p0")), 7.0f);
    EXPECT_FALSE(HasNode(Root(), "<Objects>"));
}

TEST_F(WorldReaderTest, ASecondOnceChunkKeepsTheFirst) {
    WorldBytes w;
    // Unlike Fog, a second Music does not replace the first. Its 32 bytes are consumed all the
    // same, so the next id is read from the right place.
    w.Id(0x2C).Str("first", 32);
    w.Id(0x2C).Str("second", 32);
    w.Id(0x49).F32(1);
    ASSERT_TRUE(Read(w.Build()));
    EXPECT_EQ(sink.Joined(), "Error: unable to create child due to limited entry capacity: Map data -> Music");
    EXPECT_EQ(GetString(GetLeaf(Child("Music"), "Music")), "first");
    EXPECT_TRUE(HasNode(Root(), "Scenario"));  // the stream went on
}

TEST_F(WorldReaderTest, ObjectsBeforeAndAfterTheMarkerLandUnderObjects) {
    WorldBytes w;
    w.Id(0x2A).I32(1).F32(0).F32(0).F32(0).F32(0);
    // One object stands before this marker and one after it, and both must end up in the same list
    // in file order. The 0x46 chunk has three angles, so Angle Z identifies the second object.
    w.Id(0x44);
    w.Id(0x46).I32(2).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
    w.Id(0x45);
    ASSERT_TRUE(Read(w.Build()));
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_TRUE(HasLeaf(Objects()[1], "Angle Z"));
}

}  // namespace
}  // namespace quarnel
