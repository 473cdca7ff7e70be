/*
 * Runs the model library on game files held in memory, with no graphics needed. A test adds files
 * to FakeFiles, asks the library for a model, texture or material list, and then compares the
 * result with the recorded reads, console messages and texture plans. The read counts show whether
 * an answer came from the library's own store or from another load. Bounds have to be asked for
 * after GetModel, because the lookup is what fills them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/base/text.h"
#include "core/models/object_manager.h"
#include "gbs_builder.h"

namespace quarnel {
namespace {

using testing::GbsFile;
using testing::TgaFile;
using testing::TriangleModel;

// Game files by name without regard to case; each read is counted.
class FakeFiles : public ModelFileSource {
public:
    // `times` is the number of reads that succeed before the file seems to vanish; a negative
    // value sets no limit.
    void Add(std::string name, tByteList bytes, int times = -1) {
        files_[AsciiUpper(name)] = {std::move(bytes), times};
    }
    // The prefix records which route a read took, so that tests can tell the two loaders apart.
    tByteList LoadGZPFile(std::string_view name) override { return Take("bin/" + AsciiUpper(name)); }
    // The path is kept as passed, so it matches a stored upper-case name only if the caller has
    // upper-cased it, as the library does for colon textures.
    tByteList ReadLocalFile(std::string_view path) override { return Take("local/" + std::string(path)); }
    std::map<std::string, int> Reads;

private:
    tByteList Take(const std::string& key) {
        // Counted before the lookup, so a read that finds nothing shows up too; the tests for
        // missing files depend on this.
        ++Reads[key];
        // Only the first slash ends the prefix: `local/TEX/SKY.TGA` looks for `TEX/SKY.TGA`.
        const auto found = files_.find(key.substr(key.find('/') + 1));
        if (found == files_.end() || found->second.second == 0) return {};
        if (found->second.second > 0) --found->second.second;
        return found->second.first;
    }
    std::map<std::string, std::pair<tByteList, int>> files_;
};

// Joins the library to its helpers. Members are built in the order declared and destroyed in
// reverse, so Models has to stay last: it is given the other three and must not outlive them.
struct Library {
    explicit Library(Features features = Features::Full) : Models(Files, Maker, Sink, features) {}
    FakeFiles Files;
    PlanKeeper Maker;
    RecordingSink Sink;
    tModelLibrary Models;
};

TEST(ModelFileName, DerivesTheFileFromTheModelSpec) {
    // The first item in the brackets decides. A single digit before a dot, a comma or the closing
    // bracket adds `_L` and that digit, `_` keeps the bare name, and other text replaces the name.
    // With two digits, `12` counts as such text.
    const std::pair<const char*, const char*> cases[] = {
        {"kb (0..7)", "kb_L0"},
        {"rp_bow (_..5)", "rp_bow"},
        {"ripper (_,rip 1..6)", "ripper"},
        {"verm (0,2,4..7)", "verm_L0"},
        {"bw_drawbridge (_,bw_drawbridge_coll)", "bw_drawbridge"},
        {"marker", "marker"},
        {"kb (0)", "kb_L0"},
        {"tree (other,x)", "other"},
        {"tree (12)", "12"},
        {"hut (3.5)", "hut_L3"},
    };
    for (const auto& [spec, name] : cases) EXPECT_EQ(ModelFileName(spec), name) << spec;
}

TEST(ModelLibrary, LoadsATypesModelOnceAndKeepsItsBounds) {
    Library lib;
    lib.Files.Add("marker.gbs", TriangleModel().Bytes());
    // Before the first lookup the type has only the default radius.
    EXPECT_EQ(lib.Models.Bounds(679).Radius, kDefaultModelRadius);
    const tModel* model = lib.Models.GetModel(679);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Positions.size(), 3u);
    // The same pointer and a read count of 1 together show that the second lookup loaded nothing.
    EXPECT_EQ(lib.Models.GetModel(679), model);
    EXPECT_EQ(lib.Files.Reads["bin/MARKER.GBS"], 1);
    EXPECT_EQ(lib.Models.Bounds(679).Max, (std::array<float, 3>{2, 2, 3}));
    EXPECT_EQ(lib.Models.Bounds(679).Min, (std::array<float, 3>{-4, -6, -2}));
    // The Min corner of the box lies sqrt(16 + 36 + 4) = sqrt(56) from the origin, so this smaller
    // radius is not the distance to that corner.
    EXPECT_FLOAT_EQ(lib.Models.Bounds(679).Radius, std::sqrt(44.f));
    EXPECT_TRUE(lib.Sink.Messages.empty());
}

TEST(ModelLibrary, AMissingModelIsMarkedAndReportedOnce) {
    Library lib;
    EXPECT_EQ(lib.Models.GetModel(679), nullptr);
    // The failure is remembered as well: this second lookup adds neither a read nor a message.
    EXPECT_EQ(lib.Models.GetModel(679), nullptr);
    EXPECT_EQ(lib.Sink.Messages,
              std::vector<std::string>{"Error: Object 679 has model marker but model was not found."});
    EXPECT_EQ(lib.Files.Reads["bin/MARKER.GBS"], 1);
    // A model that was not found sets the radius to 0, unlike a type not yet looked up, which has
    // the default.
    EXPECT_EQ(lib.Models.Bounds(679).Radius, 0.0f);
    EXPECT_EQ(lib.Models.Bounds(679).Max, (std::array<float, 3>{0, 0, 0}));
}

TEST(ModelLibrary, EveryRowOfATypeIsHandledAndTheLastDecides) {
    // Type 14 has three rows naming mc_bullet; the file is there only for the first read.
    Library lib;
    lib.Files.Add("mc_bullet.gbs", TriangleModel().Bytes(), 1);
    EXPECT_EQ(lib.Models.GetModel(14), nullptr);
    // The first row loads the model, the next two miss and report it, hence 3 reads but 2
    // messages. The last miss then replaces the loaded model and clears its bounds.
    EXPECT_EQ(lib.Files.Reads["bin/MC_BULLET.GBS"], 3);
    EXPECT_EQ(lib.Sink.Messages.size(), 2u);
    EXPECT_EQ(lib.Models.Bounds(14).Radius, 0.0f);
}

TEST(ModelLibrary, AnEmptyModelIsReportedOncePerTypeAndMapAndLeavesTheSlotEmpty) {
    Library lib;
    lib.Models.StartMap(1);
    // Both types are asked for in every round, so remembering just the last reported type would
    // give more than two messages.
    for (int lookup = 0; lookup < 3; ++lookup) {
        EXPECT_EQ(lib.Models.GetModel(21), nullptr);
        EXPECT_EQ(lib.Models.GetModel(22), nullptr);
    }
    EXPECT_EQ(lib.Sink.Messages, (std::vector<std::string>{"Error: Object 21 has empty model",
                                                            "Error: Object 22 has empty model"}));
    // An empty model leaves the bounds alone, whereas a missing file sets them to 0.
    EXPECT_EQ(lib.Models.Bounds(21).Radius, kDefaultModelRadius);

    lib.Models.StartMap(1);
    EXPECT_EQ(lib.Models.GetModel(21), nullptr);
    EXPECT_EQ(lib.Sink.Messages.size(), 2u) << "the same map";
    lib.Models.StartMap(2);
    EXPECT_EQ(lib.Models.GetModel(21), nullptr);
    EXPECT_EQ(lib.Sink.Messages.size(), 3u) << "the next map reports it again";
}

TEST(ModelLibrary, ModelNamesFillTheRowsWithoutAModel) {
    Library lib;
    lib.Files.Add("mc_flick.gbs", TriangleModel().Bytes());
    tModelNames names;
    // Every row of a type is handled and the last one decides, so type 21 gets its model under all
    // three include files.
    for (const char* include : {"xx_mecc_flick", "xx_mecclev1", "xx_rpman_weapons"}) names.Set(21, include, "mc_flick (_)");
    lib.Models.SetModelNames(std::move(names));
    EXPECT_NE(lib.Models.GetModel(21), nullptr);
    // Names belong to a type and include file together, so filling type 21 does nothing for type
    // 22.
    EXPECT_EQ(lib.Models.GetModel(22), nullptr);
    EXPECT_EQ(lib.Sink.Messages, std::vector<std::string>{"Error: Object 22 has empty model"});
}

TEST(ModelLibrary, TypesWithoutRowsOrOutsideTheTableHaveNoModelAndNoMessage) {
    Library lib;
    // Type 5 comes twice to show that a repeated lookup stays silent too; -1 and 2048 lie just
    // outside the table.
    for (int type : {5, 5, -1, 2048, 4000}) EXPECT_EQ(lib.Models.GetModel(type), nullptr) << type;
    EXPECT_TRUE(lib.Sink.Messages.empty());
    EXPECT_TRUE(lib.Files.Reads.empty());
    EXPECT_EQ(lib.Models.Bounds(5000).Radius, kDefaultModelRadius);
}

TEST(ModelLibrary, ObjectRulesSubstituteInOrderExceptInTheLiteConfiguration) {
    const std::vector<std::int32_t> from = {5000, 6, 7};
    const std::vector<std::int32_t> to = {6, 679, 8};
    for (Features features : {Features::Full, Features::Lite}) {
        Library lib(features);
        lib.Files.Add("marker.gbs", TriangleModel().Bytes());
        // Each rule works on the result of the one before: 5000 becomes 6, 6 becomes 679, and the
        // rule for 7 no longer applies. Without the rules, 5000 is outside the table and has no
        // model.
        const tModel* model = lib.Models.GetModel(5000, from, to);
        EXPECT_EQ(model != nullptr, features == Features::Full);
        // Bounds go to the type looked up after the rules; the Lite configuration keeps none.
        EXPECT_EQ(lib.Models.Bounds(679).Radius, features == Features::Full ? std::sqrt(44.f) : kDefaultModelRadius);
        // The direct lookup works in both configurations, so the earlier null in Lite came from
        // the rules and not from the file.
        EXPECT_EQ(lib.Models.GetModel(679) != nullptr, true);
    }
}

TEST(ModelLibrary, ADamagedModelIsRefusedWithAConsoleError) {
    Library lib;
    tByteList bytes = TriangleModel().Bytes();
    // With one byte gone, the last count promises more data than is left.
    bytes.resize(bytes.size() - 1);
    lib.Files.Add("marker.gbs", bytes);
    EXPECT_EQ(lib.Models.GetModel(679), nullptr);
    // The damage is reported first, then the type is treated like one whose file is missing.
    EXPECT_EQ(lib.Sink.Messages,
              (std::vector<std::string>{"Error: Model file marker.gbs is damaged: a count runs past the end of the data.",
                                        "Error: Object 679 has model marker but model was not found."}));
}

TEST(ModelLibrary, TexturesAreSharedWithoutRegardToCaseAndTriedOnce) {
    Library lib;
    lib.Files.Add("metal.tga", TgaFile(2, 2, 32, std::vector<std::uint8_t>(16, 200)));
    const std::int32_t first = lib.Models.GetTexture("Metal");
    // The index is the texture's place in the list, in order of first request.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(lib.Models.GetTexture("mETAL"), first);
    EXPECT_EQ(lib.Models.GetTexture("wood"), 1);
    EXPECT_EQ(lib.Models.GetTexture("Wood"), 1);
    // An empty name gives -1 and takes no place in the list.
    EXPECT_EQ(lib.Models.GetTexture(""), -1);
    EXPECT_EQ(lib.Files.Reads["bin/METAL.TGA"], 1);
    EXPECT_EQ(lib.Files.Reads["bin/WOOD.TGA"], 1);

    const tTextureList& list = lib.Models.Textures();
    EXPECT_EQ(list.Names, (std::vector<std::string>{"METAL", "WOOD"}));
    // The missing WOOD keeps its entry with name 0, which is why it is not read again.
    EXPECT_EQ(list.GLNames, (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(list.HasAlpha, (std::vector<std::uint8_t>{1, 0}));
    ASSERT_EQ(lib.Maker.Plans.size(), 1u);
    const tTexturePlan& plan = lib.Maker.Plans[0];
    EXPECT_TRUE(plan.Mipmapped);
    EXPECT_FALSE(plan.ClampS || plan.ClampT);
    EXPECT_EQ(plan.Format, tTextureFormat::RGBA);
    // A 2 x 2 picture has two levels, 2 x 2 and 1 x 1.
    EXPECT_EQ(plan.Levels.size(), 2u);
}

TEST(ModelLibrary, ModelsLookUpTheirMaterialsTextures) {
    Library lib;
    GbsFile file = TriangleModel("Bark");
    file.Materials.push_back(file.Materials[0]);
    file.Materials[1].Texture = "";
    lib.Files.Add("marker.gbs", file.Bytes());
    lib.Files.Add("marker_spline.gbs", TriangleModel("BARK").Bytes());
    lib.Files.Add("bark.tga", TgaFile(1, 1, 24, {1, 2, 3}));
    EXPECT_EQ(lib.Models.GetModel(679)->MaterialTextures, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(lib.Models.GetModel(1052)->MaterialTextures, (std::vector<std::int32_t>{0}));
    // Both models name the same texture in different case, so it is made once.
    EXPECT_EQ(lib.Maker.Plans.size(), 1u);
}

TEST(ModelLibrary, ReportsTexturesWithoutHandlerOrWithDamagedData) {
    Library lib;
    lib.Files.Add("sixteen.tga", TgaFile(1, 1, 16, {1, 2}));
    // A 4 x 4 picture of 24 bits needs 48 bytes of texels, and only 2 are given.
    lib.Files.Add("short.tga", TgaFile(4, 4, 24, {1, 2}));
    lib.Models.GetTexture("sixteen");
    lib.Models.GetTexture("short");
    EXPECT_EQ(lib.Sink.Messages, (std::vector<std::string>{"Error loading texture: no handler for SIXTEEN",
                                                            "Error loading texture: damaged data in SHORT"}));
    EXPECT_EQ(lib.Models.Textures().GLNames, (std::vector<std::uint32_t>{0, 0}));
    // The alpha flag follows the 16-bit depth even though no texture was made.
    EXPECT_EQ(lib.Models.Textures().HasAlpha, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_TRUE(lib.Maker.Plans.empty());
}

TEST(ModelLibrary, ColonTexturesAreReadBelowTheGameFolderOnly) {
    Library lib;
    lib.Files.Add("TEX/SKY.TGA", TgaFile(1, 1, 8, {7}));
    // The colon is dropped and the rest goes to ReadLocalFile in upper case.
    EXPECT_EQ(lib.Models.GetTexture(":tex/sky.tga"), 0);
    EXPECT_EQ(lib.Models.Textures().GLNames[0], 1u);
    EXPECT_EQ(lib.Files.Reads["local/TEX/SKY.TGA"], 1);
    // One name for each way out: a parent step, an absolute path, a drive letter, backslashes with
    // one parent step too many, and no name at all.
    for (const char* name : {":../secret.tga", ":/etc/passwd", ":C:\\WINDOWS\\X.TGA", ":a\\..\\..\\b", ":"}) {
        lib.Models.GetTexture(name);
    }
    // Still just the sky texture: the refused names never reach the file source.
    EXPECT_EQ(lib.Files.Reads.size(), 1u);
    ASSERT_EQ(lib.Sink.Messages.size(), 5u);
    EXPECT_EQ(lib.Sink.Messages[0], "Error: Texture :../SECRET.TGA names a file outside the game folder.");
}

TEST(ModelLibrary, ListsOneRowPerMaterial) {
    Library lib;
    GbsFile file = TriangleModel("Skin");
    testing::GbsMaterial& m = file.Materials[0];
    m.Name = "body";
    m.Index = 3;
    m.Bump = "skin_b";
    m.Falloff = 0.25f;
    m.Blend = -1.5f;
    // Bits 0, 2 and 31 are set, which the row lists as `0 2 31`.
    m.Flags = 0x80000005;
    // Channels are listed from the lowest byte up, giving `1,2,3,4`.
    m.Emissive = 0x04030201;
    m.Ambient = 0xFF000000;
    m.Diffuse = 0x00FF0000;
    m.Specular = 0;
    m.Power = 123.125f;
    lib.Files.Add("marker.gbs", file.Bytes());
    // A type without a model gives no list at all, which differs from an empty list.
    EXPECT_FALSE(lib.Models.ListModelMaterials(5).has_value());
    const auto rows = lib.Models.ListModelMaterials(679);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], (tMaterialRow{"body", "3", "Skin", "skin_b", "0.25000", "-1.50000", "0 2 31", "1,2,3,4",
                                        "0,0,0,255", "0,0,255,0", "0,0,0,0", "123.12500"}));
}

}  // namespace
}  // namespace quarnel
