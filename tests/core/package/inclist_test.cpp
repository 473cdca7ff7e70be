/*
 * Tests how a map's list of include files is put together and stored in its world tree.
 * GenerateIncludeList starts from defaults chosen by the map type, adds files for the types of the
 * placed objects in tree order and then appends the include rules. WriteIncludeList puts a list
 * under [includefiles] in place of the old one, and RegenerateIncludeList does both and returns
 * the list. NamesInTree reads the stored names back. Order counts throughout, because the lists
 * are compared element by element.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/package/inclist.h"
#include "core/worldfile/bin_w_read.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using List = std::vector<std::string>;

// The 25 names that a map of type 0 starts with, in the order in which they have to be generated.
const List kSingleplayerDefaults = {
    "tx_lev1",       "vo_sfx",          "sfxlev1",        "xx_mecclev1",      "xx_reaperlev1",
    "xx_kabutolev1", "xx_kab_stuff",    "xx_rpman_weapons", "xx_permanentaliens", "xx_effects",
    "xx_efx",        "xx_seamonster",   "xx_smartie",     "xx_smborjoyzee",   "xx_smyan",
    "xx_smartie_stuff_multi", "xx_mecc_base", "xx_reaper_base", "xx_offspring", "xx_vimp",
    "xx_plants",     "xx_ptree",        "xx_rocks",       "xx_tools",         "xx_ambient",
};

List Concat(List a, const List& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

List Without(const List& list, const List& dropped) {
    List kept;
    for (const auto& item : list) {
        if (std::find(dropped.begin(), dropped.end(), item) == dropped.end()) kept.push_back(item);
    }
    return kept;
}

class IncludeListTest : public ::testing::Test {
protected:
    IncludeListTest() : schemas_(testing::ShippedSchemas()), tree_(NewTree("Map data", schemas_.WorldDTD, sink_)) {}

    tTreeHandle Root() const { return HandleOf(tree_.get()); }

    tTreeHandle AddObject(std::int32_t type, std::string_view list = "<Objects>") {
        const tTreeHandle object = AddNode(GetOrAddNode(Root(), list), "Object");
        AddInt32Leaf(object, "Type", type);
        for (const char* leaf : {"X", "Y", "Z", "Angle"}) AddSingleLeaf(object, leaf, 0);
        return object;
    }
    void AddObjects(const std::vector<std::int32_t>& types) {
        for (const std::int32_t type : types) AddObject(type);
    }

    List Generate(std::int32_t mapType, std::string_view rules = {}, Features features = Features::Full) const {
        return GenerateIncludeList(Root(), mapType, rules, features);
    }

    // Takes the root as a parameter so that the round trip test can also read the tree it gets
    // back from the bytes. On the way it checks that each leaf is called Name and has a limit of
    // 32.
    static List NamesInTree(const tTreeHandle& root) {
        List names;
        tTreeHandle node = GetNode(root, "[includefiles]");
        StartSearchLeaf(node);
        while (SearchLeaf(node)) {
            tTreeHandle leaf;
            // The search moves the node handle itself along the leaves, so a separate leaf handle
            // is made from its current Item.
            leaf.Item = node.Item;
            leaf.IsNode = false;
            EXPECT_EQ(GetName(leaf), "Name");
            EXPECT_EQ(GetStringLimit(leaf), 32);
            names.push_back(GetString(leaf));
        }
        return names;
    }
    List NamesInTree() const { return NamesInTree(Root()); }

    // Members are initialised in the order of declaration, and tree_ is built from schemas_ and
    // sink_, so it has to stay last.
    Schemas schemas_;
    RecordingSink sink_;
    tTree tree_;
};

TEST_F(IncludeListTest, StartsWithTheDefaultsThatTheMapTypeBitsAllow) {
    // Bits 2, 4 and 8 each take away the names in their own row, and bit 1 takes away none. So 11
    // = 8 + 2 + 1 loses the names of 2 and 8, and -1, which has its bits all set, loses those of
    // the three rows together.
    const struct {
        std::int32_t MapType;
        List Dropped;
    } cases[] = {
        {0, {}},
        {1, {}},
        {49, {}},  // bits 16 and 32 do not matter
        {64, {}},
        {2, {"xx_mecclev1", "xx_mecc_base"}},
        {4, {"xx_reaperlev1", "xx_seamonster", "xx_reaper_base"}},
        {8, {"xx_kabutolev1", "xx_kab_stuff", "xx_offspring"}},
        {11, {"xx_mecclev1", "xx_mecc_base", "xx_kabutolev1", "xx_kab_stuff", "xx_offspring"}},
        {-1, {"xx_mecclev1", "xx_mecc_base", "xx_reaperlev1", "xx_seamonster", "xx_reaper_base", "xx_kabutolev1",
              "xx_kab_stuff", "xx_offspring"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Generate(c.MapType), Without(kSingleplayerDefaults, c.Dropped)) << c.MapType;
}

TEST_F(IncludeListTest, GivesAMeccAgainstMeccMapWithoutObjectsExactlyItsNineteenDefaults) {
    const List expected = {"tx_lev1",      "vo_sfx",     "sfxlev1",    "xx_mecclev1",            "xx_rpman_weapons",
                           "xx_permanentaliens", "xx_effects", "xx_efx", "xx_smartie",           "xx_smborjoyzee",
                           "xx_smyan",     "xx_smartie_stuff_multi", "xx_mecc_base", "xx_vimp", "xx_plants",
                           "xx_ptree",     "xx_rocks",   "xx_tools",   "xx_ambient"};
    // 13 = 8 + 4 + 1, so the three names of bit 4 and the three of bit 8 are missing: 25 - 6 = 19.
    EXPECT_EQ(Generate(13), expected);
    EXPECT_EQ(Generate(0).size(), 25u);
}

TEST_F(IncludeListTest, AddsOneIncludeFileForEachObjectTypeNotYetProvided) {
    // A file added for one object can cover later ones, so the order of the objects matters. For
    // 270 then 558, xx_bigwalls is added for 270 and covers 558 as well. For 558 then 270,
    // xx_bigwalls_lite is taken first and does not cover 270, so both files end up in the list.
    const struct {
        const char* What;
        std::int32_t MapType;
        std::vector<std::int32_t> Objects;
        List Added;
    } cases[] = {
        {"662 on a Mecc map is provided by xx_mecc_base", 13, {662}, {}},
        {"662 on a Reaper map is provided by xx_reaper_base", 11, {662}, {}},
        {"1 on a map without Kabuto takes the preferred file", 13, {1}, {"xx_kabutolev1"}},
        {"1 on a singleplayer map is provided", 0, {1}, {}},
        {"1222 on a map with Reapers is provided", 0, {1222}, {}},
        {"1222 on a map without Reapers adds its file once", 13, {1222, 1222}, {"xx_reaperlev1"}},
        {"a type without rows adds nothing", 0, {5, 0, -1, 1418}, {}},
        {"a single row gives its file", 0, {1413}, {"xx_bridge"}},
        {"a file added for one type provides later types", 0, {270, 558}, {"xx_bigwalls"}},
        {"the preferred file wins over the fallback", 0, {558, 270}, {"xx_bigwalls_lite", "xx_bigwalls"}},
        {"the preferred list's order decides, not the rows' order", 12, {1242}, {"xx_seamonster"}},
        {"a preferred file beats two others", 12, {276}, {"xx_seamonster"}},
        {"the preferred file is taken before the fallback", 0, {1147, 1146, 1160}, {"xx_rstory5", "xx_rstory4"}},
        {"type 1009's identical rows add one file", 0, {1009}, {"xx_story1"}},
        {"objects add in tree order", 0, {128, 1168, 128}, {"xx_fish", "xx_toby"}},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh tree, or the objects of earlier cases would still count.
        tree_ = NewTree("Map data", schemas_.WorldDTD, sink_);
        AddObjects(c.Objects);
        // The defaults come from the generator itself, run without a tree, so Added holds just
        // what the objects contribute.
        EXPECT_EQ(Generate(c.MapType), Concat(GenerateIncludeList({}, c.MapType, {}, Features::Full), c.Added))
            << c.What;
    }
}

TEST_F(IncludeListTest, ConsultsOnlyTheTypedObjectsOfTheObjectsNode) {
    const List defaults = Generate(0);
    // Under the objects node, type 1413 would add xx_bridge, so the unchanged list shows that this
    // node is passed over.
    AddObject(1413, "<PreObjects>");
    EXPECT_EQ(Generate(0), defaults) << "without an objects node";
    AddNode(GetOrAddNode(Root(), "<Objects>"), "Object");  // no Type leaf
    EXPECT_EQ(Generate(0), defaults);
    AddObject(128);
    EXPECT_EQ(Generate(0), Concat(defaults, {"xx_fish"}));
    EXPECT_EQ(GenerateIncludeList({}, 0, {}, Features::Full), defaults) << "without a world tree";
    EXPECT_EQ(sink_.Messages, std::vector<std::string>{});
}

TEST_F(IncludeListTest, AppendsTheIncludeRulesNotYetListedInAnyCase) {
    // A rule is compared with the defaults, the files of the objects and the rules before it. The
    // first spelling stays, so of xx_a, xx_A and XX_a the list gets xx_a. A leading plus or minus
    // sign is kept as part of the name.
    const struct {
        const char* Rules;
        List Added;
    } cases[] = {
        {"xx_test XX_EFX", {"xx_test"}},
        {"+xx_test2 -xx_mecc_flick", {"+xx_test2", "-xx_mecc_flick"}},
        {"xx_a xx_A XX_a", {"xx_a"}},
        {"xx_fish XX_FISH xx_b", {"xx_b"}},  // xx_fish comes from an object
        {"xx_a  xx_b", {"xx_a", "xx_b"}},
        {" \txx_a\t xx_b\r\n", {"xx_a", "xx_b"}},
        {"   ", {}},
        {"", {}},
    };
    AddObject(128);
    const List before = Generate(13);
    for (const auto& c : cases) EXPECT_EQ(Generate(13, c.Rules), Concat(before, c.Added)) << c.Rules;
}

TEST_F(IncludeListTest, IgnoresTheIncludeRulesInTheLiteConfiguration) {
    AddObject(128);
    EXPECT_EQ(Generate(13, "xx_test xx_other", Features::Lite), Generate(13));
    // Lite leaves out the rules but still adds the files for the objects.
    EXPECT_EQ(Generate(13, {}, Features::Lite), Concat(GenerateIncludeList({}, 13, {}, Features::Full), {"xx_fish"}));
}

TEST_F(IncludeListTest, ReplacesTheIncludeFilesNodeWithTheNewList) {
    // A list read from a file or edited by hand is not kept.
    const tTreeHandle old = AddNode(Root(), "[includefiles]");
    AddFixedStringLeaf(old, "Name", "xx_hand_edit", 32);
    AddFixedStringLeaf(old, "Name", "xx_fish", 32);
    AddObject(128);

    const List written = RegenerateIncludeList(Root(), 13, "xx_test", Features::Full);
    // Generate runs after the write and still gives the same list, so the names now stored in the
    // tree do not feed into a new one.
    EXPECT_EQ(written, Generate(13, "xx_test"));
    EXPECT_EQ(written.back(), "xx_test");
    EXPECT_EQ(NamesInTree(), written);
    EXPECT_EQ(CountNodes(Root()), 2) << "one objects node and one include files node";

    // A second run with another map type and no rules must leave nothing of the first behind, such
    // as xx_test.
    RegenerateIncludeList(Root(), 0, {}, Features::Full);
    EXPECT_EQ(NamesInTree(), Generate(0));
    EXPECT_EQ(sink_.Messages, std::vector<std::string>{});
}

TEST_F(IncludeListTest, WritesIntoATreeWithoutIncludeFilesNodeAndSkipsAMissingTree) {
    WriteIncludeList(Root(), {"a", "b"});
    EXPECT_EQ(NamesInTree(), (List{"a", "b"}));
    WriteIncludeList(Root(), {});
    EXPECT_EQ(NamesInTree(), List{});
    EXPECT_NO_THROW(WriteIncludeList({}, {"a"}));
    // Without a tree there is nowhere to store the list, but the 19 names for type 13 are still
    // returned.
    EXPECT_EQ(RegenerateIncludeList({}, 13, {}, Features::Full).size(), 19u);
}

TEST_F(IncludeListTest, SurvivesTheWorldFileRoundTrip) {
    const tTreeHandle fileStart = AddNode(Root(), "[FileStart]");
    AddStringLeaf(fileStart, "Box", "");
    AddStringLeaf(fileStart, "GtiName", "a.gti");
    for (const char* section : {"[textures]", "[scenerios]", "[unknown]"}) AddNode(Root(), section);
    AddInt32Leaf(AddNode(Root(), "[fx]"), "p0", 0);
    const tTreeHandle sfx = AddNode(Root(), "[sfxlist]");
    for (const char* p : {"p0", "p1", "p2", "p3", "p4"}) AddInt32Leaf(sfx, p, 0);
    AddObjects({1413, 128});
    // Fills the 32 characters of a Name leaf exactly, to show that a name of full length comes
    // back uncut.
    const std::string longest(32, 'x');

    const List written = RegenerateIncludeList(Root(), 11, "xx_test " + longest, Features::Full);
    const tStreamBytes bytes = WriteWorldFile(Root(), sink_, Features::Full);
    tTree read;
    // ASSERT, because the comparison below needs the tree that was read.
    ASSERT_TRUE(ReadWorldFile(bytes, schemas_.WorldDTD, sink_, read));
    EXPECT_EQ(NamesInTree(HandleOf(read.get())), written);
    EXPECT_EQ(written.back(), longest);
    // Messages without the word Error are allowed here, unlike in the tests above that expect an
    // empty sink.
    EXPECT_EQ(sink_.Joined().find("Error"), std::string::npos) << sink_.Joined();
}

}  // namespace
}  // namespace quarnel
