/*
 * Runs the header display, import and export of terrains on an editor state, with a small terrain
 * file on disk. An import takes its file either from a row of the list dialog or, after Browse,
 * from the open dialog; an export writes the session's terrain and may then update GtiName in the
 * map tree. Small prompter types override ShowFileList to answer the list, and the scripted base
 * class answers the other dialogs.
 */
#include "core/editor/terrain_commands.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/gti_file.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

// The state is built from the schemas and the sink, so both must be declared before it: members
// are constructed in declaration order. Each test starts with the default terrain, 64 vertices
// wide, so that loading the 3 x 2 file is visible in the sizes.
struct TerrainCommands : ::testing::Test {
    RecordingSink sink;
    Schemas schemas = testing::ShippedSchemas();
    EditorState state{schemas, sink};
    testing::TempFolder game;

    // A 3 x 2 terrain file in the game's override folder.
    void SetUp() override {
        std::filesystem::create_directories(game / "Bin" / "Override");
        TMap small;
        small.SetSize(3, 2);
        small.Clear();
        tGTIHeader header = tGTIHeader::Default();
        SaveGTI(game / "Bin" / "Override" / "small.gti", small, header);
        state.Files.Game.GameFolder = game.Path().string() + "/";
        SetDefaultTerrain(state.Session.Terrain, state.Session.TerrainHeader);
    }
};

TEST_F(TerrainCommands, HeaderRowsCopyTheTenValues) {
    tGTIHeader header = tGTIHeader::Default();
    // Rows hold signed 32-bit integers, so a value with all bits set must come out as -1.
    header.SetU32(4, 0xFFFFFFFF);
    header.SetF32(40, 2.5f);
    header.SetVersion(3);
    // The low byte comes first: 0x34 at 54 and 0x12 at 55 make 0x1234.
    header.Bytes[54] = 0x34;
    header.Bytes[55] = 0x12;
    const auto rows = TerrainHeaderRows(header);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].Name, "Signature");
    EXPECT_EQ(rows[0].Integer, static_cast<std::int32_t>(tGTIHeader::kSignature));
    EXPECT_EQ(rows[1].Integer, -1);
    EXPECT_TRUE(rows[3].Real);
    EXPECT_EQ(rows[3].Single, 2.5f);
    EXPECT_EQ(rows[6].Integer, 3);
    EXPECT_EQ(rows[7].Integer, 0x1234);
    EXPECT_TRUE(rows[9].Real);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].Name, "unknown");
}

TEST_F(TerrainCommands, LoadsTheChosenTerrainOfTheListAndNothingWithoutAChoice) {
    struct ListAnswer : ScriptedPrompter {
        ListDialogResult Answer;
        ListDialogRequest Seen;
        ListDialogResult ShowFileList(const ListDialogRequest& request) override {
            // Keeps a copy of the request, so that its caption, columns and rows can be compared
            // after the click has returned.
            Seen = request;
            return Answer;
        }
    } prompter;
    // Load without a selected row must leave both the terrain and the document's terrain name as
    // they were.
    prompter.Answer = {ListOutcome::Load, std::nullopt};
    ImportTerrainClick(state, prompter);
    EXPECT_EQ(state.Session.Terrain.SizeX, 64);
    EXPECT_EQ(state.Session.Document.TerrainFileName, "");
    EXPECT_EQ(prompter.Seen.Caption, "List of terrains accessible by Giants");
    EXPECT_EQ(prompter.Seen.Columns, (std::vector<std::string>{"File name", "source", "comment"}));
    ASSERT_EQ(prompter.Seen.Rows.size(), 1u);
    EXPECT_EQ(prompter.Seen.Rows[0], (std::vector<std::string>{"small.gti", "<override>", ""}));

    prompter.Answer = {ListOutcome::Load, 0};
    ImportTerrainClick(state, prompter);
    EXPECT_EQ(state.Session.Terrain.SizeX, 3);
    EXPECT_EQ(state.Session.Terrain.SizeY, 2);
    // The name in the document is not taken from the chosen row, which said small.gti.
    EXPECT_EQ(state.Session.Document.TerrainFileName, "default.gti");
}

TEST_F(TerrainCommands, BrowsesForAnyFileWithTheTerrainFilterPreselected) {
    struct BrowseAnswer : ScriptedPrompter {
        // Browse sends the import on to the open dialog, and the file comes from the answer
        // scripted there.
        ListDialogResult ShowFileList(const ListDialogRequest&) override { return {ListOutcome::Browse, 0}; }
    } prompter;
    prompter.AnswerOpen((game / "Bin" / "Override" / "small.gti").string());
    ImportTerrainClick(state, prompter);
    ASSERT_EQ(prompter.OpenDialogs.size(), 1u);
    EXPECT_EQ(prompter.OpenDialogs[0].FilterIndex, 3);
    EXPECT_EQ(prompter.OpenDialogs[0].InitialFolder, "e:\\spiele\\giants\\bin\\");
    EXPECT_EQ(state.Session.Terrain.SizeX, 3);
    prompter.AnswerOpen((game / "missing.gti").string());
    // A file that cannot be read ends the click with an exception and not with a message box, so
    // the caller has to handle FileError.
    EXPECT_THROW(ImportTerrainClick(state, prompter), FileError);
}

TEST_F(TerrainCommands, ExportAsksToUpdateGtiNameOnlyWhenTheNameDiffers) {
    // The export compares against GtiName below [FileStart], so the test needs a map tree with
    // that leaf.
    state.Session.WorldRoot = NewTree("Map data", schemas.WorldDTD, sink);
    const tTreeHandle start = AddNode(HandleOf(state.Session.WorldRoot.get()), "[FileStart]");
    AddStringLeaf(start, "GtiName", "island.gti");
    ScriptedPrompter prompter;
    // This differs from island.gti only in case, which counts as the same name, so no question may
    // appear.
    prompter.AnswerSave((game / "ISLAND.GTI").string());
    ExportTerrainClick(state, prompter);
    EXPECT_TRUE(prompter.Messages.empty());
    EXPECT_TRUE(std::filesystem::exists(game / "ISLAND.GTI"));
    EXPECT_EQ(prompter.SaveDialogs[0].Filter, "Giants terrain (*.GTI)|*.gti|All files (*.*)|*.*");

    prompter.AnswerSave((game / "Other.gti").string());
    prompter.AnswerMessage(DialogButton::Yes);
    ExportTerrainClick(state, prompter);
    EXPECT_EQ(prompter.Shown(),
              std::vector<std::string>{"Question: Your terrain name differs from the one in the map file. Update map?"});
    // Only the file name goes into the map, without the folder it was saved to.
    EXPECT_EQ(GetString(GetLeaf(start, "GtiName")), "Other.gti");
}

}  // namespace
}  // namespace quarnel
