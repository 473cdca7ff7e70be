/*
 * Checks what WriteWorldFile makes of a tree: the bytes, the messages and the error it throws.
 * Trees come either from WorldBytes read through ReadWorldFile, which allows byte-for-byte round
 * trips, or from nodes built by hand under looser schemas. The chunk stream lies between the two
 * header texts and the textures section, and the expected sizes are sums of chunk sizes. The later
 * tests write long lists in bands on several threads and demand the result of a single thread,
 * down to the order of the messages and the point where a write fails.
 */
#include <gtest/gtest.h>

#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/world_write_options.h"
#include "support/test_files.h"
#include "world_bytes.h"

namespace quarnel {
namespace {

using testing::WorldBytes;

// Every chunk the writer knows, in the writer's order, with the sections in the writer's order.
WorldBytes WriterOrdered() {
    // The round trip compares whole files, so these lines stand in the order the writer must use.
    // Moving one breaks that test even where the reader would take the chunks in either order.
    WorldBytes w;
    auto singles = [&](int n, float base) {
        // Steps of 0.25 are exact in a float, and each call passes another base, so chunks that
        // swapped their values would be noticed.
        for (int i = 0; i < n; ++i) w.F32(base + static_cast<float>(i) * 0.25f);
    };
    w.Id(0x39);
    singles(7, 1);
    // Sixteen letters fill the last field completely and leave no room for a zero, while the two
    // short names before it are padded.
    w.Id(0x1E).Str("dome", 16).Id(0x25).Str("sea", 16).Id(0x26).Str(std::string(16, 'g'), 16);
    for (std::uint8_t id : {0x34, 0x35, 0x36, 0x72, 0x73, 0x74}) w.Id(id).Str("tex" + std::to_string(id), 32).F32(1).F32(2).F32(3);
    w.Id(0x2E);
    singles(3, 2);
    w.Id(0x27).U8(1).F32(1).F32(2).F32(3).F32(4);
    w.Id(0x27).U8(2).F32(5).F32(6).F32(7).F32(8);
    w.Id(0x30).U8(1).U8(9).F32(1).F32(2).F32(3).F32(4);
    w.Id(0x28).U8(10).U8(20).U8(30);
    w.Id(0x76).CStr("sunfx");
    singles(5, 3);
    // -1 is stored as four 0xFF bytes, the same byte that ends the stream, so this also shows that
    // a value inside a chunk is not taken for the end marker.
    w.Id(0x77).I32(-1);
    singles(11, 4);
    w.Id(0x78).I32(2);
    singles(11, 5);
    w.Id(0x4F).Str("intro", 64).Id(0x4F).Str(std::string(64, 'f'), 64);
    w.Id(0x59).CStr("snow");
    w.Id(0x44);
    w.Id(0x29).F32(100).F32(200).U8(1).U8(2).U8(3);
    w.Id(0x58).F32(10).F32(20).U8(4).U8(5).U8(6);
    w.Id(0x75).F32(0.5f);
    w.Id(0x60).I32(3);
    w.Id(0x66).F32(1).F32(2);
    w.Id(0x65);
    singles(3, 6);
    w.Id(0x79);
    singles(23, 7);
    w.Id(0x5D).Str("m1", 32).Id(0x5D).Str(std::string(32, 'm'), 32);
    w.Id(0x5C).U8(1).I32(2).Str("scen", 32);
    w.Id(0x2A).I32(7).F32(1).F32(2).F32(3).F32(90);
    w.Id(0x17).F32(1.5f).Id(0x3B).U8(4).Id(0x52).I32(2).Id(0x6B).I32(500);
    w.Id(0x5A).F32(1).F32(2).F32(3).Id(0x5F).F32(4).F32(5).F32(6);
    w.Id(0x5B).I32(1).I32(2).I32(3).I32(4).I32(5);
    // Each list is a count followed by that many values: three after 0x67 and one after 0x68. The
    // Lite test adds up these sizes, so a change here must be carried over there.
    w.Id(0x67).I32(3).I32(11).I32(12).I32(13).Id(0x68).I32(1).I32(14);
    w.Id(0x4C).I32(3).U8(1).U8(2).Id(0x4D);
    w.Id(0x46).I32(8).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    w.Id(0x45);
    w.Textures = ByteWriter();
    w.Textures.I32(2);
    for (const char* name : {"sky", "ground"}) {
        w.Textures.U8(0);
        w.Textures.U8(1);
        // The length counts the closing zero: 4 for "sky" and 7 for "ground".
        w.Textures.U8(static_cast<std::uint8_t>(std::string_view(name).size() + 1));
        w.Textures.CStr(name);
    }
    w.Fx = ByteWriter();
    w.Fx.I32(77);
    w.Scenarios = ByteWriter();
    w.Scenarios.I32(1);
    w.Scenarios.U8(5);
    w.Scenarios.FixedStr("scenario", 32);
    w.Includes = ByteWriter();
    w.Includes.I32(2);
    w.Includes.FixedStr("a.gzp", 32);
    w.Includes.FixedStr(std::string(32, 'i'), 32);
    w.Sfx = ByteWriter();
    for (int i = 0; i < 5; ++i) w.Sfx.I32(i * 3);
    w.Unknown = ByteWriter();
    // The section is a count of 3 followed by three single bytes.
    w.Unknown.I32(3);
    w.Unknown.U8(9);
    w.Unknown.U8(8);
    w.Unknown.U8(7);
    return w;
}

class WorldWriterTest : public ::testing::Test {
protected:
    // EXPECT_TRUE is used because the fatal ASSERT macros of gtest work only in functions that
    // return void. After a failed read the test goes on with whatever root holds.
    tTree Read(const tByteList& bytes) {
        tTree root;
        EXPECT_TRUE(ReadWorldFile(bytes, schemas.WorldDTD, sink, root));
        return root;
    }
    // Reads and writes report to the same sink. A test that checks the first message after a write
    // relies on the read before it having reported nothing.
    tByteList Write(const tTree& root, Features features = Features::Full) {
        return Plain(WriteWorldFile(HandleOf(root.get()), sink, features));
    }
    // Copies the writer's own byte container into a tByteList, so that results can be compared
    // with the files built by the tests.
    static tByteList Plain(const tStreamBytes& bytes) { return {bytes.begin(), bytes.end()}; }
    // The bytes of the chunk stream after Box and GtiName of a file made by WorldBytes.
    static tByteList Stream(const tByteList& file, const WorldBytes& w) {
        // 36 bytes come before Box, and the two texts each end with a zero. The stream then runs
        // up to the offset of the textures section, so this holds only while the file has the same
        // two texts as w.
        const std::size_t begin = 36 + w.Box.size() + 1 + w.GtiName.size() + 1;
        const auto offsets = testing::ReadOffsets(file);
        return tByteList(file.begin() + static_cast<std::ptrdiff_t>(begin), file.begin() + offsets.Textures);
    }

    Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
};

TEST_F(WorldWriterTest, AFileOfKnownChunksInWriterOrderWritesBackByteForByte) {
    const tByteList original = WriterOrdered().Build();
    const tTree root = Read(original);
    ASSERT_TRUE(sink.Messages.empty()) << sink.Joined();
    const tByteList written = Write(root);
    // Equality of the whole file covers the header offsets, the padding and the order of chunks
    // and sections at once.
    EXPECT_EQ(written, original);
    ASSERT_EQ(sink.Messages.size(), 1u);  // the never-asked root items
    // The report names root items that the writer did not ask for, whether or not the tree has
    // them. It comes up here although the written file is equal to the one that was read.
    EXPECT_EQ(sink.Messages[0],
              "ScanNode debug report\r\nThe following nodes were not scanned:\r\n"
              "Untouched: ;?AnimTime\r\nUntouched: Path\r\nUntouched: EffectRef\r\nUntouched: WorldNoLightning\r\n"
              "Untouched: Music\r\nUntouched: Scenario\r\nUntouched: VoPath\r\nUntouched: MusicSuspense\r\n"
              "Untouched: MusicLight\r\nUntouched: MusicWin\r\nUntouched: MusicHeavy\r\nUntouched: ArmyBin\r\n"
              "\r\nThese items were not included in the saved map file; all other items should be allright.");
}

TEST_F(WorldWriterTest, TheSecondBuildConfigurationLeavesOutHerdMarkersAndShopIcons) {
    const tTree root = Read(WriterOrdered().Build());
    const tByteList full = Write(root, Features::Full);
    // Both writes use the same tree, so the difference in size comes from the feature set alone:
    // 21 + 17 + 9 = 47 bytes, from the one object that has these chunks.
    const tByteList lite = Write(root, Features::Lite);
    // 5B with five values, 67 with count and three values, 68 with count and one value.
    EXPECT_EQ(full.size() - lite.size(), (1 + 20) + (1 + 4 + 12) + (1 + 4 + 4));
    tTree again;
    // Reading the smaller file back shows that its chunks are still in step after the omissions
    // and that the other modifiers of the object, such as LightColor 2, were kept.
    ASSERT_TRUE(ReadWorldFile(lite, schemas.WorldDTD, sink, again));
    const tTreeHandle object = GetNode(GetNode(HandleOf(again.get()), "<Objects>"), "Object");
    EXPECT_FALSE(HasLeaf(object, "HerdMarker 0"));
    EXPECT_FALSE(HasLeaf(object, "MinishopRIcon"));
    EXPECT_TRUE(HasLeaf(object, "LightColor 2"));
}

TEST_F(WorldWriterTest, UnknownRootItemsAreDroppedAndListed) {
    WorldBytes w;
    w.Id(0x2C).Str("music", 32).Id(0x82).Str("army", 32);
    const tTree root = Read(w.Build());
    const tByteList written = Write(root);
    // The markers 0x44 and 0x45 and the final 0xFF are written even when there are no objects and
    // nothing else is left to store.
    EXPECT_EQ(Stream(written, w), (tByteList{0x44, 0x45, 0xFF}));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_NE(sink.Messages[0].find("Untouched: Music\r\n"), std::string::npos);
    EXPECT_NE(sink.Messages[0].find("Untouched: ArmyBin\r\n"), std::string::npos);
}

TEST_F(WorldWriterTest, TexturesTheWriterDoesNotKnowAreReportedAndSkipped) {
    WorldBytes w;
    // 0x24 is the texture the writer refuses and stands first, so the test also shows that the one
    // after it is still written.
    w.Id(0x24).Str("space", 16).Id(0x1E).Str("dome", 16);
    const tTree root = Read(w.Build());
    const tByteList written = Write(root);
    tByteList expected{0x1E};
    expected.insert(expected.end(), {'d', 'o', 'm', 'e'});
    // Growing the list to 17 fills it with zeros: one byte for the id and a field of 16, of which
    // "dome" uses four.
    expected.resize(17, 0);
    expected.insert(expected.end(), {0x44, 0x45, 0xFF});
    EXPECT_EQ(Stream(written, w), expected);
    // This error is reported during the write and so comes before the closing report on untouched
    // items.
    EXPECT_EQ(sink.Messages.at(0), "Error: SaveTextures does not know SpaceTex");
}

TEST_F(WorldWriterTest, FixedFieldsArePaddedAndNamesCarryTheirLength) {
    const tTree root = Read(WriterOrdered().Build());
    const tByteList written = Write(root);
    // The offsets are read from the written header, so the checks below also prove that they point
    // at the right sections.
    const auto offsets = testing::ReadOffsets(written);
    // The first texture entry: Unknown, IsSkyDome, then "sky" as a length-prefixed text.
    EXPECT_EQ(tByteList(written.begin() + offsets.Textures + 4, written.begin() + offsets.Textures + 11),
              (tByteList{0, 1, 4, 's', 'k', 'y', 0}));
    // A 32-character include name has no zero byte; the next field starts right after it.
    EXPECT_EQ(written[static_cast<std::size_t>(offsets.Includes) + 4 + 32 + 31], 'i');
    // The section is a count of 4 bytes and two fields of 32, and the next one follows without a
    // gap.
    EXPECT_EQ(offsets.Sfx, offsets.Includes + 4 + 64);
}

// A schema that lets the root hold anything, so trees can be built that no file gives.
constexpr const char* kLooseSchema =
    "Node Root {\n"
    "  Node FileStart \"[FileStart]\"\n  Node Fog \"Fog\" multiple\n  Node List \"<Objects>\"\n"
    "  Node Names \"<Missions>\"\n  Node Any \"[textures]\"\n  Node Any \"[fx]\"\n  Node Any \"[scenerios]\"\n"
    "  Node Any \"[includefiles]\"\n  Node Any \"[sfxlist]\"\n  Node Any \"[unknown]\"\n"
    "}\n"
    "Node FileStart {\n  Leaf string \"Box\"\n  Leaf string \"GtiName\"\n}\n"
    "Node Fog {\n  Leaf single \"Near distance\"\n  Leaf single \"Far distance\"\n  Leaf byte \"Red\"\n"
    "  Leaf byte \"Green\"\n  Leaf byte \"Blue\"\n}\n"
    "Node List {\n  Node Object \"Object\" multiple\n}\n"
    "Node Object {\n  Leaf int32 \"Type\"\n  Leaf single \"X\"\n  Leaf single \"Y\"\n  Leaf single \"Z\"\n"
    "  Leaf single \"Angle\"\n  Leaf single \"Angle X\"\n  Node Lock \"Lock\" multiple\n  Node Other \"Extra\"\n}\n"
    "Node Lock {\n  Leaf int32 \"Type\"\n  Leaf byte \"Lock 1\"\n  Leaf byte \"Lock 2\"\n  Node Object \"Object\"\n}\n"
    "Node Names {\n  Leaf string \"Name\" multiple\n}\n";

// Holds a hand-built tree with the sections a write demands and no chunks yet. Tests hang their
// nodes under root and then look at the bytes from Stream.
class LooseTreeTest : public WorldWriterTest {
protected:
    // The members below are built before this body runs, so root is ready for use. The seven
    // bracketed nodes added here are the ones whose absence stops a write;
    // AMissingSectionStopsTheWriteWithItsMessage leaves them out one at a time.
    LooseTreeTest() {
        AddStringLeaf(AddNode(root, "[FileStart]"), "Box", "");
        GetOrAddNode(root, "[FileStart]");
        AddStringLeaf(GetNode(root, "[FileStart]"), "GtiName", "");
        for (const char* section : {"[textures]", "[fx]", "[scenerios]", "[includefiles]", "[sfxlist]", "[unknown]"}) {
            AddNode(root, section);
        }
        AddInt32Leaf(GetNode(root, "[fx]"), "p0", 0);
        for (int i = 0; i < 5; ++i) AddInt32Leaf(GetNode(root, "[sfxlist]"), "p" + std::to_string(i), 0);
    }
    // Hides the two-argument Stream of the base class. Box and GtiName are empty here, so the
    // stream starts at 36 + 1 + 1 = 38. Its first byte is the 0x44 marker and its last two are
    // 0x45 and 0xFF, hence the 1 and the 2 in the expected sizes.
    tByteList Stream() {
        const tByteList file = Plain(WriteWorldFile(root, sink, Features::Full));
        const auto offsets = testing::ReadOffsets(file);
        return tByteList(file.begin() + 38, file.begin() + offsets.Textures);
    }
    tTreeHandle Object(const tTreeHandle& list, int type, bool oneAngle) {
        const tTreeHandle o = AddNode(list, "Object");
        AddInt32Leaf(o, "Type", type);
        for (const char* axis : {"X", "Y", "Z"}) AddSingleLeaf(o, axis, 0);
        // With oneAngle false the object gets Angle X but neither Angle Y nor Angle Z, so the
        // writer has to fill in for both.
        AddSingleLeaf(o, oneAngle ? "Angle" : "Angle X", 0);
        return o;
    }

    // The order of these members matters: the tree is made from schema[0] and the handle is taken
    // from the tree. They are destroyed in reverse, so the schema outlives the tree that uses it.
    tDTDNodeList schema = ParseDTD(kLooseSchema);
    tTree tree = NewTree("Map data", schema[0].get(), sink);
    tTreeHandle root = HandleOf(tree.get());
};

TEST_F(LooseTreeTest, TheFirstOfTwoFogsIsWrittenAndTheSecondReported) {
    // The two fogs differ only in Red, which is how the test can tell from the bytes which one was
    // written.
    for (std::uint8_t red : {1, 2}) {
        const tTreeHandle fog = AddNode(root, "Fog");
        AddSingleLeaf(fog, "Near distance", 0);
        AddSingleLeaf(fog, "Far distance", 0);
        AddByteLeaf(fog, "Red", red);
        AddByteLeaf(fog, "Green", 0);
        AddByteLeaf(fog, "Blue", 0);
    }
    const tByteList stream = Stream();
    // A fog chunk takes 1 + 4 + 4 + 3 = 12 bytes, so there is room for one. Its id is at index 1,
    // the distances fill 2 to 9, and Red is at 10.
    ASSERT_EQ(stream.size(), 1u + 12 + 2);
    EXPECT_EQ(stream[1], 0x29);
    EXPECT_EQ(stream[10], 1);
    EXPECT_NE(sink.Joined().find("Unfinished: Fog\r\n"), std::string::npos);
}

TEST_F(LooseTreeTest, ObjectsWithOneAngleUse2AAndWithThreeAngles46) {
    const tTreeHandle list = AddNode(root, "<Objects>");
    Object(list, 1, true);
    Object(list, 2, false);
    const tByteList stream = Stream();
    // The angle leaf decides the chunk. An object with one angle takes 1 + 4 + 16 = 21 bytes,
    // which puts the second id at 22, and one with three angles takes 1 + 4 + 24 = 29.
    EXPECT_EQ(stream[1], 0x2A);
    EXPECT_EQ(stream[1 + 21], 0x46);
    // Angle Y and Angle Z are missing: zeros stand in, each reported.
    EXPECT_EQ(stream.size(), 1u + 21 + 29 + 2);
    EXPECT_NE(sink.Joined().find("Error: the object \"Object\" has no leaf Angle Y; 0 was saved in its place"),
              std::string::npos);
}

TEST_F(LooseTreeTest, LocksAreWrittenWithTheirObjectsBetweenTheMarkers) {
    const tTreeHandle list = AddNode(root, "<Objects>");
    const tTreeHandle object = Object(list, 1, true);
    const tTreeHandle lock = AddNode(object, "Lock");
    AddInt32Leaf(lock, "Type", 9);
    AddByteLeaf(lock, "Lock 1", 1);
    AddByteLeaf(lock, "Lock 2", 2);
    // A lock without objects must still be written with both of its markers.
    const tTreeHandle empty = AddNode(object, "Lock");
    AddInt32Leaf(empty, "Type", 10);
    AddByteLeaf(empty, "Lock 1", 3);
    AddByteLeaf(empty, "Lock 2", 4);
    // This object is created after the second lock but belongs to the first. It must come out
    // inside the first, because the place in the tree decides and not the time of creation.
    Object(lock, 5, true);
    AddNode(object, "Extra");
    const tByteList stream = Stream();
    // Skips the 0x44 marker and the 21 bytes of the outer object, so the comparison starts at the
    // first lock.
    const tByteList tail(stream.begin() + 22, stream.end());
    tByteList expected{0x4C, 9, 0, 0, 0, 1, 2, 0x2A, 5, 0, 0, 0};
    // The 16 zero bytes are X, Y, Z and the angle of the locked object, four floats of value 0.
    expected.resize(expected.size() + 16, 0);
    expected.insert(expected.end(), {0x4D, 0x4C, 10, 0, 0, 0, 3, 4, 0x4D, 0x45, 0xFF});
    EXPECT_EQ(tail, expected);
    EXPECT_NE(sink.Joined().find("ScanNode debug report\r\nThe following nodes were not scanned:\r\nUntouched: Extra\r\n"),
              std::string::npos);
}

// Enough objects that they are written in bands on several threads.
class ManyObjectsTest : public LooseTreeTest {
protected:
    static constexpr int kCount = 20000;
    // These objects have no Y. They lie far apart in the list, so their messages come from
    // different parts of the work and would show a wrong order when put together.
    static bool Broken(int i) { return i == 100 || i == 10000 || i == 19000; }
    ManyObjectsTest() {
        list = AddNode(root, "<Objects>");
        for (int i = 0; i < kCount; ++i) {
            const tTreeHandle o = AddNode(list, "Object");
            AddInt32Leaf(o, "Type", i);
            AddSingleLeaf(o, "X", 1);
            if (!Broken(i)) AddSingleLeaf(o, "Y", 2);
            AddSingleLeaf(o, "Z", 3);
            AddSingleLeaf(o, "Angle", 4);
            // The new name appears in the error text, which lets a test tell which object a
            // message is about.
            if (Broken(i)) SetName(o, "Broken " + std::to_string(i));
        }
    }
    static std::string Missing(int i) {
        return "Error: the object \"Broken " + std::to_string(i) + "\" has no leaf Y; 0 was saved in its place";
    }
    tTreeHandle list;
};

TEST_F(ManyObjectsTest, AreWrittenInOrderWithTheirMessagesInOrder) {
    const tByteList stream = Stream();
    // A missing Y does not shorten the chunk, since a zero takes its place, so each object has
    // exactly 21 bytes and the total is 420,003.
    ASSERT_EQ(stream.size(), 1u + 21u * kCount + 2);
    for (int i = 0; i < kCount; ++i) {
        // Object i starts after the 0x44 marker and i chunks of 21 bytes, so object 100 is at
        // 2101. The type stored there is i itself, which proves the order.
        const std::size_t at = 1 + 21 * static_cast<std::size_t>(i);
        ByteReader object(stream, at);
        ASSERT_EQ(object.U8(), 0x2A) << i;
        ASSERT_EQ(object.I32(), i);
        ASSERT_EQ(object.F32(), 1.0f);
        ASSERT_EQ(object.F32(), Broken(i) ? 0.0f : 2.0f) << i;
    }
    // The sink also holds reports of other kinds, so only the messages about missing leaves are
    // picked out before their order is compared.
    std::vector<std::string> missing;
    for (const std::string& message : sink.Messages) {
        if (message.find("has no leaf") != std::string::npos) missing.push_back(message);
    }
    EXPECT_EQ(missing, (std::vector<std::string>{Missing(100), Missing(10000), Missing(19000)}));
}

TEST_F(ManyObjectsTest, AnObjectThatStopsTheWriteStopsItWhereOneThreadWould) {
    // A lock without its Type: the write fails there, after the messages of the objects before it.
    const tTreeHandle lock = AddNode(ChildHandles(list)[15000], "Lock");
    // The faulty lock sits in object 15000, between the second and the third object without a Y.
    AddByteLeaf(lock, "Lock 1", 1);
    AddByteLeaf(lock, "Lock 2", 2);
    EXPECT_THROW(WriteWorldFile(root, sink, Features::Full), TreeError);
    std::vector<std::string> missing;
    for (const std::string& message : sink.Messages) {
        if (message.find("has no leaf") != std::string::npos) missing.push_back(message);
    }
    // The message for object 19000 must not appear, even if another thread had already come that
    // far when the write failed.
    EXPECT_EQ(missing, (std::vector<std::string>{Missing(100), Missing(10000)}));
}

TEST_F(LooseTreeTest, OverlongFixedTextIsCutToItsField) {
    const tTreeHandle names = AddNode(root, "<Missions>");
    AddStringLeaf(names, "Name", std::string(40, 'n'));
    AddStringLeaf(names, "Name", "short");
    const tByteList stream = Stream();
    // Each name takes 1 + 32 bytes whatever its length. The first fills indexes 2 to 33 with 'n',
    // so the next id is at 34 and its text starts at 35, followed by a zero at 40.
    ASSERT_EQ(stream.size(), 1u + 33 + 33 + 2);
    EXPECT_EQ(stream[1], 0x5D);
    EXPECT_EQ(stream[33], 'n');
    EXPECT_EQ(stream[34], 0x5D);
    EXPECT_EQ(tByteList(stream.begin() + 35, stream.begin() + 40), (tByteList{'s', 'h', 'o', 'r', 't'}));
    EXPECT_EQ(stream[40], 0);
    EXPECT_NE(sink.Joined().find("Error: the text of Name is longer than its field of 32 characters; only the first 32 "
                                 "were saved"),
              std::string::npos);
}

TEST_F(LooseTreeTest, AMissingSectionStopsTheWriteWithItsMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"[FileStart]", "Fatal Error: Map file has no header"},
        {"[textures]", "Fatal Error: Map file has no texture section"},
        {"[fx]", "Fatal Error: Map file has no \"fx\" section"},
        {"[scenerios]", "Fatal Error: Map file has no scenerios section"},
        {"[includefiles]", "Fatal Error: Map file has no includefiles section"},
        {"[sfxlist]", "Fatal Error: Map file has no sfx list section"},
        {"[unknown]", "Fatal Error: Map file has no \"unknown\" section"},
    };
    for (const auto& [section, message] : cases) {
        // A tree and a sink of its own for each case keep the cases apart. Just one section is
        // left out at a time, so the message can only be about that one.
        RecordingSink quiet;
        tTree copy = NewTree("Map data", schema[0].get(), quiet);
        const tTreeHandle r = HandleOf(copy.get());
        for (const char* name : {"[FileStart]", "[textures]", "[fx]", "[scenerios]", "[includefiles]", "[sfxlist]", "[unknown]"}) {
            if (std::string_view(name) == section) continue;
            const tTreeHandle n = AddNode(r, name);
            if (std::string_view(name) == "[FileStart]") {
                AddStringLeaf(n, "Box", "");
                AddStringLeaf(n, "GtiName", "");
            }
            if (std::string_view(name) == "[fx]") AddInt32Leaf(n, "p0", 0);
            if (std::string_view(name) == "[sfxlist]") {
                for (int i = 0; i < 5; ++i) AddInt32Leaf(n, "p" + std::to_string(i), 0);
            }
        }
        try {
            WriteWorldFile(r, quiet, Features::Full);
            // Reached only when the write did not throw. The failure is recorded and the loop goes
            // on with the next section.
            ADD_FAILURE() << section;
        } catch (const WorldWriteError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST_F(WorldWriterTest, TheBufferGrowsPastItsInitialSize) {
    WorldBytes w;
    // 60,000 objects of 21 bytes make 1,260,000 bytes, which is why the check below can ask for
    // more than a million.
    for (int i = 0; i < 60000; ++i) w.Id(0x2A).I32(i).F32(1).F32(2).F32(3).F32(4);
    const tTree root = Read(w.Build());
    const tByteList written = Write(root);
    EXPECT_GT(written.size(), 1'000'000u);
    tTree again;
    ASSERT_TRUE(ReadWorldFile(written, schemas.WorldDTD, sink, again));
    EXPECT_EQ(CountNodes(GetNode(HandleOf(again.get()), "<Objects>")), 60000);
    // Writing the tree that was read back must give the same bytes again, so nothing was lost or
    // shifted while the output grew.
    EXPECT_EQ(Write(again), written);
}

// Lists long enough to be written in bands, of objects of every kind the writer knows, written on the
// machine's cores and on one thread: the bytes, the console and the failure are the same.
constexpr const char* kBandSchema =
    "Node Root {\n"
    "  Node FileStart \"[FileStart]\"\n  Node List \"<PreObjects>\"\n  Node List \"<Objects>\"\n"
    "  Node Any \"[textures]\"\n  Node Any \"[fx]\"\n  Node Any \"[scenerios]\"\n  Node Any \"[includefiles]\"\n"
    "  Node Any \"[sfxlist]\"\n  Node Any \"[unknown]\"\n"
    "}\n"
    "Node FileStart {\n  Leaf string \"Box\"\n  Leaf string \"GtiName\"\n}\n"
    "Node List {\n  Node Object \"Object\" multiple\n}\n"
    "Node Object {\n  Leaf int32 \"Type\"\n  Leaf single \"X\"\n  Leaf single \"Y\"\n  Leaf single \"Z\"\n"
    "  Leaf single \"Angle\"\n  Leaf single \"Angle X\"\n  Leaf single \"Angle Y\"\n  Leaf single \"Angle Z\"\n"
    "  Leaf single \"Scale\"\n  Leaf byte \"AIMode\"\n  Leaf int32 \"TeamID\"\n  Leaf string \"SplineKeyTime\"\n"
    "  Leaf single \"OData 0\"\n  Leaf single \"OData 1\"\n  Leaf single \"OData 2\"\n"
    "  Leaf single \"LightColor 0\"\n  Leaf single \"LightColor 1\"\n  Leaf single \"LightColor 2\"\n"
    "  Leaf int32 \"HerdMarker 0\"\n  Leaf int32 \"HerdMarker 1\"\n  Leaf int32 \"HerdMarker 2\"\n"
    "  Leaf int32 \"HerdMarker 3\"\n  Leaf int32 \"HerdMarker 4\"\n"
    "  Leaf int32 \"MinishopRIcon\" multiple\n  Leaf int32 \"MinishopMIcon\" multiple\n"
    "  Node Lock \"Lock\" multiple\n  Node Other \"Extra\"\n}\n"
    "Node Lock {\n  Leaf int32 \"Type\"\n  Leaf byte \"Lock 1\"\n  Leaf byte \"Lock 2\"\n  Node Object \"Object\" multiple\n}\n";

// Writes one tree several times with different band settings and compares the outcomes. A test
// calls Start, adds its lists, and then calls ExpectAsOnOneThread.
class BandedListTest : public ::testing::Test {
protected:
    // A new tree with the sections every file has and nothing else.
    void Start() {
        // A test may call this more than once. The new tree replaces the old one, so root has to
        // be taken anew, and handles into the earlier tree must not be used any more.
        tree = NewTree("Map data", schema[0].get(), sink);
        root = HandleOf(tree.get());
        AddStringLeaf(AddNode(root, "[FileStart]"), "Box", "box");
        AddStringLeaf(GetNode(root, "[FileStart]"), "GtiName", "map.gti");
        for (const char* section : {"[textures]", "[fx]", "[scenerios]", "[includefiles]", "[sfxlist]", "[unknown]"}) {
            AddNode(root, section);
        }
        AddInt32Leaf(GetNode(root, "[fx]"), "p0", 0);
        for (int i = 0; i < 5; ++i) AddInt32Leaf(GetNode(root, "[sfxlist]"), "p" + std::to_string(i), 0);
    }

    // Object `i` of a varied list: most have the one-angle chunk, some three angles; some carry every
    // modifier and shop icons, lack a field (each reported), have a text where a value goes (reported),
    // have locks with objects locked to them, or a child the writer never asks for (reported).
    void Varied(const tTreeHandle& list, int i, bool everything) {
        const tTreeHandle o = AddNode(list, "Object");
        SetName(o, "Object " + std::to_string(i));
        AddInt32Leaf(o, "Type", i);
        AddSingleLeaf(o, "X", static_cast<float>(i));
        // Numbers that leave the remainder 3 when divided by 11 get no Y, such as 3, 14 and 8187.
        // The tests rely on this rule when they look for a message by its object number.
        if (i % 11 != 3) AddSingleLeaf(o, "Y", 2);
        AddSingleLeaf(o, "Z", 3);
        if (i % 5 == 4) {
            AddSingleLeaf(o, "Angle X", 1);
            // Objects 4, 14, 24 and so on have all three angles, while 9, 19, 29 and so on lack
            // Angle Y.
            if (i % 10 != 9) AddSingleLeaf(o, "Angle Y", 2);
            AddSingleLeaf(o, "Angle Z", 3);
        } else {
            AddSingleLeaf(o, "Angle", 90);
        }
        if (everything || i % 7 == 0) {
            AddSingleLeaf(o, "Scale", 1.5f);
            // Only the low eight bits are kept, so object 300 gets 44.
            AddByteLeaf(o, "AIMode", static_cast<std::uint8_t>(i));
            AddInt32Leaf(o, "TeamID", i % 4);
            // This text is the one that stands where a value goes, and the tests count the
            // messages about it.
            AddStringLeaf(o, "SplineKeyTime", "later");
            AddSingleLeaf(o, "OData 0", 1);
            // The first value of the group stays and the second is left out for multiples of 19,
            // so a group with a gap in the middle is covered too.
            if (i % 19 != 0) AddSingleLeaf(o, "OData 1", 2);
            AddSingleLeaf(o, "OData 2", 3);
            for (const char* label : {"LightColor 0", "LightColor 1", "LightColor 2"}) AddSingleLeaf(o, label, 0.5f);
            for (int h = 0; h < 5; ++h) AddInt32Leaf(o, "HerdMarker " + std::to_string(h), h);
            // Gives no icon, one or two in turn, so an empty list occurs as well.
            for (int k = 0; k < i % 3; ++k) AddInt32Leaf(o, "MinishopRIcon", k);
            AddInt32Leaf(o, "MinishopMIcon", i);
        } else if (i % 7 == 3) {
            AddInt32Leaf(o, "TeamID", 1);
        }
        if (i % 13 == 0) {
            const tTreeHandle lock = Lock(o, i);
            // The locked object is made by the same rules with the number i + 1. As i is a
            // multiple of 13, i + 1 is not, so the call does not recurse any further.
            Varied(lock, i + 1, false);
            // The first child of the lock is the object just made. It gets an empty lock of its
            // own, which gives two levels of nesting.
            if (i % 26 == 0) Lock(ChildHandles(lock)[0], i + 2);
        }
        if (i % 17 == 0) AddNode(o, "Extra");
    }
    // Makes a lock with the three leaves its chunk needs. The tests for failing writes build
    // theirs by hand so that they can leave out Type.
    tTreeHandle Lock(const tTreeHandle& object, int type) {
        const tTreeHandle lock = AddNode(object, "Lock");
        AddInt32Leaf(lock, "Type", type);
        AddByteLeaf(lock, "Lock 1", 1);
        AddByteLeaf(lock, "Lock 2", 2);
        return lock;
    }
    tTreeHandle List(const char* label, int count, bool everything = false) {
        const tTreeHandle list = AddNode(root, label);
        for (int i = 0; i < count; ++i) Varied(list, i, everything);
        return list;
    }

    // What a write leaves behind, in a form that can be compared. On success Failure is empty; on
    // a TreeError Bytes stays empty and Failure holds the text.
    struct Outcome {
        tByteList Bytes;
        std::vector<std::string> Messages;
        std::string Failure;
    };
    Outcome Write(Features features, const WorldWriteOptions& options) {
        // A sink for this call alone, so the messages of one write are not mixed with those of
        // another.
        RecordingSink console;
        Outcome outcome;
        try {
            const tStreamBytes bytes = WriteWorldFile(root, console, features, options);
            outcome.Bytes.assign(bytes.begin(), bytes.end());
        } catch (const TreeError& e) {
            outcome.Failure = e.what();
        }
        // Done after the catch, so a write that failed also hands over the messages it gave before
        // it stopped.
        outcome.Messages = std::move(console.Messages);
        return outcome;
    }
    // The outcome on the machine's cores in bands as a user's write makes them, and in bands of very few
    // objects, which must each be the one-thread outcome; the first is returned.
    Outcome ExpectAsOnOneThread(Features features, const std::string& what) {
        // The zeros select the write on one thread, which is the measure for the three banded
        // writes that follow. All four use the same tree.
        const Outcome one = Write(features, WorldWriteOptions{0, 0});
        Outcome usual;
        for (const WorldWriteOptions bands : {WorldWriteOptions{}, WorldWriteOptions{7, 100}, WorldWriteOptions{1, 2}}) {
            Outcome many = Write(features, bands);
            const std::string in = what + ", bands of " + std::to_string(bands.BandObjects);
            EXPECT_EQ(many.Failure, one.Failure) << in;
            // The lists are compared inside EXPECT_TRUE so that a failure prints the two sizes and
            // not the contents of very long byte lists.
            EXPECT_TRUE(many.Bytes == one.Bytes) << in << ": " << many.Bytes.size() << " bytes, one thread " << one.Bytes.size();
            EXPECT_EQ(many.Messages, one.Messages) << in;
            if (bands.BandObjects == WorldWriteOptions{}.BandObjects) usual = std::move(many);
        }
        return usual;
    }
    // Counts the messages that contain the given part, each of them once however often the part
    // occurs in it.
    static std::size_t Count(const std::vector<std::string>& messages, std::string_view part) {
        return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(part) != std::string::npos;
        }));
    }

    RecordingSink sink;
    tDTDNodeList schema = ParseDTD(kBandSchema);
    tTree tree;
    tTreeHandle root;
};

TEST_F(BandedListTest, ListsOfEveryLengthAreWrittenAsOnOneThread) {
    struct Case {
        int Objects;
        Features Build;
        bool Everything;  // every object with every modifier: more bytes than a band expects
    };
    // The limit is taken from the default options, so the cases stay on both sides of it if the
    // default is changed.
    const auto threshold = static_cast<int>(WorldWriteOptions{}.BandLists);
    for (const Case c : {Case{threshold - 1, Features::Full, false}, Case{threshold, Features::Full, false},
                         Case{threshold + 1, Features::Lite, false}, Case{20517, Features::Full, false},
                         Case{20517, Features::Lite, false}, Case{threshold + 700, Features::Full, true}}) {
        Start();
        List("<Objects>", c.Objects, c.Everything);
        const std::string what = std::to_string(c.Objects) + (IsLite(c.Build) ? " lite" : " full") +
                                 (c.Everything ? ", every modifier" : "");
        const Outcome many = ExpectAsOnOneThread(c.Build, what);
        // The cases hold what they are meant to: written objects and messages from every band (every
        // object's lock scan reports its child entries never asked for, in the full build).
        EXPECT_GT(many.Bytes.size(), 21u * static_cast<std::size_t>(c.Objects)) << what;
        // 8187 is 11 * 744 + 3, so it has no Y. A locked object could share the name only if 8186
        // were a multiple of 13, which it is not, so one message is expected. The list needs at
        // least 8188 objects for this.
        EXPECT_EQ(Count(many.Messages, "\"Object 8187\" has no leaf Y"), 1u) << what;
        // Without the every-modifier option one object in seven has the misplaced text, so an
        // eighth of the list is a lower bound with some room.
        EXPECT_GT(Count(many.Messages, "applied onto SplineKeyTime"), static_cast<std::size_t>(c.Objects) / 8) << what;
        const std::size_t reports = Count(many.Messages, "Untouched: Extra");
        if (IsLite(c.Build)) {
            EXPECT_EQ(reports, 0u) << what;
        } else {
            EXPECT_GE(reports, static_cast<std::size_t>(c.Objects)) << what;
        }
    }
}

TEST_F(BandedListTest, BothLongListsAreWrittenAsOnOneThread) {
    Start();
    List("<PreObjects>", 9000);
    List("<Objects>", 12000);
    // The outcome is not needed here, because the comparisons are made inside the call. With two
    // lists in one write, the bytes and messages of both must also join in the right order.
    ExpectAsOnOneThread(Features::Full, "pre-objects and objects");
}

TEST_F(BandedListTest, ALockThatStopsTheWriteStopsItWhereOneThreadWould) {
    // The faulty object is near the start, in the middle and near the end of the list. After 20510
    // there are just six more objects.
    for (const int broken : {5, 10240, 20510}) {
        Start();
        const tTreeHandle list = List("<Objects>", 20517);
        // A lock without its Type.
        const tTreeHandle lock = AddNode(ChildHandles(list)[static_cast<std::size_t>(broken)], "Lock");
        AddByteLeaf(lock, "Lock 1", 1);
        AddByteLeaf(lock, "Lock 2", 2);
        const Outcome many = ExpectAsOnOneThread(Features::Full, "broken at " + std::to_string(broken));
        EXPECT_FALSE(many.Failure.empty());
        // A failed write hands out no bytes, not even those of the objects before the faulty one.
        EXPECT_TRUE(many.Bytes.empty());
        // Nothing after the broken object is told.
        EXPECT_EQ(Count(many.Messages, "\"Object " + std::to_string(broken + 8) + "\" has no leaf Y"), 0u);
    }
}

TEST_F(BandedListTest, LocksAsDeepAsTheTreeGoesAreWrittenOnAnyThread) {
    Start();
    const tTreeHandle list = List("<Objects>", 9000);
    // 10,000 locks deep in an object of the sixth band.
    tTreeHandle object = ChildHandles(list)[5500];
    // Each round hangs a lock on the current object and then makes the object inside that lock the
    // current one, so the depth grows by one lock a round.
    for (int depth = 0; depth < 10000; ++depth) {
        const tTreeHandle lock = Lock(object, depth);
        object = AddNode(lock, "Object");
        // These four floats and Type are all that a 0x2A chunk holds, so each nested object takes
        // 21 bytes and gives no message about a missing leaf.
        AddInt32Leaf(object, "Type", depth);
        for (const char* label : {"X", "Y", "Z", "Angle"}) AddSingleLeaf(object, label, 0);
    }
    // The banded writes have to get through this depth as well, and their bytes and messages must
    // equal those of the write on one thread.
    const Outcome many = ExpectAsOnOneThread(Features::Full, "deep locks");
    // Each lock: its chunk (7 bytes), its object (21 bytes) and its end marker.
    EXPECT_GT(many.Bytes.size(), 10000u * (7 + 21 + 1));
}

}  // namespace
}  // namespace quarnel
