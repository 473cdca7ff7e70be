/*
 * Checks the reader of the text file that gives simple models to object types. ParseMapObj fills
 * two things: List, the models in file order, and Index, which holds a model number for each type;
 * Lookup joins them and gives null when either step leads nowhere. Faults in the text don't stop
 * the reading but are shown as message boxes, for which a test queues the answers on a scripted
 * prompter beforehand. Colours, vertices and triangles refer to each other by numbers that start
 * again at 0 in each model.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/file_io.h"
#include "core/models/map_obj_reader.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

// Types run from -256 to 4095, so they are shifted to index the table from 0: -256 gives 0 and
// 4095 gives 4351.
std::size_t Entry(int type) { return static_cast<std::size_t>(type + 256); }

// A vertex line holds x, y, z and the number of a colour; a triangle line holds three vertex
// numbers. The stray spaces and the blank line are there to be ignored. Grey takes every type
// first, then Red takes 7 and -5 back.
constexpr const char* kTwoModels =
    "; two models\n"
    "[Grey]\n"
    "<Objects>\n"
    "All\n"
    "<Colors>\n"
    "0.5, 1.5, 254.5\n"
    "10,20,30\n"
    "<Vertices>\n"
    "0,0,0,0\n"
    "1.25, 0, 0, 1\n"
    "0,2,-3,0\n"
    "<Triangles>\n"
    "0,1,2\n"
    "\n"
    "  [Red]  \n"
    "<Objects>\n"
    "  7  \n"
    "-5\n"
    "<Colors>\n"
    "255,0,0\n"
    "<Vertices>\n"
    "0,0,1,0\n"
    "<Triangles>\n"
    "0,0,0\n";

TEST(MapObj, ReadsModelsInFileOrderWithTheirColoursVerticesAndIndex) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    ParseMapObj(kTwoModels, models, prompter);
    EXPECT_TRUE(prompter.Messages.empty());
    ASSERT_EQ(models.List.size(), 2u);

    const tMapObjTriangle& t = models.List[0].Triangles.at(0);
    // Colours round half to even and are stored per vertex.
    EXPECT_EQ(t.Corners[0].R, 0);
    // 0.5 became 0, 1.5 became 2 and 254.5 became 254, which rounding halves upwards would not
    // give.
    EXPECT_EQ(t.Corners[0].G, 2);
    EXPECT_EQ(t.Corners[0].B, 254);
    EXPECT_FLOAT_EQ(t.Corners[1].X, 1.25f);
    EXPECT_EQ(t.Corners[1].R, 10);
    EXPECT_EQ(t.Corners[1].B, 30);
    EXPECT_FLOAT_EQ(t.Corners[2].Y, 2);
    EXPECT_FLOAT_EQ(t.Corners[2].Z, -3);
    EXPECT_EQ(models.List[1].Triangles.at(0).Corners[2].R, 255);

    EXPECT_EQ(models.Index[Entry(7)], 1);
    EXPECT_EQ(models.Index[Entry(-5)], 1);
    // The first and last valid types still have the number that "All" set.
    EXPECT_EQ(models.Index[Entry(-256)], 0);
    EXPECT_EQ(models.Index[Entry(4095)], 0);
    EXPECT_EQ(models.Lookup(7), &models.List[1]);
    EXPECT_EQ(models.Lookup(8), &models.List[0]);
    // Types just outside the table give null, not the default model.
    EXPECT_EQ(models.Lookup(4096), nullptr);
    EXPECT_EQ(models.Lookup(-257), nullptr);
}

TEST(MapObj, AppliesObjectLinesInFileOrder) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    ParseMapObj("[a]\n<Triangles>\n[b]\n<Objects>\n3\n[c]\n<Objects>\n4\nAll\n9\n<Triangles>\n", models, prompter);
    // "All" after 4 takes 3 and 4 too; 9 after "All" names c as well. c is not added (no triangle
    // lines) but its number is 2.
    EXPECT_TRUE(prompter.Messages.empty());
    // A model that another one follows is added even without triangle lines, as a and b show. The
    // last model needs at least one such line.
    EXPECT_EQ(models.List.size(), 2u);
    EXPECT_EQ(models.Index[Entry(3)], 2);
    EXPECT_EQ(models.Index[Entry(4)], 2);
    EXPECT_EQ(models.Index[Entry(9)], 2);
    EXPECT_EQ(models.Index[Entry(-100)], 2);
}

TEST(MapObj, LaterNumberOverridesAll) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    ParseMapObj("[a]\n<Objects>\nAll\n[b]\n<Objects>\n12\n<Colors>\n1,1,1\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n",
                models, prompter);
    // Numbers and "All" simply overwrite the table, so the later line wins for 12 while 11 keeps
    // model 0.
    EXPECT_EQ(models.Index[Entry(12)], 1);
    EXPECT_EQ(models.Index[Entry(11)], 0);
    ASSERT_EQ(models.List.size(), 2u);
    // The first model has no triangles but keeps its place in the list; dropping it would shift
    // the number of the second.
    EXPECT_TRUE(models.List[0].Triangles.empty());
}

TEST(MapObj, LastModelWithoutTriangleLinesIsNotAddedButCountedItsNumber) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    ParseMapObj("[a]\n<Colors>\n1,2,3\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n[b]\n<Objects>\n5\n<Colors>\n9,9,9\n",
                models, prompter);
    ASSERT_EQ(models.List.size(), 1u);
    // The number was assigned when the object line was read, before it was known that b would not
    // be added. Lookup therefore has to compare it with the list size, or it would read past the
    // end.
    EXPECT_EQ(models.Index[Entry(5)], 1);
    EXPECT_EQ(models.Lookup(5), nullptr);
    EXPECT_EQ(models.Lookup(6), &models.List[0]);
}

TEST(MapObj, ColoursVerticesAndTrianglesArePerModel) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    ParseMapObj("[a]\n<Colors>\n1,2,3\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n"
                "[b]\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n",
                models, prompter);
    // b's vertex names colour 0, which b does not have.
    ASSERT_EQ(prompter.Shown(), std::vector<std::string>{"Invalid data: 0,0,0,0"});
    ASSERT_EQ(models.List.size(), 2u);
    // The faulty vertex is kept with black as its colour, so vertex 0 exists and the triangle that
    // uses it is still added.
    ASSERT_EQ(models.List[1].Triangles.size(), 1u);
    EXPECT_EQ(models.List[1].Triangles[0].Corners[0].R, 0);
    EXPECT_EQ(models.List[0].Triangles[0].Corners[0].B, 3);
}

TEST(MapObj, ReportsEveryFaultOfTheTextInABox) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    // One answer for each of the nine boxes expected; the check after the list shows that none is
    // left over.
    for (int i = 0; i < 9; ++i) prompter.AnswerMessage(DialogButton::Ok);
    ParseMapObj("<Objects>\n"           // before any model
                "[a]\n"
                "1,2,3\n"               // right after the [ line
                "<Colours>\n"           // no such section: stays none
                "4,5,6\n"
                "<Objects>\n"
                "seven\n"
                "5000\n"                // outside -256 ... 4095
                "<Colors>\n"
                "12x, ,9\n"             // a fault keeps the value read up to it
                "<Vertices>\n"
                "1,2,3,0\n"
                "<Triangles>\n"
                "0,0,1\n",              // vertex 1 does not exist
                models, prompter);
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{
                                    "Null section error: <Objects>",
                                    "Null section error: 1,2,3",
                                    "Invalid section: <Colours>",
                                    "Null section error: 4,5,6",
                                    "Number expected: seven",
                                    "Invalid data: 5000",
                                    "Number expected: 12x",
                                    "Number expected:  ",
                                    "Invalid data: 0,0,1",
                                }));
    EXPECT_TRUE(prompter.AllAnswersUsed());
    // The triangle line was faulty, but its presence is enough for the last model to be added,
    // with an empty triangle list.
    ASSERT_EQ(models.List.size(), 1u);
    EXPECT_TRUE(models.List[0].Triangles.empty());
}

TEST(MapObj, TakesTheValueParsedUpToAFault) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    prompter.AnswerMessage(DialogButton::Ok);
    ParseMapObj("[a]\n<Colors>\n12x,-3.5e1,7.5.1\n<Vertices>\n1,2,3,0\n<Triangles>\n0,0,0\n", models, prompter);
    // -3.5e1 is a well-formed number, so it causes no box even though its value does not fit and
    // becomes 0.
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{"Number expected: 12x", "Number expected: 7.5.1"}));
    const tMapObjVertex& v = models.List.at(0).Triangles.at(0).Corners[0];
    EXPECT_EQ(v.R, 12);
    EXPECT_EQ(v.G, 0);  // -35 does not fit a byte
    EXPECT_EQ(v.B, 8);  // 7.5 rounds to even
}

TEST(MapObj, ReadsAnyLineEndAndSkipsCommentsAndBlankLines) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    // Mixes CR, CRLF and LF, and the last line has no end at all, so the final triangle must be
    // taken at the end of the text.
    ParseMapObj("[a]\r<Colors>\r\n  ; a comment\r\n\r\n1,2,3\n<Vertices>\r0,0,0,0\r<Triangles>\r0,0,0", models, prompter);
    EXPECT_TRUE(prompter.Messages.empty());
    ASSERT_EQ(models.List.size(), 1u);
    EXPECT_EQ(models.List[0].Triangles.size(), 1u);
}

TEST(MapObj, ReloadEmptiesTheListButKeepsTheIndex) {
    testing::TempFolder folder;
    const auto path = folder / "MapObj.txt";
    WriteWholeFile(path, std::vector<std::uint8_t>{});
    tSimpleModels models;
    ScriptedPrompter prompter;
    ParseMapObj(kTwoModels, models, prompter);
    const std::string one = "[only]\n<Colors>\n1,1,1\n<Vertices>\n0,0,0,0\n<Triangles>\n0,0,0\n";
    WriteWholeFile(path, std::vector<std::uint8_t>(one.begin(), one.end()));
    // The new text has no object lines, so nothing in it overwrites the numbers from the first
    // parse.
    ReloadMapObj(path, models, prompter);
    ASSERT_EQ(models.List.size(), 1u);
    EXPECT_EQ(models.Index[Entry(7)], 1);  // the old number, now naming nothing
    EXPECT_EQ(models.Lookup(7), nullptr);
    // Type 8 still has number 0 from the old "All", and now that names the new model.
    EXPECT_EQ(models.Lookup(8), &models.List[0]);
}

TEST(MapObj, AMissingFileThrows) {
    testing::TempFolder folder;
    tSimpleModels models;
    ScriptedPrompter prompter;
    // A file that can't be read is an exception for the caller, unlike faults in its text, which
    // are shown in boxes.
    EXPECT_THROW(ReadMapObj(folder / "MapObj.txt", models, prompter), FileError);
}

TEST(MapObj, ShippedFileGivesDistinctModelsToTheMarkerKindsAndPathMarkers) {
    tSimpleModels models;
    ScriptedPrompter prompter;
    // Reads the real file of the program, so editing that file can make this test fail.
    ReadMapObj(testing::ProgramFolder() / "MapObj.txt", models, prompter);
    EXPECT_TRUE(prompter.Messages.empty());
    const std::vector<int> special = {-1, -2, -3, -4, -5, -6, -7, 1052, 1162};
    std::vector<std::int32_t> numbers;
    for (int type : special) {
        const tMapObj* model = models.Lookup(type);
        ASSERT_NE(model, nullptr) << type;
        EXPECT_FALSE(model->Triangles.empty()) << type;
        numbers.push_back(models.Index[Entry(type)]);
    }
    std::vector<std::int32_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, equal numbers are neighbours, and unique returns the end only if it found no
    // such pair. The special kinds therefore have different models.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Every other type has the default model, which none of the special kinds uses.
    for (int type : {-256, -8, 0, 679, 1000, 4095}) EXPECT_EQ(models.Index[Entry(type)], 0) << type;
    // Number 0 is the default model, so no special kind may fall back to it.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 0), 0);
    ASSERT_NE(models.Lookup(0), nullptr);
    EXPECT_FALSE(models.Lookup(0)->Triangles.empty());
}

}  // namespace
}  // namespace quarnel
