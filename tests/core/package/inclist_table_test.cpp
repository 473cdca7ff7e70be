/*
 * Pins the contents of the include table, whose rows pair an object type with an include file and
 * sometimes a model. Some tests walk IncludeTable() for counts and order, others check the lookups
 * IncludeRowsOf and TypeOfModelSpec against it. Expand and TypesNaming bring a written listing and
 * the table into the same form, a set of types, so that they can be compared. A change to the
 * table has to be carried into the numbers and listings here.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/package/inclist.h"

namespace quarnel {
namespace {

// Expands "1, 4–6" (en dash) into {1, 4, 5, 6}.
std::set<std::int32_t> Expand(std::string_view list) {
    // The dash takes three bytes in UTF-8, so it is searched for as a string and the second number
    // starts after its full length. In the example the second item begins with a blank, which
    // std::stoi skips before it reads 4. An item without a number would make std::stoi throw.
    std::set<std::int32_t> types;
    const std::string dash = "\xE2\x80\x93";
    std::string text(list);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        const std::size_t range = item.find(dash);
        if (range == std::string::npos) {
            types.insert(std::stoi(item));
        } else {
            for (int t = std::stoi(item.substr(0, range)); t <= std::stoi(item.substr(range + dash.size())); ++t) {
                types.insert(t);
            }
        }
        // After the last item end is the text size, so this steps past it and ends the loop.
        at = end + 1;
    }
    return types;
}

std::set<std::int32_t> TypesNaming(std::string_view includeFile) {
    std::set<std::int32_t> types;
    for (const tIncludelistEntry& row : IncludeTable()) {
        // The rows are sorted by type and not by file, so the whole table is scanned. The set
        // holds type 1009 once despite its four rows.
        if (row.IncludeFile == includeFile) types.insert(row.ObjType);
    }
    return types;
}

TEST(IncludeTable, Holds950RowsOf803TypesAnd81IncludeFiles) {
    const auto table = IncludeTable();
    ASSERT_EQ(table.size(), 950u);
    std::set<std::int32_t> types;
    std::set<std::string_view> files;
    std::set<std::pair<std::int32_t, std::string_view>> pairs;
    for (const tIncludelistEntry& row : table) {
        types.insert(row.ObjType);
        files.insert(row.IncludeFile);
        pairs.insert({row.ObjType, row.IncludeFile});
    }
    EXPECT_EQ(types.size(), 803u);
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 1417);
    EXPECT_EQ(files.size(), 81u);
    // The four identical rows of type 1009 count as one pair, which leaves 950 - 3 = 947.
    EXPECT_EQ(pairs.size(), 947u);
}

TEST(IncludeTable, IsSortedByTypeThenByIncludeFileInByteOrder) {
    const auto table = IncludeTable();
    std::map<std::int32_t, int> rowsOfType;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const auto& a = table[i - 1];
        const auto& b = table[i];
        // The rows of a type have to be neighbours, because IncludeRowsOf returns them as one run.
        // ASSERT stops at the first row out of order instead of reporting the ones after it too.
        ASSERT_LE(a.ObjType, b.ObjType) << "row " << i;
        if (a.ObjType == b.ObjType) {
            ASSERT_LE(a.IncludeFile.compare(b.IncludeFile), 0) << "row " << i;
            // Only type 1009 repeats a pair.
            if (a.IncludeFile == b.IncludeFile) {
                EXPECT_EQ(a.ObjType, 1009);
            }
        }
    }
    for (const auto& row : table) ++rowsOfType[row.ObjType];
    for (const auto& [type, count] : rowsOfType) {
        EXPECT_GE(count, 1) << type;
        EXPECT_LE(count, 7) << type;
    }
    EXPECT_EQ(rowsOfType[662], 7);
}

TEST(IncludeTable, GivesType1009FourIdenticalRows) {
    const auto rows = IncludeRowsOf(1009);
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.IncludeFile, "xx_story1");
        EXPECT_EQ(row.ModelSpec, "");
    }
}

TEST(IncludeTable, NamesEachIncludeFileForTheTypesOfItsListing) {
    const std::pair<std::string_view, std::string_view> listings[] = {
        {"xx_ambient", "1279–1291, 1293, 1295–1306, 1308–1310, 1312, 1313, 1315–1320, 1338–1340, 1342–1344, 1355"},
        {"xx_bigwalls_lite", "558, 567–570, 611–617, 652, 654–659, 706, 1007"},
        {"xx_guard_barracks", "686, 1060, 1190, 1226, 1276, 1376–1380, 1391–1393"},
        {"xx_kabutolev1", "1, 749, 1018"},
        {"xx_mecc_base", "623, 627, 662, 663, 709–712, 714, 716, 717, 744, 750, 763–765, 768, 769, 771–773, 775, "
                         "779, 834, 918, 936, 981, 983, 984, 986, 988, 991, 1093, 1095, 1185, 1186, 1237"},
        {"xx_rpman_weapons", "14, 21–23, 25, 28, 29, 36, 38, 42, 43, 60, 84, 85, 127, 254, 300–303, 647–651, 660, 662, "
                             "663, 667, 668, 781, 785, 787, 790, 792, 793, 800–808, 822, 892, 897, 898, 902, 920, 1114, 1123"},
        {"xx_story1", "1001, 1008–1014, 1234–1236, 1247–1253, 1259"},
        {"xx_water_rings", "121, 137"},
        {"xx_verm", "562, 571, 572, 576, 577"},
    };
    // Comparing whole sets catches a type that the table lacks as well as one it has too many.
    for (const auto& [file, listing] : listings) EXPECT_EQ(TypesNaming(file), Expand(listing)) << file;
}

TEST(IncludeTable, HoldsTheKnownModelsAndAnEmptyModelElsewhere) {
    ASSERT_EQ(IncludeRowsOf(1).size(), 2u);
    EXPECT_EQ(IncludeRowsOf(1)[0].ModelSpec, "kb (0)");
    EXPECT_EQ(IncludeRowsOf(1)[1].ModelSpec, "kb (0..7)");
    // Every row of these types names the same model.
    const std::map<std::int32_t, std::string_view> models = {
        {2, "mc (0..7)"},          {3, "rp (0..7)"},           {4, "m_lander (0)"},    {8, "vp (1..7)"},
        {11, "sm (0..7)"},         {14, "mc_bullet"},          {30, "rp_bow (_..5)"},  {49, "mr_invisible (_,_)"},
        {73, "ripper (_,rip 1..6)"}, {75, "rm_seamonster (_..6)"}, {133, "mc_nothrust (0)"}, {662, "muzzle_flash"},
        {679, "marker"},           {1052, "marker_spline"},    {1162, "army_spline"},  {1204, "kabuto_stone"},
    };
    int withModel = 0;
    for (const tIncludelistEntry& row : IncludeTable()) {
        // The count comes before type 1 is skipped, so the 31 rows include its two. Those name
        // different models, which a map with one model for each type cannot hold, and are checked
        // above.
        if (!row.ModelSpec.empty()) ++withModel;
        if (row.ObjType == 1) continue;
        const auto known = models.find(row.ObjType);
        EXPECT_EQ(row.ModelSpec, known == models.end() ? "" : known->second) << row.ObjType << " " << row.IncludeFile;
    }
    EXPECT_EQ(withModel, 31);
}

TEST(IncludeTable, FindsTheConsecutiveRowsOfAType) {
    const auto table = IncludeTable();
    // The equal address shows that the result is a view into the table and not a copy.
    EXPECT_EQ(IncludeRowsOf(1).data(), table.data());
    ASSERT_EQ(IncludeRowsOf(1).size(), 2u);
    EXPECT_EQ(IncludeRowsOf(1).front().IncludeFile, "xx_kabuto_flick");
    ASSERT_EQ(IncludeRowsOf(1417).size(), 1u);
    EXPECT_EQ(IncludeRowsOf(1417).data(), &table.back());
    EXPECT_EQ(IncludeRowsOf(1417).front().IncludeFile, "xx_efx");
    ASSERT_EQ(IncludeRowsOf(1242).size(), 2u);
    EXPECT_EQ(IncludeRowsOf(1242)[0].IncludeFile, "xx_kab_stuff");
    EXPECT_EQ(IncludeRowsOf(1242)[1].IncludeFile, "xx_seamonster");
    // These values lie below the first type, in gaps such as 5 and 1292, and above the last type,
    // 1417.
    for (const std::int32_t unknown : {-1, 0, 5, 1292, 1418, 2047}) EXPECT_TRUE(IncludeRowsOf(unknown).empty()) << unknown;
    // Every row is found through its own type.
    for (const tIncludelistEntry& row : table) {
        const auto rows = IncludeRowsOf(row.ObjType);
        // The row's own address has to lie within the returned run, so a row with equal contents
        // elsewhere would not do.
        ASSERT_TRUE(&row >= rows.data() && &row < rows.data() + rows.size()) << row.ObjType;
    }
}

TEST(IncludeTable, FindsTheTypeOfAModelWithoutRegardToCase) {
    EXPECT_EQ(TypeOfModelSpec("MARKER"), 679);
    // This model stands in the second row of type 1, so the search must not stop at a type's first
    // row.
    EXPECT_EQ(TypeOfModelSpec("Kb (0..7)"), 1);
    EXPECT_EQ(TypeOfModelSpec("army_spline"), 1162);
    EXPECT_EQ(TypeOfModelSpec("muzzle_flash"), 662);
    // One letter short of marker_spline: the beginning of a model is not a match.
    EXPECT_EQ(TypeOfModelSpec("marker_splin"), std::nullopt);
    // The rows without a model are no match for anything.
    EXPECT_EQ(TypeOfModelSpec(""), std::nullopt);
}

}  // namespace
}  // namespace quarnel
