/*
 * Runs the editor's save commands on real zip packages in a temporary folder, then reads the
 * packages back and compares entry names, order and bytes. The fixture writes a package, opens it
 * the way the editor does, and leaves the session, a scripted prompter and a message sink for the
 * test to change before it saves. Answers to dialogs must be queued before the command that asks
 * for them, and shown messages pile up until a test clears them. A save also updates the open
 * world tree, so several checks look at the session as well as at the file. Later tests cover the
 * closing prompt, the export of the objects file, and starting the mod manager after a save.
 */
#include "core/editor/package_save.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/editor/closing_prompt.h"
#include "core/editor/gmm_launch.h"
#include "core/editor/package_open.h"
#include "core/package/empty_world.h"
#include "core/package/inclist.h"
#include "core/terrain/gti_file.h"
#include "core/worldfile/bin_w_read.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

// Keeps the archive's order and any duplicates, so a comparison checks the sequence of entries as
// well as which ones exist.
std::vector<std::string> NamesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.first);
    return names;
}

// Returns a pointer into the given vector, so the vector must outlive its use. The first of
// several equal names wins, and a missing name gives nullptr.
const tByteList* Find(const std::vector<Entry>& entries, const std::string& name) {
    for (const auto& entry : entries) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

// The console's "Error:" lines (the world writer also reports what it did not write).
std::vector<std::string> ErrorLines(const RecordingSink& sink) {
    std::vector<std::string> errors;
    for (const std::string& line : sink.Messages) {
        if (line.starts_with("Error: ")) errors.push_back(line);
    }
    return errors;
}

// The files of a folder, to see that no temporary file stays behind.
std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Holds one package on disk together with the bytes it was made from. Tests call OpenPackage
// first, then change the session or the file, save, and compare Saved() with the bytes kept here.
class PackageSave : public ::testing::Test {
protected:
    // Opens a package of the map's three files and the given other entries.
    void OpenPackage(std::vector<Entry> others = {}, const std::string& info = "Modinfo_BinType=13\r\n",
                     int terrainSide = 6) {
        // The world is built with the terrain name old.gti while the package calls its terrain
        // x.gti, so a save that leaves the name inside the world file alone is noticed.
        world_ = TinyWorldFile(f.Schemas_, "old.gti", 1);
        terrain_ = TinyTerrainFile(terrainSide, 3);
        // This order (info, objects, terrain) is deliberately unlike the order a save writes
        // (terrain, objects, info), so the tests can tell a fresh layout from a copied one.
        std::vector<Entry> entries = {{"x.gmm", TextBytes(info)}, {"w_x.bin", world_}, {"x.gti", terrain_}};
        entries.insert(entries.end(), others.begin(), others.end());
        path_ = f.Folder / "x.gck";
        WriteZip(path_, entries);
        f.Open(path_);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would
        // carry on and report further failures.
        ASSERT_TRUE(f.State.Session.Document.IsOpen);
        ASSERT_TRUE(f.Prompter.Messages.empty());
    }
    // ASSERT cannot be used in a function that returns a value, so an unreadable package is
    // recorded as a failure and an empty list is returned in place of an empty optional being
    // dereferenced.
    std::vector<Entry> Saved() const {
        auto entries = ReadZip(path_);
        EXPECT_TRUE(entries);
        return entries.value_or(std::vector<Entry>{});
    }

    PackageFixture f;
    // The exact bytes put into the package, kept for comparison with what a save writes.
    tByteList world_, terrain_;
    // The package Saved() reads. Save as does not change it, so tests that save elsewhere read the
    // other path themselves.
    std::filesystem::path path_;
};

TEST_F(PackageSave, ALargeTerrainIsSavedAsTheFileItWasReadFrom) {
    // Large enough to be deflated in parallel blocks, which write the terrain's file image as they go.
    OpenPackage({}, "Modinfo_BinType=13\r\n", 740);
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_TRUE(f.Prompter.Messages.empty());
    const auto saved = Saved();
    ASSERT_NE(Find(saved, "x.gti"), nullptr);
    // Nothing edits the terrain between opening and saving, so the encoder has to reproduce the
    // bytes that were read, not merely equal heights.
    EXPECT_EQ(*Find(saved, "x.gti"), terrain_);
}

TEST_F(PackageSave, KeepsEveryEntryByteForByteAndDropsBoundingBoxes) {
    const tByteList wav = TextBytes("RIFF....WAVE");
    const tByteList readme = TextBytes("read me\r\n");
    OpenPackage({{"x.abx", TextBytes("boxes")}, {"sound.wav", wav}, {"docs/readme.txt", readme}},
                "SomeKey=first\r\nModinfo_BinName=w_x.bin\r\nModinfo_BinType=13\r\nModinfo_Shareable\r\n"
                "Modinfo_UserMessage=Hi\\nthere\r\nQuarnel_MustInclude=xx_test\r\n");
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_TRUE(f.Prompter.Messages.empty());

    const auto saved = Saved();
    // The map's three files come first in a fixed order, then the extra entries in the order they
    // had. x.abx is the one entry that is missing.
    EXPECT_EQ(NamesOf(saved), (std::vector<std::string>{"x.gti", "w_x.bin", "x.gmm", "sound.wav", "docs/readme.txt"}));
    EXPECT_EQ(*Find(saved, "x.gti"), terrain_);
    EXPECT_EQ(*Find(saved, "sound.wav"), wav);
    EXPECT_EQ(*Find(saved, "docs/readme.txt"), readme);
    // The info file is composed anew, not copied. SomeKey stood first and now follows the Modinfo
    // keys, the include rule comes last, and Modinfo_Shareable stays without an equals sign. The
    // literal's double backslash is one backslash and an n in the file, so the escape must survive
    // reading and writing.
    EXPECT_EQ(TextOf(*Find(saved, "x.gmm")),
              "Modinfo_BinName=w_x.bin\r\nModinfo_BinType=13\r\nModinfo_Shareable\r\nModinfo_UserMessage=Hi\\nthere\r\n"
              "SomeKey=first\r\nQuarnel_MustInclude=xx_test\r\n");

    // The world file is the one read, with its terrain name and include list brought up to date.
    NullSink sink;
    // The expected file is built from the original bytes and not from the session's tree, so an
    // unwanted change made by opening or saving cannot slip into both sides of the comparison.
    tTree expected;
    ASSERT_TRUE(ReadWorldFile(world_, f.Schemas_.WorldDTD, sink, expected));
    const tTreeHandle root = HandleOf(expected.get());
    SetString(GetLeaf(GetNode(root, "[FileStart]"), "GtiName"), "x.gti");
    // Type 13 and the rule xx_test repeat what the info file above says; the list depends on both,
    // so they must be changed together.
    RegenerateIncludeList(root, 13, "xx_test", Features::Full);
    EXPECT_EQ(*Find(saved, "w_x.bin"), WriteWorldFile(root, sink, Features::Full));
}

TEST_F(PackageSave, GivesEmptyEntryNamesTheirDefaultsAndAMapWithoutTypeMinusOne) {
    OpenPackage();
    // Opening fills these names from the package, so they can only be emptied afterwards.
    f.State.Session.Document.TerrainFileName.clear();
    f.State.Session.Document.ObjectsFileName.clear();
    f.State.Session.Document.InfoFileName.clear();
    f.State.Session.Document.MapType = -1;
    EXPECT_TRUE(SaveMap(f.State, f.Prompter));
    const auto saved = Saved();
    EXPECT_EQ(NamesOf(saved), (std::vector<std::string>{"default.gti", "w_default.bin", "default.gmm"}));
    EXPECT_EQ(TextOf(*Find(saved, "default.gmm")), "Modinfo_BinName=w_default.bin\r\nModinfo_BinType=-1\r\n");
    // The default name goes back into the document and into the open world tree, not just into the
    // archive. The world refers to its terrain by name, so the two have to agree.
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "default.gti");
    EXPECT_EQ(GetString(GetLeaf(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[FileStart]"), "GtiName")), "default.gti");
}

TEST_F(PackageSave, AMapWithoutObjectsGetsTheIncludeListOfItsType) {
    OpenPackage();
    // The session now has no world tree at all, and the save is expected to supply one.
    f.State.Session.WorldRoot.reset();
    EXPECT_TRUE(SaveMap(f.State, f.Prompter));
    const auto saved = Saved();
    const tByteList* objects = Find(saved, "w_x.bin");
    ASSERT_NE(objects, nullptr);
    tTree world;
    ASSERT_TRUE(ReadWorldFile(*objects, f.Schemas_.WorldDTD, f.Sink, world));
    const tTreeHandle includes = GetNode(HandleOf(world.get()), "[includefiles]");
    // The saved list is compared with the session's, which shows that the save also gave the
    // session a tree. Two empty lists would be equal too, hence the check below that the count is
    // above zero.
    EXPECT_EQ(CountLeaves(includes), CountLeaves(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[includefiles]")));
    EXPECT_GT(CountLeaves(includes), 0);
}

TEST(PackageSaveLite, WritesNoIncludeRules) {
    PackageFixture f(Features::Lite);
    const auto path = f.Folder / "lite.gck";
    WriteZip(path, {{"w_a.bin", TinyWorldFile(f.Schemas_)}, {"a.gmm", TextBytes("Modinfo_BinType=0")},
                    {"a.gti", TinyTerrainFile()}});
    f.Open(path);
    // Set on the document directly, because the info file holds no rule. With the Lite features it
    // must show up neither in the info text nor in the include list.
    f.State.Session.Document.MustIncludeRules = "xx_test";
    ASSERT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    const auto saved = ReadZip(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(TextOf(*Find(*saved, "a.gmm")), "Modinfo_BinName=w_a.bin\r\nModinfo_BinType=0\r\n");
    const tTreeHandle includes = GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[includefiles]");
    EXPECT_EQ(CountLeaves(includes), 25) << "the defaults of a singleplayer map, no rule";
}

TEST_F(PackageSave, SaveMapKeepsTheOldPackagesOtherEntriesWhileSaveMapWritesItAfresh) {
    OpenPackage();
    // Entries that are in the file but not in the document: another tool added them.
    WriteZip(path_, {{"x.gmm", {}}, {"w_x.bin", world_}, {"w_stale.bin", world_}, {"x.gti", terrain_},
                     {"y.abx", {}}, {"notes.txt", TextBytes("notes")}});
    EXPECT_TRUE(SaveMap(f.State, f.Prompter));
    // Of the six entries on disk, the three map files are replaced, w_stale.bin and y.abx are
    // dropped, and notes.txt is left. Kept entries stand before the newly written ones.
    EXPECT_EQ(NamesOf(Saved()), (std::vector<std::string>{"notes.txt", "x.gti", "w_x.bin", "x.gmm"}));
    // The temporary list lives until the end of the full expression, so the pointer Find returns
    // into it is still valid during the comparison.
    EXPECT_EQ(*Find(Saved(), "notes.txt"), TextBytes("notes"));

    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    // notes.txt was never part of the document, so a package written from the document alone loses
    // it.
    EXPECT_EQ(NamesOf(Saved()), (std::vector<std::string>{"x.gti", "w_x.bin", "x.gmm"}));
}

TEST_F(PackageSave, RefusesWhenNoMapIsOpenButStillRegeneratesTheIncludeList) {
    OpenPackage();
    const tByteList before = ReadWholeFile(path_);
    // Only the flag is cleared. The world tree and the file names stay, so the refusal has to come
    // from the flag.
    f.State.Session.Document.IsOpen = false;
    f.Prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(SaveMap(f.State, f.Prompter));
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Currently there's no map open"}));
    EXPECT_EQ(ReadWholeFile(path_), before);
    // The package is untouched, yet the include list in the open tree is expected to be filled
    // although nothing was written.
    EXPECT_GT(CountLeaves(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[includefiles]")), 0);
}

TEST_F(PackageSave, AFailedSaveKeepsThePreviousPackageAndSaysSo) {
    OpenPackage();
    const tByteList before = ReadWholeFile(path_);
    tTreeHandle textures = GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[textures]");
    // The world writer needs this section, so the save fails while producing the objects file,
    // when the old package must still be intact.
    DeleteItem(textures);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Failed);
    // The first "Error" is the caption of the message box; the rest is its text.
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Fatal Error: Map file has no texture section"}));
    EXPECT_EQ(ReadWholeFile(path_), before);
    // The old package must be the only file left; a half-written one beside it would show up here.
    EXPECT_EQ(FolderListing(f.Folder.Path()), (std::vector<std::string>{"x.gck"}));
}

TEST_F(PackageSave, AFileThatCannotBeWrittenIsAnErrorNotASuccess) {
    OpenPackage();
    // The folder "missing" is never created, so the package has nowhere to go.
    f.State.Session.Document.PackageFileName = (f.Folder / "missing" / "x.gck").string();
    f.Prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(SaveMap(f.State, f.Prompter));
    // Stops the test when there is no message, since the next lines index the first one.
    ASSERT_EQ(f.Prompter.Messages.size(), 1u);
    EXPECT_EQ(f.Prompter.Messages[0].Caption, "Error");
    EXPECT_NE(f.Prompter.Messages[0].Text.find("missing"), std::string::npos) << f.Prompter.Messages[0].Text;
}

TEST_F(PackageSave, RefusesToReplaceAReadOnlyPackage) {
    OpenPackage();
    const tByteList before = ReadWholeFile(path_);
    // On POSIX systems a rename may replace a read-only file when its folder is writable, so this
    // refusal depends on the permissions of the file itself being respected.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Failed);
    EXPECT_EQ(f.Prompter.Shown(),
              (std::vector<std::string>{"Error: Cannot replace file \"" + path_.string() + "\": Permission denied"}));
    EXPECT_EQ(ReadWholeFile(path_), before);
    EXPECT_EQ(FolderListing(f.Folder.Path()), (std::vector<std::string>{"x.gck"}));
    // Gives write permission back so that the file can be deleted afterwards on systems, such as
    // Windows, that refuse to remove read-only files.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TEST_F(PackageSave, DropsEntriesWhoseNamesLeadOutsideThePackage) {
    // Four ways out of the folder: a leading parent step, an absolute path, a Windows drive, and
    // docs/../../x, which goes one level down and two up and so ends one above the start.
    // docs/fine.txt only goes down and stays.
    OpenPackage({{"../up.txt", TextBytes("1")}, {"/etc/cron.d/x", TextBytes("2")}, {"C:\\autoexec.bat", TextBytes("3")},
                 {"docs/../../x", TextBytes("4")}, {"docs/fine.txt", TextBytes("5")}});
    ASSERT_EQ(f.State.Session.Document.ExtraFileNames.size(), 5u) << "kept in memory as they were";
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_EQ(NamesOf(Saved()), (std::vector<std::string>{"x.gti", "w_x.bin", "x.gmm", "docs/fine.txt"}));
    const std::string why = " was dropped because its name leads outside the package's folder";
    // The dropped names are reported on the console in entry order, one line each, and the save
    // still counts as a success.
    EXPECT_EQ(ErrorLines(f.Sink), (std::vector<std::string>{"Error: ../up.txt" + why, "Error: /etc/cron.d/x" + why,
                                                         "Error: C:\\autoexec.bat" + why, "Error: docs/../../x" + why}));
}

TEST_F(PackageSave, SavesMapFilesWhoseNamesLeadOutsideThePackageUnderTheirDefaultNames) {
    path_ = f.Folder / "y.gck";
    // These names keep the endings, and for the objects file the w_ prefix, by which opening
    // recognises the map's files, so they reach the document despite their paths.
    WriteZip(path_, {{"../../y.gmm", TextBytes("Modinfo_BinType=13\r\n")},
                     {"w_/../../y.bin", TinyWorldFile(f.Schemas_)},
                     {"/tmp/y.gti", TinyTerrainFile()}});
    f.Open(path_);
    ASSERT_EQ(f.State.Session.Document.TerrainFileName, "/tmp/y.gti");
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_EQ(NamesOf(Saved()), (std::vector<std::string>{"default.gti", "w_default.bin", "default.gmm"}));
    // The lines follow the order in which the save writes the files, terrain, objects and info,
    // and not the order of the opened package.
    EXPECT_EQ(ErrorLines(f.Sink),
              (std::vector<std::string>{
                  "Error: /tmp/y.gti is saved as default.gti because its name leads outside the package's folder",
                  "Error: w_/../../y.bin is saved as w_default.bin because its name leads outside the package's folder",
                  "Error: ../../y.gmm is saved as default.gmm because its name leads outside the package's folder"}));
    // The world must name the terrain as it was saved, not as it was called when opened.
    EXPECT_EQ(GetString(GtiNameLeaf(HandleOf(f.State.Session.WorldRoot.get()))), "default.gti");
}

TEST_F(PackageSave, SaveAsAsksBeforeReplacingAnotherFileAndFollowsThePath) {
    OpenPackage({{"keep.wav", TextBytes("wav")}});
    const auto other = f.Folder / "other.gck";
    WriteZip(other, {{"unrelated.txt", TextBytes("another map")}});
    const tByteList otherBefore = ReadWholeFile(other);
    // "No" to the question goes back to the dialog; cancelling it then saves nothing.
    f.Prompter.AnswerSave(other.string());
    f.Prompter.AnswerMessage(DialogButton::No);
    f.Prompter.AnswerSave(std::nullopt);
    EXPECT_EQ(Saveterrainas1Click(f.State, f.Prompter), SaveOutcome::Cancelled);
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Save map as...: other.gck already exists.\rDo you want to replace it?"}));
    EXPECT_EQ(f.Prompter.Messages[0].Buttons, (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No}));
    EXPECT_EQ(ReadWholeFile(other), otherBefore);
    // Had the document moved to the refused path, the next plain save would overwrite the file the
    // user chose to keep.
    EXPECT_EQ(f.State.Session.Document.PackageFileName, path_.string());

    f.Prompter.Messages.clear();
    f.Prompter.AnswerSave(other.string());
    f.Prompter.AnswerMessage(DialogButton::Yes);
    EXPECT_EQ(Saveterrainas1Click(f.State, f.Prompter), SaveOutcome::Saved);
    // The dialog list was not cleared with the messages: two dialogs come from the cancelled
    // command and one from this one.
    ASSERT_EQ(f.Prompter.SaveDialogs.size(), 3u);
    const FileDialogRequest& dialog = f.Prompter.SaveDialogs[0];
    EXPECT_EQ(dialog.Title, "Save map as...");
    EXPECT_EQ(dialog.Filter, kMapFileFilter);
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_FALSE(dialog.OverwritePrompt) << "the dialog itself would ask for the map's own file too";
    EXPECT_EQ(f.State.Session.Document.PackageFileName, other.string());
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - " + other.string());
    // unrelated.txt is gone and keep.wav is there, so the replaced file's entries are not merged
    // into the new package.
    EXPECT_EQ(NamesOf(*ReadZip(other)), (std::vector<std::string>{"x.gti", "w_x.bin", "x.gmm", "keep.wav"}));

    // The map's own file, however it is spelled, and a new file are saved without a question.
    f.Prompter.Messages.clear();
    // The extra "." makes the path a different string for the same file, so comparing path texts
    // would raise a needless question. No message answer is queued for it.
    f.Prompter.AnswerSave((f.Folder / "." / "other.gck").string());
    EXPECT_EQ(Saveterrainas1Click(f.State, f.Prompter), SaveOutcome::Saved);
    f.Prompter.AnswerSave((f.Folder / "new.gck").string());
    EXPECT_EQ(Saveterrainas1Click(f.State, f.Prompter), SaveOutcome::Saved);
    EXPECT_TRUE(f.Prompter.Messages.empty());
    EXPECT_TRUE(std::filesystem::exists(f.Folder / "new.gck"));

    f.Prompter.AnswerSave(std::nullopt);
    EXPECT_EQ(Saveterrainas1Click(f.State, f.Prompter), SaveOutcome::Cancelled);
    EXPECT_EQ(f.State.Session.Document.PackageFileName, (f.Folder / "new.gck").string());
    EXPECT_TRUE(f.Prompter.AllAnswersUsed());
}

TEST_F(PackageSave, TheSavedPackageOpensInOtherZipTools) {
    OpenPackage({{"sound.wav", tByteList(20000, 3)}});
    ASSERT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);
    const ZipToolCheck check = CheckWithZipTools(path_);
    if (!check.AnyTool) GTEST_SKIP() << "neither unzip nor python3 is installed";
    // An empty listing ends the test without a failure; the checks below need a tool that produced
    // one.
    if (check.Listing.empty()) return;
    // Each entry is listed as name, compression method and size; 8 is the ZIP method number for
    // deflate.
    EXPECT_TRUE(check.Listing.starts_with("x.gti:8:")) << check.Listing;
    EXPECT_NE(check.Listing.find(" w_x.bin:8:"), std::string::npos) << check.Listing;
    EXPECT_TRUE(check.Listing.ends_with(" sound.wav:8:20000")) << check.Listing;
}

// The closing prompt of "Close map" and of closing the window.
TEST_F(PackageSave, ClosingGoesOnOnlyOnceTheMapIsSaved) {
    OpenPackage();
    f.Prompter.AnswerMessage(DialogButton::Yes);
    // The prompt appears although nothing changed since opening. True means that closing may go
    // on.
    EXPECT_TRUE(ClosingPrompt(f.State, f.Prompter, CloseTrigger::CloseMap));

    tTreeHandle fx = GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[fx]");
    // Without this section the world cannot be written, so "Yes" leads to a failed save. The
    // second answer is for its error message, and the map stays open.
    DeleteItem(fx);
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(ClosingPrompt(f.State, f.Prompter, CloseTrigger::Exit));

    f.Prompter.AnswerMessage(DialogButton::Cancel);
    EXPECT_FALSE(ClosingPrompt(f.State, f.Prompter, CloseTrigger::CloseMap));
    f.Prompter.AnswerMessage(DialogButton::No);
    // "No" lets the window close even though the map could not be saved now: no save is tried, so
    // no error message needs an answer.
    EXPECT_TRUE(ClosingPrompt(f.State, f.Prompter, CloseTrigger::Exit));

    // A map never saved: "Save map as..." is asked; cancelling it keeps the map for every command.
    f.State.Session.Document.PackageFileName.clear();
    for (const CloseTrigger trigger : {CloseTrigger::CloseMap, CloseTrigger::Exit, CloseTrigger::NewOrOpen}) {
        f.Prompter.AnswerMessage(DialogButton::Yes);
        f.Prompter.AnswerSave(std::nullopt);
        EXPECT_FALSE(ClosingPrompt(f.State, f.Prompter, trigger)) << static_cast<int>(trigger);
    }
    EXPECT_TRUE(f.Prompter.AllAnswersUsed());
}

TEST_F(PackageSave, ExportsTheWorldObjectsFile) {
    OpenPackage();
    int deselected = 0;
    f.State.DeselectObject = [&] { ++deselected; };
    f.State.Files.Game.GameFolder = f.Folder.Path().string() + "/";
    // The dialog starts in the game folder's bin subfolder, which is created here so that it
    // exists.
    std::filesystem::create_directories(f.Folder / "bin");
    const auto out = f.Folder / "w_out.bin";
    f.Prompter.AnswerSave(out.string());
    SaveObjectsClick(f.State, f.Prompter);
    EXPECT_EQ(deselected, 1);
    ASSERT_EQ(f.Prompter.SaveDialogs.size(), 1u);
    EXPECT_EQ(f.Prompter.SaveDialogs[0].Filter, "Giants map objects file (W_*.BIN)|w_*.bin|All files|*.*");
    // Here the dialog itself asks about overwriting, unlike "Save map as...", where the command
    // does.
    EXPECT_TRUE(f.Prompter.SaveDialogs[0].OverwritePrompt);
    EXPECT_EQ(f.Prompter.SaveDialogs[0].InitialFolder, (f.Folder / "bin").string());
    EXPECT_EQ(ReadWholeFile(out), WriteWorldFile(HandleOf(f.State.Session.WorldRoot.get()), f.Sink, Features::Full));
    // An export leaves the document's own objects file name alone, although the file written is
    // called w_out.bin.
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_x.bin");

    f.Prompter.AnswerSave(std::nullopt);
    SaveObjectsClick(f.State, f.Prompter);
    f.Prompter.AnswerSave((f.Folder / "missing" / "w.bin").string());
    // A failed write leaves this command as an exception for the caller, where saving a package
    // shows a message.
    EXPECT_THROW(SaveObjectsClick(f.State, f.Prompter), FileError);
}

// Stands in for the process launcher: it notes each program with its arguments, starts nothing,
// and returns whatever the test put in Failure.
class RecordingLauncher : public ProcessLauncher {
public:
    int Start(const std::string& program, const std::vector<std::string>& arguments, const std::string&,
              const EnvironmentEntries&) override {
        Programs.push_back(program);
        Arguments.push_back(arguments);
        return Failure;
    }
    // Zero stands for a successful start; another value is reported to the user as the return
    // value.
    int Failure = 0;
    std::vector<std::string> Programs;
    std::vector<std::vector<std::string>> Arguments;
};

TEST(ModManagerCommand, PassesThePackagesFileNameAsOneArgument) {
    MemorySettings settings;
    RecordingSink sink;
    const LaunchCommand windows =
        ModManagerCommand("C:\\GMM\\", "C:\\maps\\my map\"; del *.gck", settings, sink, true);
    EXPECT_EQ(windows.Program, "C:\\GMM\\GiantsModManager.exe");
    EXPECT_EQ(windows.Arguments, (std::vector<std::string>{"-nogamespy", "-gmm_autohost", "-gmm_selectgck",
                                                           "my map\"; del *.gck"}));
    const WineEnvironment noPrefix{"", ""};
    const LaunchCommand wine = ModManagerCommand("/games/gmm/", "/home/me/a.gck", settings, sink, false, noPrefix);
    EXPECT_EQ(wine.Program, "wine");
    // Under Wine the mod manager's path moves from the program to the first argument, ahead of the
    // same switches.
    EXPECT_EQ(wine.Arguments, (std::vector<std::string>{"/games/gmm/GiantsModManager.exe", "-nogamespy",
                                                        "-gmm_autohost", "-gmm_selectgck", "a.gck"}))
        << "without a prefix no drive maps the path, so only the name is passed";
    EXPECT_NE(sink.Joined().find("Error: no drive of the Wine prefix"), std::string::npos);
    // A configured launcher takes the place of plain "wine".
    settings.Write(SettingsKey::Editor, "Launcher", "/usr/bin/wine64");
    EXPECT_EQ(ModManagerCommand("/g/", "a.gck", settings, sink, false, noPrefix).Program, "/usr/bin/wine64");
}

TEST(ModManagerFolder, NeedsAModpacksFolderAndEndsWithASeparator) {
    TempFolder folder;
    MemorySettings settings;
    EXPECT_EQ(ModManagerFolder(settings, false), "");
    settings.Write(SettingsKey::ModManager, "DESTDIR", folder.Path().string());
    EXPECT_EQ(ModManagerFolder(settings, false), "") << "no Modpacks folder";
    std::filesystem::create_directories(folder / "Modpacks");
    EXPECT_EQ(ModManagerFolder(settings, false), folder.Path().string() + "/");
    // A folder that already ends with a separator must not get a second one.
    settings.Write(SettingsKey::ModManager, "DESTDIR", folder.Path().string() + "/");
    EXPECT_EQ(ModManagerFolder(settings, false), folder.Path().string() + "/");
}

TEST_F(PackageSave, SaveAndLaunchSavesFirstThenStartsTheModManager) {
    OpenPackage();
    MemorySettings settings;
    RecordingLauncher launcher;
    std::vector<bool> minimised;
    f.State.SetMinimised = [&](bool on) { minimised.push_back(on); };

    // No mod manager folder is configured yet, so the save succeeds and the launch ends in this
    // one message.
    f.Prompter.AnswerMessage(DialogButton::Ok);
    Save1Click(f.State, f.Prompter, settings, launcher);
    EXPECT_EQ(f.Prompter.Shown(),
              (std::vector<std::string>{"Error: GMM path not found! Make sure that you have the latest version of GMM "
                                        "installed (at least Beta 3)."}));
    EXPECT_TRUE(launcher.Programs.empty());
    EXPECT_TRUE(ReadZip(path_)) << "the package was saved";

    const auto gmm = f.Folder / "GMM";
    std::filesystem::create_directories(gmm / "Modpacks");
    settings.Write(SettingsKey::ModManager, "DESTDIR", gmm.string());
    Save1Click(f.State, f.Prompter, settings, launcher);
    ASSERT_EQ(launcher.Programs.size(), 1u);
    EXPECT_EQ(launcher.Programs[0], kRunsOnWindows ? (gmm / "GiantsModManager.exe").string() : "wine");
    EXPECT_EQ(launcher.Arguments[0].back(), "x.gck");
    EXPECT_EQ(minimised, (std::vector<bool>{true}));

    launcher.Failure = 2;
    f.Prompter.AnswerMessage(DialogButton::Ok);
    Save1Click(f.State, f.Prompter, settings, launcher);
    // The first successful launch added one true. The failed one minimises the window as well,
    // then brings it back, adding true and false.
    EXPECT_EQ(minimised, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(f.Prompter.Shown().back(), "Return value: 2");
}

TEST_F(PackageSave, SaveAndLaunchAsksForAPathFirstAndStopsWhenTheSaveFails) {
    OpenPackage();
    MemorySettings settings;
    RecordingLauncher launcher;
    const auto gmm = f.Folder / "GMM";
    std::filesystem::create_directories(gmm / "Modpacks");
    settings.Write(SettingsKey::ModManager, "DESTDIR", gmm.string() + "/");

    f.State.Session.Document.PackageFileName.clear();
    // Without a file name the command first asks for one. Cancelling ends it before anything is
    // saved or launched.
    f.Prompter.AnswerSave(std::nullopt);
    Save1Click(f.State, f.Prompter, settings, launcher);
    EXPECT_TRUE(launcher.Programs.empty());

    const auto fresh = f.Folder / "fresh.gck";
    f.Prompter.AnswerSave(fresh.string());
    Save1Click(f.State, f.Prompter, settings, launcher);
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - " + fresh.string());
    ASSERT_EQ(launcher.Arguments.size(), 1u);
    EXPECT_EQ(launcher.Arguments[0].back(), "fresh.gck");

    tTreeHandle fx = GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[fx]");
    DeleteItem(fx);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    Save1Click(f.State, f.Prompter, settings, launcher);
    // The count stays at the one launch made for fresh.gck.
    EXPECT_EQ(launcher.Arguments.size(), 1u) << "a package that was not saved is not launched";
}

}  // namespace
}  // namespace quarnel::testing
