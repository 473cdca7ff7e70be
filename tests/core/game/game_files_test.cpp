/*
 * Lays out a game installation in a temporary folder and checks how GameFiles finds, indexes and
 * reads it. GZPIndexer looks for the folder through the settings, asks the user in the Lite build
 * if that fails, and then indexes the archives. Reads try loose files under Bin/Override before
 * the archive index, and the terrain list follows the same precedence. Tests that are not about
 * finding the folder set GameFolder themselves and must do so before IndexArchives, which works
 * from it. Questions land in a scripted prompter, read errors in a recording sink.
 */
#include "core/game/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/base/file_io.h"
#include "core/terrain/easy_gti.h"
#include "support/gzp_builder.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using testing::BuildGzp;
using testing::BytesOf;
using testing::ScriptedPrompter;
using testing::StoredMember;
using testing::TempFolder;

void Put(const fs::path& path, const tByteList& bytes) { testing::WriteFileCreatingFolders(path, bytes); }

std::string WithSeparator(const fs::path& folder) { return folder.string() + "/"; }

// A game installed as on Windows: "Giants.exe", "Bin", "Bin/Override".
class GameFolderTest : public ::testing::Test {
protected:
    // Giants.exe is all it takes for the folder to count as the game; Bin is made by the tests
    // that need it.
    GameFolderTest() : game_(folder_.Path() / "Giants") { Put(game_ / "Giants.exe", BytesOf("MZ")); }
    TempFolder folder_;
    fs::path game_;
    MemorySettings settings_;
    ScriptedPrompter prompter_;
    RecordingSink sink_;
};

TEST_F(GameFolderTest, TakesTheEditorsOwnFolderWhenItHoldsTheGame) {
    settings_.Write(SettingsKey::Editor, "GiantsDir", WithSeparator(game_));
    // Must have no influence, since the editor's own setting is looked at first and fits.
    settings_.Write(SettingsKey::Game, "DestDir", "/elsewhere/");
    EXPECT_EQ(FindGameFolder(settings_), WithSeparator(game_));
}

TEST_F(GameFolderTest, FallsBackToTheGamesFolderAndRemembersIt) {
    struct Case {
        std::string DestDir;
        const char* Why;
    };
    const Case cases[] = {
        {WithSeparator(game_), "the folder itself"},
        {game_.string(), "without its separator"},
        {(game_ / "Bin").string(), "its bin folder without separator: one folder up"},
    };
    fs::create_directories(game_ / "Bin");
    for (const auto& c : cases) {
        // Fresh settings for each case, because the call stores the folder it found. With shared
        // ones the second case would pass on the remembered folder without looking at DestDir.
        MemorySettings settings;
        settings.Write(SettingsKey::Editor, "GiantsDir", "/no/such/folder/");
        settings.Write(SettingsKey::Game, "DestDir", c.DestDir);
        EXPECT_EQ(FindGameFolder(settings), WithSeparator(game_)) << c.Why;
        // The folder that did not exist is overwritten, so the next search succeeds with the first
        // setting.
        EXPECT_EQ(settings.Read(SettingsKey::Editor, "GiantsDir"), WithSeparator(game_)) << c.Why;
    }
}

TEST_F(GameFolderTest, FindsNothingQuietlyWhenNeitherSettingFits) {
    // This folder is not created, so the setting names nothing that could hold the game.
    settings_.Write(SettingsKey::Game, "DestDir", (folder_.Path() / "Other").string());
    GameFiles game;
    game.GZPIndexer(settings_, prompter_, Features::Full);
    EXPECT_EQ(game.GameFolder, "");
    EXPECT_TRUE(game.GzpIndex().empty());
    EXPECT_TRUE(prompter_.Messages.empty());
    // A failed search must not write a setting either.
    EXPECT_FALSE(settings_.Read(SettingsKey::Editor, "GiantsDir").has_value());
}

TEST_F(GameFolderTest, TheLiteBuildAsksUntilGiantsExeIsChosenOrTheUserGivesUp) {
    // With one member in one archive, an index size of 1 shows that indexing follows the choice of
    // the folder.
    Put(game_ / "Bin" / "a.gzp", BuildGzp({StoredMember("x.gti", "x")}));
    Put(folder_.Path() / "notes.txt", BytesOf("n"));
    // Three rounds of one message and one file dialog: a wrong file, a dialog closed without a
    // choice, then Giants.exe. The first two lead back to the same question.
    prompter_.AnswerMessage(DialogButton::Ok);
    prompter_.AnswerOpen((folder_.Path() / "notes.txt").string());
    prompter_.AnswerMessage(DialogButton::Ok);
    prompter_.AnswerOpen(std::nullopt);
    prompter_.AnswerMessage(DialogButton::Ok);
    prompter_.AnswerOpen((game_ / "Giants.exe").string());
    GameFiles game;
    game.GZPIndexer(settings_, prompter_, Features::Lite);
    EXPECT_EQ(game.GameFolder, WithSeparator(game_));
    EXPECT_EQ(settings_.Read(SettingsKey::Editor, "GiantsDir"), WithSeparator(game_));
    ASSERT_EQ(game.GzpIndex().size(), 1u);
    const std::string question =
        "Error: Your Giants folder was not found automatically.\r\rPress OK and locate Giants.exe in the "
        "following dialog.";
    EXPECT_EQ(prompter_.Shown(), (std::vector<std::string>{question, question, question}));
    EXPECT_EQ(prompter_.Messages[0].Buttons, (std::vector<DialogButton>{DialogButton::Ok, DialogButton::Cancel}));
    EXPECT_TRUE(prompter_.AllAnswersUsed());

    ScriptedPrompter cancelling;
    // Cancel in the message itself ends the asking: one message, no file dialog, and the folder
    // stays empty.
    cancelling.AnswerMessage(DialogButton::Cancel);
    MemorySettings empty;
    GameFiles none;
    none.GZPIndexer(empty, cancelling, Features::Lite);
    EXPECT_EQ(none.GameFolder, "");
    EXPECT_EQ(cancelling.Messages.size(), 1u);
}

TEST_F(GameFolderTest, IndexesArchivesInNameOrderIgnoringCaseAndTheFirstHolderWins) {
    Put(game_ / "Bin" / "b.gzp", BuildGzp({StoredMember("shared.gti", "from b"), StoredMember("only_b.txt", "b")}));
    // Sorts before b.gzp, so its Shared.GTI hides the one there. Of "twice" and "TWICE" the first
    // stored is kept, and the member without a name gets no entry.
    Put(game_ / "Bin" / "A.GZP", BuildGzp({StoredMember("Shared.GTI", "from A"), StoredMember("twice", "1"),
                                           StoredMember("TWICE", "2"), StoredMember("", "nameless")}));
    // Neither a name that merely contains .gzp nor a folder ending in it is opened as an archive,
    // and no message appears for them.
    Put(game_ / "Bin" / "c.gzp.bak", BuildGzp({StoredMember("ignored", "-")}));
    fs::create_directories(game_ / "Bin" / "folder.gzp");
    settings_.Write(SettingsKey::Editor, "GiantsDir", WithSeparator(game_));
    GameFiles game;
    game.GZPIndexer(settings_, prompter_, Features::Full);
    std::vector<std::pair<std::string, std::string>> index;
    for (const auto& entry : game.GzpIndex()) {
        // Only the archive's file name is compared, as the full path contains the temporary
        // folder.
        index.emplace_back(entry.FileName, fs::path(entry.ArchivePath).filename().string());
    }
    // Index names are in upper case whatever the archive holds, in the order of the archives and
    // then of their members.
    EXPECT_EQ(index, (std::vector<std::pair<std::string, std::string>>{
                         {"SHARED.GTI", "A.GZP"}, {"TWICE", "A.GZP"}, {"ONLY_B.TXT", "b.gzp"}}));
    EXPECT_EQ(game.LoadGZPFile("shared.gti", sink_), BytesOf("from A"));
    EXPECT_EQ(game.LoadGZPFile("twice", sink_), BytesOf("1"));
    EXPECT_TRUE(prompter_.Messages.empty());
}

TEST_F(GameFolderTest, ReportsBrokenArchivesInBoxesAndIndexesTheOthers) {
    const fs::path bin = game_ / "bin";
    // The right four magic bytes, but the file ends before the index offset that should follow
    // them.
    Put(bin / "1short.gzp", {0x01, 0xF1, 0x08, 0x66});
    // Long enough, but it starts with other magic bytes.
    Put(bin / "2wrong.gzp", BytesOf("PK\3\4 not a gzp"));
    Put(bin / "3good.gzp", BuildGzp({StoredMember("good.txt", "g")}));
    // One answer for each broken archive, as each raises its own box.
    prompter_.AnswerMessage(DialogButton::Ok);
    prompter_.AnswerMessage(DialogButton::Ok);
    GameFiles game;
    game.GameFolder = WithSeparator(game_);
    game.IndexArchives(prompter_);
    EXPECT_EQ(prompter_.Shown(), (std::vector<std::string>{
                                     "Error: Error: " + (bin / "1short.gzp").string() + " is not a valid GZP file",
                                     "Error: Error: " + (bin / "2wrong.gzp").string() + " is not a valid GZP file",
                                 }));
    ASSERT_EQ(game.GzpIndex().size(), 1u);
    EXPECT_EQ(game.GzpIndex()[0].FileName, "GOOD.TXT");
}

TEST_F(GameFolderTest, ReportsAnArchiveThatCannotBeOpened) {
    const fs::path locked = game_ / "bin" / "locked.gzp";
    Put(locked, BuildGzp({StoredMember("locked.txt", "l")}));
    fs::permissions(locked, fs::perms::none);
    // Taking the rights away does not stop every user, an administrator for instance, so opening
    // the file is tried to see whether the lock holds.
    const bool canLock = !std::ifstream(locked).is_open();
    // An answer is queued just when a box is to be expected.
    if (canLock) prompter_.AnswerMessage(DialogButton::Ok);
    GameFiles game;
    game.GameFolder = WithSeparator(game_);
    game.IndexArchives(prompter_);
    // Given back before the skip below can leave the test, so the file does not stay locked.
    fs::permissions(locked, fs::perms::owner_all);
    if (!canLock) GTEST_SKIP() << "these rights open every file";
    EXPECT_EQ(prompter_.Shown(), (std::vector<std::string>{"Error: Unable to open " + locked.string()}));
    EXPECT_TRUE(game.GzpIndex().empty());
}

TEST_F(GameFolderTest, ReadsLooseFilesFirstWhateverTheirLetterCase) {
    Put(game_ / "Bin" / "a.gzp", BuildGzp({StoredMember("level.gti", "archived"), StoredMember("other.gti", "o")}));
    // Holds the same name as an archived member in other letter case; the loose bytes must win.
    Put(game_ / "Bin" / "Override" / "Level.GTI", BytesOf("loose"));
    Put(game_ / "Bin" / "Override" / "Textures" / "Sky.tga", BytesOf("sky"));
    GameFiles game;
    game.GameFolder = WithSeparator(game_);
    game.IndexArchives(prompter_);
    EXPECT_EQ(game.LoadGZPFile("level.gti", sink_), BytesOf("loose"));
    // Backslashes separate folders on every platform, and each part of the path is matched without
    // regard to case: this finds Textures/Sky.tga.
    EXPECT_EQ(game.LoadGZPFile("textures\\sky.tga", sink_), BytesOf("sky"));
    EXPECT_EQ(game.LoadGZPFile("OTHER.gti", sink_), BytesOf("o"));
    EXPECT_TRUE(sink_.Messages.empty());

    // A missing file gives an empty list and one message, not an exception.
    EXPECT_EQ(game.LoadGZPFile("nowhere.gti", sink_), tByteList{});
    EXPECT_EQ(sink_.Joined(), "ZipRead failed on file nowhere.gti");
}

TEST_F(GameFolderTest, RefusesNamesThatLeaveTheGameFolder) {
    Put(folder_.Path() / "secret.txt", BytesOf("secret"));
    fs::create_directories(game_ / "bin" / "override");
    GameFiles game;
    game.GameFolder = WithSeparator(game_);
    // Relative names start in bin/override, so three steps up reach the folder that holds
    // secret.txt: the file exists, and the refusal is not just a failed search. "a/../../x" goes
    // one down and two up and so ends above its start. The others begin at a root or a drive.
    for (const std::string& name : std::vector<std::string>{"../../../secret.txt", "..\\..\\..\\secret.txt", "a/../../x",
                                   (folder_.Path() / "secret.txt").string(), "\\secret.txt", "C:\\secret.txt"}) {
        RecordingSink sink;
        EXPECT_FALSE(game.ReadGameFile(name, sink).has_value()) << name;
        EXPECT_EQ(sink.Joined(),
                  "Error: refused to read the game file " + name + ": names must stay below the game folder");
    }
    RecordingSink sink;
    // Begins with two dots but is an ordinary file name, so it is searched for and reported as not
    // found instead of refused.
    EXPECT_FALSE(game.ReadGameFile("..x.gti", sink).has_value());
    EXPECT_EQ(sink.Joined(), "ZipRead failed on file ..x.gti");
    // No name at all is simply not found.
    RecordingSink empty;
    EXPECT_FALSE(game.ReadGameFile("", empty).has_value());
    EXPECT_EQ(empty.Joined(), "ZipRead failed on file ");
}

TEST_F(GameFolderTest, TerrainListShowsLooseTerrainsFirstAndArchivedOnesTheyDoNotShadow) {
    // The first member is hidden by the loose Island.gti. "gti" has no dot and "x.gti.bak" ends in
    // another extension, so only Dunes.GTI is left to list.
    Put(game_ / "Bin" / "b.gzp", BuildGzp({StoredMember("island.gti", "i"), StoredMember("gti", "-"),
                                           StoredMember("x.gti.bak", "-"), StoredMember("Dunes.GTI", "d")}));
    Put(game_ / "Bin" / "Override" / "Island.gti", BytesOf("loose"));
    Put(game_ / "Bin" / "Override" / "a.GTI", BytesOf("a"));
    Put(game_ / "Bin" / "Override" / "readme.txt", BytesOf("-"));
    GameFiles game;
    game.GameFolder = WithSeparator(game_);
    game.IndexArchives(prompter_);
    std::vector<std::string> rows;
    for (const auto& row : ListGameTerrains(game)) rows.push_back(row.FileName + "|" + row.Source + "|" + row.Comment);
    // Loose files come first as a group: DUNES.GTI would otherwise stand between the other two.
    // They keep their spelling, while archived names appear in upper case as in the index.
    EXPECT_EQ(rows, (std::vector<std::string>{"a.GTI|<override>|", "Island.gti|<override>|", "DUNES.GTI|b.gzp|"}));
}

}  // namespace
}  // namespace quarnel
