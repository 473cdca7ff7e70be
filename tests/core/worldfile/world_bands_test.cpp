// Objects read in bands on several threads give what reading every chunk in order on one thread gives:
// the tree, the console, the return value and the file written back from the tree.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/dtd.h"
#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/object_bands.h"
#include "core/worldfile/world_read_options.h"
#include "support/test_files.h"
#include "support/tree_text.h"
#include "world_bytes.h"

namespace quarnel {
namespace {

using testing::ObjectsOnly;
using testing::WorldBytes;

// Everything a read gives that anyone can see.
struct Reading {
    bool Accepted = false;
    std::string Tree;
    std::vector<std::string> Messages;
    bool FreedWhole = false;  // the tree's arena holds nothing but the tree
    std::string Written;      // the file written back, or the writer's refusal
    std::vector<std::string> WriterMessages;

    bool operator==(const Reading&) const = default;
};

Reading ReadWith(const tByteList& bytes, const tDTDNode* schema, std::size_t bandBytes) {
    Reading out;
    RecordingSink sink;
    tTree root;
    WorldReadOptions options;
    options.BandBytes = bandBytes;
    out.Accepted = ReadWorldFile(bytes, schema, sink, root, options);
    out.Tree = testing::TreeText(*root);
    out.Messages = sink.Messages;
    out.FreedWhole = ArenaOf(root.get())->HoldsOnlyTreeOf();
    RecordingSink writerSink;
    try {
        const tStreamBytes written = WriteWorldFile(HandleOf(root.get()), writerSink, Features::Full);
        out.Written.assign(written.begin(), written.end());
    } catch (const std::exception& e) {  // a tree the writer cannot write, the same either way
        out.Written = std::string("refused: ") + e.what();
    }
    out.WriterMessages = writerSink.Messages;
    return out;
}

// Reads the file in order and in bands of several sizes; every way must give the same.
void ExpectSameEveryWay(const tByteList& bytes, const tDTDNode* schema, const std::string& what) {
    const Reading inOrder = ReadWith(bytes, schema, 0);
    for (const std::size_t bandBytes : {24u, 200u, 4096u, 65536u}) {
        const Reading inBands = ReadWith(bytes, schema, bandBytes);
        EXPECT_EQ(inBands.Accepted, inOrder.Accepted) << what << ", bands of " << bandBytes;
        EXPECT_EQ(inBands.Messages, inOrder.Messages) << what << ", bands of " << bandBytes;
        EXPECT_EQ(inBands.FreedWhole, inOrder.FreedWhole) << what << ", bands of " << bandBytes;
        EXPECT_EQ(inBands.Written, inOrder.Written) << what << ", bands of " << bandBytes;
        EXPECT_EQ(inBands.WriterMessages, inOrder.WriterMessages) << what << ", bands of " << bandBytes;
        // The tree last: its text is long.
        EXPECT_TRUE(inBands.Tree == inOrder.Tree) << what << ", bands of " << bandBytes;
    }
}

// What a generated stream holds besides plain objects.
struct Mix {
    int Modifiers = 0;        // per cent of objects with modifiers
    int Locks = 0;            // per cent of objects with locks, now and then nested or left open
    int StepsOut = 0;         // per mille of objects followed by an unlock that leaves the object
    int OtherChunks = 0;      // per mille of objects followed by a chunk of another kind
    bool LookAlikes = false;  // values whose bytes read like object chunks
};

class StreamMaker {
public:
    StreamMaker(WorldBytes& w, std::uint32_t seed) : w_(w), seed_(seed) {}

    std::uint32_t Next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return seed_ >> 8;
    }
    bool Chance(int perMille) { return static_cast<int>(Next() % 1000) < perMille; }
    float Value(bool lookAlike) {
        if (lookAlike && Chance(300)) return std::bit_cast<float>(0x2A462A17u + (Next() % 3) * 0x01000000u);
        return static_cast<float>(Next() % 2000) * 0.5f;
    }

    void Objects(int count, const Mix& mix) {
        for (int i = 0; i < count; ++i) {
            if (Chance(900)) {
                w_.Id(0x2A).I32(static_cast<std::int32_t>(Next() % 900));
                for (int k = 0; k < 4; ++k) w_.F32(Value(mix.LookAlikes));
            } else {
                w_.Id(0x46).I32(static_cast<std::int32_t>(Next() % 900));
                for (int k = 0; k < 6; ++k) w_.F32(Value(mix.LookAlikes));
            }
            if (Chance(mix.Modifiers * 10)) Modifiers(1 + static_cast<int>(Next() % 4), mix);
            if (Chance(mix.Locks * 10)) Locks(mix);
            if (Chance(mix.StepsOut)) {
                w_.Id(0x4D);
                Modifiers(1, mix);  // refused by the objects section
            }
            if (Chance(mix.OtherChunks)) Other();
        }
    }
    void Modifiers(int count, const Mix& mix) {
        for (int k = 0; k < count; ++k) {
            switch (Next() % 11) {
                case 0: w_.Id(0x17).F32(Value(mix.LookAlikes)); break;
                case 1: {
                    static constexpr std::uint8_t kModes[] = {0, 1, 2, 3, 4, 22, 23, 27, 42};
                    w_.Id(0x3B).U8(kModes[Next() % std::size(kModes)]);
                    break;
                }
                case 2: w_.Id(0x52).I32(static_cast<std::int32_t>(Next() % 8)); break;
                case 3: w_.Id(0x5A).F32(1).F32(Value(mix.LookAlikes)).F32(3); break;
                case 4:
                    w_.Id(0x5B);
                    for (int v = 0; v < 5; ++v) w_.I32(static_cast<std::int32_t>(Next() % 100));
                    break;
                case 5: w_.Id(0x5F).F32(0.5f).F32(Value(mix.LookAlikes)).F32(0.25f); break;
                case 6:
                case 7: {
                    const int icons = static_cast<int>(Next() % 4) - 1;  // -1: a negative count reads none
                    w_.Id(Next() % 2 == 0 ? 0x67 : 0x68).I32(icons);
                    for (int v = 0; v < icons; ++v) w_.I32(static_cast<std::int32_t>(Next() % 50));
                    break;
                }
                case 8: w_.Id(0x6B).I32(static_cast<std::int32_t>(Next() % 1000)); break;
                case 9: w_.Id(0x44); break;
                default: w_.Id(0x45); break;
            }
        }
    }
    void Locks(const Mix& mix) {
        w_.Id(0x4C).I32(static_cast<std::int32_t>(Next() % 5)).U8(1).U8(0);
        Modifiers(static_cast<int>(Next() % 3), mix);
        if (Chance(200)) {
            // A lock in a lock is refused: what follows modifies no object until the next one.
            w_.Id(0x4C).I32(1).U8(0).U8(1);
            Modifiers(1, mix);
            w_.Id(0x4D);
        }
        if (!Chance(150)) w_.Id(0x4D);  // else left open
        Modifiers(static_cast<int>(Next() % 2), mix);
    }
    void Other() {
        switch (Next() % 6) {
            case 0: w_.Id(0x29).F32(1).F32(2).U8(1).U8(2).U8(3); break;  // fog: replaces the fog before
            case 1: w_.Id(0x34).Str("ground", 32).F32(1).F32(2).F32(3); break;
            case 2: w_.Id(0x59).CStr("rain"); break;
            case 3: w_.Id(0x76).CStr("sunfx").F32(1).F32(2).F32(3).F32(4).F32(5); break;
            case 4: w_.Id(0x27).U8(1).F32(1).F32(2).F32(3).F32(4); break;
            default: w_.Id(0x4F).Str("flick", 64); break;
        }
    }

private:
    WorldBytes& w_;
    std::uint32_t seed_;
};

tByteList Stream(int objects, const Mix& mix, std::uint32_t seed = 7) {
    WorldBytes w;
    StreamMaker make(w, seed);
    make.Objects(objects, mix);
    w.Id(0x45);
    return w.Build();
}

class WorldBandsTest : public ::testing::Test {
protected:
    Schemas schemas = testing::ShippedSchemas();
};

TEST_F(WorldBandsTest, LongStreamsOfObjectsReadTheSameInBandsAsInOrder) {
    struct Case {
        const char* What;
        int Objects;
        Mix With;
    };
    const Case cases[] = {
        {"plain objects", 30000, {}},
        {"modifiers, some refused as second of their kind", 20000, {.Modifiers = 60}},
        {"locks, nested and left open", 20000, {.Modifiers = 30, .Locks = 30}},
        {"unlocks that leave their object", 20000, {.Modifiers = 20, .Locks = 10, .StepsOut = 20}},
        {"other chunks between the objects", 20000, {.Modifiers = 20, .Locks = 5, .OtherChunks = 10}},
        {"values that read like object chunks", 20000, {.Modifiers = 40, .Locks = 10, .LookAlikes = true}},
        {"all of it", 30000, {.Modifiers = 50, .Locks = 20, .StepsOut = 5, .OtherChunks = 5, .LookAlikes = true}},
    };
    for (const Case& c : cases) ExpectSameEveryWay(Stream(c.Objects, c.With), schemas.WorldDTD, c.What);
}

TEST_F(WorldBandsTest, AStreamCutShortOrBrokenReadsTheSameInBands) {
    const Mix mix{.Modifiers = 40, .Locks = 10, .LookAlikes = true};
    // The data ends in the middle of an object far into the stream.
    WorldBytes cut;
    cut.EndStream = false;
    StreamMaker(cut, 11).Objects(15000, mix);
    cut.Id(0x2A).I32(5).F32(1);
    ExpectSameEveryWay(ObjectsOnly(cut), schemas.WorldDTD, "truncated in an object");
    // An icon list that runs past the end of the data after some of its values.
    WorldBytes icons;
    icons.EndStream = false;
    StreamMaker(icons, 12).Objects(15000, mix);
    icons.Id(0x67).I32(1000).I32(1).I32(2);
    ExpectSameEveryWay(ObjectsOnly(icons), schemas.WorldDTD, "truncated in an icon list");
    // An unknown chunk in the middle of the objects, and more objects after it.
    WorldBytes unknown;
    StreamMaker make(unknown, 13);
    make.Objects(12000, mix);
    unknown.Id(0x31).I32(1);
    make.Objects(12000, mix);
    ExpectSameEveryWay(unknown.Build(), schemas.WorldDTD, "unknown chunk");
    // The end marker in the middle of the objects: what follows is never read.
    WorldBytes early;
    StreamMaker makeEarly(early, 14);
    makeEarly.Objects(12000, mix);
    early.Id(0xFF);
    makeEarly.Objects(12000, mix);
    ExpectSameEveryWay(early.Build(), schemas.WorldDTD, "end marker");
    // Unlocks that leave the section for the root, then end the stream.
    WorldBytes out;
    StreamMaker makeOut(out, 15);
    makeOut.Objects(12000, mix);
    out.Id(0x4D).Id(0x52).I32(1).Id(0x4D).Id(0x17).F32(1).Id(0x4D);
    makeOut.Objects(12000, mix);
    ExpectSameEveryWay(out.Build(), schemas.WorldDTD, "unlocks up to the root");
}

TEST_F(WorldBandsTest, SeveralStretchesOfObjectsAndTheSectionsAroundThemReadTheSame) {
    WorldBytes w;
    StreamMaker make(w, 21);
    const Mix mix{.Modifiers = 30, .Locks = 10};
    w.Id(0x1D).Str("outdome", 16);
    w.Id(0x52).I32(3);  // before any object
    make.Objects(8000, mix);
    w.Id(0x29).F32(10).F32(20).U8(1).U8(2).U8(3);
    make.Objects(8000, mix);
    w.Id(0x58).F32(1).F32(2).U8(4).U8(5).U8(6).Id(0x2C).Str("music", 32).Id(0x2C).Str("again", 32);
    make.Objects(8000, mix);
    w.Id(0x45);
    w.Includes = ByteWriter();
    w.Includes.I32(1);
    w.Includes.FixedStr("a.gzp", 32);
    ExpectSameEveryWay(w.Build(), schemas.WorldDTD, "three stretches");
    // The section length the file gives is only a hint: wrong either way, the result is the same.
    tByteList bytes = w.Build();
    for (const std::int32_t length : {0, 100, 1 << 30}) {
        ByteWriter patch;
        patch.I32(length);
        std::copy(patch.View().begin(), patch.View().end(), bytes.begin() + 32);
        ExpectSameEveryWay(bytes, schemas.WorldDTD, "section length " + std::to_string(length));
    }
}

TEST_F(WorldBandsTest, SchemasThatRefuseObjectsOrHaveNoneReadTheSame) {
    const tByteList bytes = Stream(12000, {.Modifiers = 30, .Locks = 20, .StepsOut = 10});
    ExpectSameEveryWay(bytes, nullptr, "no schema");
    struct Case {
        const char* What;
        const char* Text;
    };
    const Case cases[] = {
        {"no objects section",
         "Node MapData {\n  Node FileStart \"[FileStart]\" once\n}\nNode FileStart {\n  Leaf string \"Box\" once\n}\n"},
        {"one object only",
         "Node MapData {\n  Node List \"<Objects>\" once\n}\nNode List {\n  Node Object \"Object\" once\n}\n"
         "Node Object {\n  Leaf int32 \"Type\" once\n}\n"},
        {"no object entry", "Node MapData {\n  Node List \"<Objects>\" once\n}\nNode List {\n}\n"},
        {"objects without a schema of their own",
         "Node MapData {\n  Node List \"<Objects>\" multiple\n}\nNode List {\n  Node Unknown \"Object\" any\n}\n"},
    };
    for (const Case& c : cases) {
        const tDTDNodeList schema = ParseDTD(c.Text);
        ASSERT_FALSE(schema.empty()) << c.What;
        ExpectSameEveryWay(bytes, schema.front().get(), c.What);
    }
}

TEST(ObjectBandsTest, ObjectChunksAreKnownByTheirRole) {
    EXPECT_EQ(ObjectChunkOf(0x2A), ObjectChunk::Object);
    EXPECT_EQ(ObjectChunkOf(0x46), ObjectChunk::Object);
    for (const std::uint8_t id : {0x17, 0x3B, 0x44, 0x45, 0x52, 0x5A, 0x5B, 0x5F, 0x67, 0x68, 0x6B}) {
        EXPECT_EQ(ObjectChunkOf(id), ObjectChunk::Modifier) << int(id);
    }
    EXPECT_EQ(ObjectChunkOf(0x4C), ObjectChunk::Lock);
    EXPECT_EQ(ObjectChunkOf(0x4D), ObjectChunk::Unlock);
    for (const std::uint8_t id : {0x00, 0x1D, 0x27, 0x29, 0x31, 0x59, 0x76, 0x84, 0xFF}) {
        EXPECT_EQ(ObjectChunkOf(id), ObjectChunk::None) << int(id);
    }
}

TEST(ObjectBandsTest, AnObjectStartIsFoundPastBytesThatOnlyLookLikeOne) {
    ByteWriter w;
    w.U8(0x2A);  // an object id whose payload would end on an unknown id
    w.U8(0x59);
    w.U8('a');
    w.U8(0x00);
    w.U8(0x46);  // the same for the other object chunk
    for (int i = 0; i < 28; ++i) w.U8(0x01);
    w.U8(0x31);
    const std::size_t object = w.Position();
    w.U8(0x2A);
    for (int i = 0; i < 20; ++i) w.U8(0x2A);  // an object whose values are object ids
    w.U8(0x52);
    w.I32(1);
    w.U8(0x67);
    w.I32(2);
    w.I32(0x2A2A2A2A);
    w.I32(0x2A2A2A2A);
    w.U8(0x29);  // another kind of chunk ends the objects
    const tByteList& bytes = w.View();
    EXPECT_EQ(LikelyObjectStart(bytes, 0, bytes.size()), object);
    EXPECT_EQ(LikelyObjectStart(bytes, object, bytes.size()), object);
    EXPECT_EQ(LikelyObjectStart(bytes, 0, object), object);  // none before: the end asked for
    const tByteList none(200, 0x17);
    EXPECT_EQ(LikelyObjectStart(none, 10, none.size()), none.size());
}

}  // namespace
}  // namespace quarnel
