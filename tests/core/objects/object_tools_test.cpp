/*
 * Tests three small tools that turn map or game data into text or sound: the marker report, the
 * ambient sound list with its player, and the loading of model rows. The report reads a tree from
 * the fixture, the sound list is parsed from bytes given in memory or in a temporary folder, and
 * the model rows use a library without model files. Expected texts are compared whole, so spacing
 * and line ends are part of the contract.
 */
#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/objects/ambient_sounds.h"
#include "core/objects/marker_report.h"
#include "core/objects/model_debugger.h"
#include "object_fixture.h"
#include "support/no_model_files.h"

namespace quarnel {
namespace {

using testing::ObjectFixture;
using namespace std::literals;

using MarkerReportTest = ObjectFixture;

TEST_F(MarkerReportTest, ListsEveryMarkersAIModeAndTeamIDOnItsOwnLine) {
    // No tree yields no report at all, whereas a tree without markers still yields the heading.
    EXPECT_FALSE(MarkerReport(nullptr).has_value());
    auto state = MakeState();
    tNode* root = state->Session.WorldRoot.get();
    EXPECT_EQ(MarkerReport(root), "The following markers were found in this map:\r\r");
    tNode* spawn = AddObject(root, 679, 0, 0, 0);
    AddByteLeaf(HandleOf(spawn), "AIMode", 1);
    AddInt32Leaf(HandleOf(spawn), "TeamID", 2);
    AddObject(root, 1004, 0, 0, 0);
    AddObject(root, 679, 0, 0, 0);
    tNode* herd = AddObject(root, 679, 0, 0, 0);
    AddByteLeaf(HandleOf(herd), "AIMode", 22);
    // Type 1004 adds no line. The second 679 has neither leaf and leaves an empty line, hence the
    // double \r; a leaf that is present prints its value followed by two spaces.
    EXPECT_EQ(MarkerReport(root), "The following markers were found in this map:\r\rAIMode=1  TeamID=2  \r\rAIMode=22  \r");
}

// Takes a view because its length is explicit: with the sv suffix a literal keeps the bytes after
// an embedded zero.
tByteList Bytes(std::string_view text) { return tByteList(text.begin(), text.end()); }

// The literal is split after \xff because the b of "bird" is a hex digit and would otherwise be
// read as part of the escape.
TEST(AmbientSounds, SplitsWordsIntoSoundObjectsWithTheirMainLoopAndRandomSounds) {
    // "ab" is too short, "prelude" comes before any sound object, 0xFF and "-" separate.
    const auto entries = ParseAmbientSounds(
        Bytes("prelude\0a_zzz_wind\0wind_loop\xff" "bird_1-bird_2 ab\nA_aaa_none\0A_bbb_only\0loop2"sv));
    // The first name in the bytes, a_zzz_wind, comes out last: the entries are sorted. The first
    // word after a name becomes its main loop, later ones its children, and a name with no words
    // after it has no " : " part.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Text, "???   A_aaa_none");
    EXPECT_TRUE(entries[0].Children.empty());
    EXPECT_EQ(entries[1].Text, "???   A_bbb_only : loop2");
    EXPECT_EQ(entries[2].Text, "???   a_zzz_wind : wind_loop");
    EXPECT_EQ(entries[2].Children, (std::vector<std::string>{"bird_1", "bird_2"}));
    EXPECT_TRUE(ParseAmbientSounds({}).empty());
}

TEST(AmbientSounds, ReadsTheFileInAnyLetterCaseAndSaysWhenItIsMissing) {
    testing::TempFolder folder;
    EXPECT_THROW(ReadAmbientSounds(folder.Path()), std::runtime_error);
    std::filesystem::create_directories(folder / "Bin");
    WriteWholeFile(folder / "Bin" / "XX_Ambient.BIN", Bytes("A_wind loop"));
    const auto entries = ReadAmbientSounds(folder.Path());
    ASSERT_EQ(entries.size(), 1u);
    // SoundName takes the part after " : " and returns a child's plain name unchanged, so both
    // kinds of entry can be played.
    EXPECT_EQ(SoundName(entries[0].Text), "loop");
    EXPECT_EQ(SoundName("bird_1"), "bird_1");
}

class RecordingPlayer : public SoundPlayer {
public:
    void PlayLooped(const std::string& path) override { Log.push_back("play " + path); }
    void StopAll() override { Log.push_back("stop"); }
    std::vector<std::string> Log;
};

TEST(AmbientSounds, PlaysTheSelectedEntryLoopedWhilePlayingIsChecked) {
    RecordingPlayer player;
    const std::filesystem::path game = "/game";
    AmbientSoundPlayer sounds(player, game);
    sounds.Selected("12   A_wind : wind_loop");
    EXPECT_TRUE(player.Log.empty());
    // The entry chosen while playing was off has been remembered, so switching it on starts that
    // sound without a new selection.
    sounds.SetPlaying(true);
    sounds.SelectionChanging();
    sounds.Selected("bird_1");
    sounds.SetPlaying(false);
    EXPECT_EQ(player.Log, (std::vector<std::string>{"play " + (game / "Stream" / "ambient" / "wind_loop.wav").string(),
                                                    "stop",
                                                    "play " + (game / "Stream" / "ambient" / "bird_1.wav").string(),
                                                    "stop"}));
}

TEST(ModelDebugger, RefusesAnIDThatIsNotAModelTypeAndSaysWhenTheModelDoesNotExist) {
    testing::NoModelFiles files;
    PlanKeeper textures;
    RecordingSink sink;
    tModelLibrary library(files, textures, sink);
    tModelDebugger debugger;
    debugger.Rows.push_back({});
    // The text is checked as a number first, then against the range, and then the model is looked
    // up. The refused IDs leave the existing row alone.
    EXPECT_EQ(LoadModelRows(debugger, "abc", library), "'abc' is not a valid integer value");
    EXPECT_EQ(LoadModelRows(debugger, "0", library), "Model ID 0 is not between 1 and 2047");
    EXPECT_EQ(LoadModelRows(debugger, "2048", library), "Model ID 2048 is not between 1 and 2047");
    EXPECT_EQ(debugger.Rows.size(), 1u);
    EXPECT_EQ(LoadModelRows(debugger, "679", library), "Object does not exist.");
    EXPECT_EQ(debugger.Rows.size(), 1u);
    debugger.ClearOnLoad = true;
    EXPECT_EQ(LoadModelRows(debugger, "679", library), "Object does not exist.");
    // With ClearOnLoad set, the old rows go even though the model turns out not to exist.
    EXPECT_TRUE(debugger.Rows.empty());
}

}  // namespace
}  // namespace quarnel
