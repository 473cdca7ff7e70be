/*
 * Runs the open command on packages written to a temporary folder and checks the document, world
 * tree, terrain grid, message boxes and console lines it leaves. A test builds its entries,
 * damages the archive bytes where the case needs it, queues the prompter's answers in the order
 * the boxes will come, and then opens. Boxes are recorded by the prompter and console lines by the
 * sink, so the two are checked apart. Where one fixture opens several packages in a row, IsOpen is
 * cleared in between, or the closing prompt would take an answer meant for another box.
 */
#include "core/editor/package_open.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "core/editor/package_save.h"
#include "core/package/empty_world.h"
#include "core/worldfile/bin_w_read.h"
#include "core/terrain/gti_file.h"
#include "package_fixture.h"

namespace quarnel::testing {
namespace {

// These texts are compared whole with what Shown() returns, so a changed word or a lost \r fails
// the tests.
constexpr const char* kNotAZip =
    "Error: This is not a valid map file.\r\rIf you want to open maps created with previous versions create\ra new "
    "map instead and import bin and gti file manually";
// When an objects entry is present but fails, this box comes second, after the one that names the
// failure.
constexpr const char* kNoObjects =
    "Error: Mod pack does not contain a valid objects file. That may be okay for certain maps but it's not for "
    "Quarnel.\rPlease import the appropriate map file manually.";
// Expected both for a package without a terrain entry and for a terrain that cannot be unpacked or
// decoded.
constexpr const char* kNoTerrain =
    "Error: Mod pack does not contain a valid terrain file. That may be okay for certain maps but it's not for "
    "Quarnel.\rPlease import the appropriate terrain manually.";

// Flips bytes in the data of the archive's first entry, so that it no longer extracts.
void DamageFirstEntry(tByteList& zip, std::size_t nameLength) {
    // A local header has 30 fixed bytes followed by the name, so without an extra field the data
    // starts at 30 + nameLength: for "bad.wav" bytes 37 to 42 are changed. XOR with a value other
    // than zero alters every one of them and keeps the archive's length, so the directory still
    // points to the right places. The first entry needs at least six packed bytes.
    for (std::size_t i = 30 + nameLength; i < 30 + nameLength + 6; ++i) zip[i] ^= 0x5A;
}

// Google Test makes a new object for each test, so the folder, editor state and queued answers are
// not shared between tests.
class PackageOpen : public ::testing::Test {
protected:
    std::filesystem::path Package(const std::vector<Entry>& entries, const std::string& name = "map.gck") {
        const auto path = f.Folder / name;
        WriteZip(path, entries);
        return path;
    }
    // The name given here is the one inside the world file; it need not match the package's
    // terrain entry.
    tByteList World(const std::string& gti = "tiny.gti") { return TinyWorldFile(f.Schemas_, gti); }

    PackageFixture f;
};

// One entry of each kind, and two whose names end in .bin: w_canyon.bin becomes the objects file,
// while maps/w_other.bin, whose full name does not begin with "w_", is kept as an extra.
TEST_F(PackageOpen, SortsEveryEntryIntoItsSlotAndReadsTheMap) {
    const tByteList wav = TextBytes("RIFF sound");
    const tByteList extra = TextBytes("anything");
    const auto path = Package({{"canyon.gmm", TextBytes("Modinfo_BinName=w_canyon.bin\r\nModinfo_BinType=13\r\n")},
                               {"w_canyon.bin", World()},
                               {"canyon.abx", TextBytes("boxes")},
                               {"canyon.gti", TinyTerrainFile(4, 5)},
                               {"sound.wav", wav},
                               {"maps/w_other.bin", extra}});
    // With this on, the sink also records the list of files; the tests that leave it alone expect
    // only error lines.
    f.Sink.ShowNonErrorMessages = true;
    f.Prompter.AnswerOpen(path.string());
    const OpenOutcome outcome = Open1Click(f.State, f.Prompter);

    EXPECT_TRUE(outcome.Opened);
    EXPECT_TRUE(outcome.ObjectsLoaded);
    EXPECT_TRUE(outcome.TerrainLoaded);
    // The streamed part is evaluated only on failure, when there is a message for front() to
    // return.
    EXPECT_TRUE(f.Prompter.Messages.empty()) << f.Prompter.Shown().front();
    ASSERT_EQ(f.Prompter.OpenDialogs.size(), 1u);
    EXPECT_EQ(f.Prompter.OpenDialogs[0].Title, "Open a map...");
    EXPECT_EQ(f.Prompter.OpenDialogs[0].Filter,
              "Quarnel/GMM map file (*.GCK)|*.gck|Old style map file (*.ZIP)|*.zip|All files (*.*)|*.*");
    EXPECT_EQ(f.Prompter.OpenDialogs[0].FilterIndex, 1);

    const tMapDocument& document = f.State.Session.Document;
    EXPECT_TRUE(document.IsOpen);
    EXPECT_EQ(document.PackageFileName, path.string());
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - " + path.string());
    EXPECT_EQ(document.InfoFileName, "canyon.gmm");
    EXPECT_EQ(document.ObjectsFileName, "w_canyon.bin");
    EXPECT_EQ(document.TerrainFileName, "canyon.gti");
    EXPECT_EQ(document.MapType, 13);
    // Names and data are parallel lists in archive order; the .abx entry appears in neither.
    EXPECT_EQ(document.ExtraFileNames, (std::vector<std::string>{"sound.wav", "maps/w_other.bin"}));
    EXPECT_EQ(document.ExtraFileData, (std::vector<tByteList>{wav, extra}));
    EXPECT_TRUE(f.State.ObjectsLoaded);
    const tTreeHandle root = HandleOf(f.State.Session.WorldRoot.get());
    // The tree keeps the terrain name from the world file, while the document took "canyon.gti"
    // from the entry.
    EXPECT_EQ(GetString(GetLeaf(GetNode(root, "[FileStart]"), "GtiName")), "tiny.gti");
    EXPECT_EQ(CountNodes(GetNode(root, "<Objects>")), 1);
    EXPECT_EQ(f.State.Session.Terrain.SizeX, 4);
    EXPECT_EQ(f.State.Session.Terrain.Heights[0], 5);

    EXPECT_EQ(f.Sink.Messages, (std::vector<std::string>{
                                   "0", "0", "This map contains the following files:",
                                   "0", "canyon.gmm   ...info file",
                                   "0", "w_canyon.bin   ...map objects file",
                                   "0", "canyon.abx   ...bounding boxes... ignored",
                                   "0", "canyon.gti   ...terrain file",
                                   "0", "sound.wav   ...no loader found, loading into buffer",
                                   "0", "maps/w_other.bin   ...no loader found, loading into buffer",
                                   "Decoding GMM file...",
                                   "0",
                               }));
}

// The first entry of a kind wins. Later ones are named on the console and do not become extras
// either. The two worlds carry different terrain names, so the tree tells which was read, and
// MapType stays 0 instead of the 5 in the later file. That file is called just "gmm", which shows
// that a name without a dot counts as an information file too.
TEST_F(PackageOpen, ASecondFileForATakenSlotIsReportedAndNotKept) {
    const auto path = Package({{"a.gmm", TextBytes("Modinfo_BinType=0")},
                               {"w_first.bin", World("first.gti")},
                               {"w_second.bin", World("second.gti")},
                               {"a.gti", TinyTerrainFile()},
                               {"b.gti", TinyTerrainFile()},
                               {"gmm", TextBytes("Modinfo_BinType=5")}});
    f.Open(path);
    EXPECT_EQ(f.Sink.Messages,
              (std::vector<std::string>{"Error: can't loadw_second.binbecause slot is in use",
                                        "Error: can't loadb.gtibecause slot is in use",
                                        "Error: can't loadgmmbecause slot is in use"}));
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_first.bin");
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "a.gti");
    EXPECT_EQ(f.State.Session.Document.MapType, 0);
    EXPECT_TRUE(f.State.Session.Document.ExtraFileNames.empty());
    EXPECT_EQ(GetString(GetLeaf(GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[FileStart]"), "GtiName")), "first.gti");
}

// The answers are used in order: the path, Yes to the conversion, Ok for the missing objects. An
// empty a.gmm is enough to count as the information file, so no map type is asked for. From the
// rename on, document and caption use the new path.
TEST_F(PackageOpen, ConvertsAnOldZipPackageByRenamingIt) {
    const auto zip = Package({{"a.gmm", {}}, {"a.gti", TinyTerrainFile()}}, "old.zip");
    f.Prompter.AnswerOpen(zip.string());
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Prompter.AnswerMessage(DialogButton::Ok);  // no objects file
    Open1Click(f.State, f.Prompter);
    const std::string gck = (f.Folder / "old.gck").string();
    EXPECT_EQ(f.Prompter.Shown().front(), "Question: This map format is no longer supported. Convert?");
    EXPECT_FALSE(std::filesystem::exists(zip));
    EXPECT_TRUE(std::filesystem::exists(gck));
    EXPECT_EQ(f.State.Session.Document.PackageFileName, gck);
    EXPECT_EQ(f.State.Caption, "Quarnel 5.4 - " + gck);
}

TEST_F(PackageOpen, EndsWhenTheConversionIsDeclinedOrTheRenameFails) {
    // The upper-case ending checks that the old format is recognised whatever the case of its
    // letters.
    const auto zip = Package({{"a.gti", TinyTerrainFile()}}, "old.ZIP");
    f.Prompter.AnswerOpen(zip.string());
    f.Prompter.AnswerMessage(DialogButton::No);
    Open1Click(f.State, f.Prompter);
    EXPECT_TRUE(std::filesystem::exists(zip));
    EXPECT_FALSE(f.State.Session.Document.IsOpen);

    // A package of the new name is never replaced by the conversion.
    const tByteList existing = TextBytes("an existing package");
    WriteWholeFile(f.Folder / "old.gck", existing);
    f.Prompter.AnswerOpen(zip.string());
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    Open1Click(f.State, f.Prompter);
    // The number is taken from std::errc because its value depends on the platform.
    EXPECT_EQ(f.Prompter.Shown().back(),
              "Error: Could not rename file. Error code: " + std::to_string(static_cast<int>(std::errc::file_exists)));
    EXPECT_EQ(ReadWholeFile(f.Folder / "old.gck"), existing);
    EXPECT_TRUE(std::filesystem::exists(zip));
    EXPECT_FALSE(f.State.Session.Document.IsOpen);
}

// Nothing gets opened here, so the three attempts can follow each other without a closing prompt.
// A missing file has its own message; plain text and a file of zero bytes share the other one.
TEST_F(PackageOpen, RefusesAMissingFileAndOneThatIsNoZipArchive) {
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(f.Folder / "missing.gck");
    WriteWholeFile(f.Folder / "text.gck", TextBytes("not a zip archive at all"));
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(f.Folder / "text.gck");
    WriteWholeFile(f.Folder / "empty.gck", {});
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(f.Folder / "empty.gck");
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Map does not exist.", kNotAZip, kNotAZip}));
    EXPECT_FALSE(f.State.Session.Document.IsOpen);
    EXPECT_EQ(f.State.Caption, kStartCaption);
}

TEST_F(PackageOpen, OffersAnExternalInformationFileBesideThePackage) {
    const auto path = Package({{"w_a.bin", World()}, {"a.gti", TinyTerrainFile()}});
    // The external file is found by the package's base name: map.gck leads to map.gmm. Its lines
    // end in a bare \n, unlike the \r\n used in the first test, and Modinfo_Shareable stands
    // without a value, which is enough to set the flag.
    WriteWholeFile(f.Folder / "map.gmm", TextBytes("Modinfo_BinType=49\nModinfo_Shareable"));
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Open(path);
    EXPECT_EQ(f.Prompter.Shown(),
              (std::vector<std::string>{"Error: No GMM file found in GCK file.\rHowever there's an external gmm "
                                        "file.\rIs it okay to load that one?"}));
    // The document does not take over the name "map.gmm"; the file's contents are used under the
    // default name.
    EXPECT_EQ(f.State.Session.Document.InfoFileName, "default.gmm");
    EXPECT_EQ(f.State.Session.Document.MapType, 49);
    EXPECT_TRUE(f.State.Session.Document.Shareable);
}

// Five answers are used in turn: No to the external file, Ok to the missing-information box, a
// names dialog that returns false, Ok to the demand for a type, and a second dialog that confirms.
// A dialog left without confirming thus leads back to itself, not to the end of the open.
TEST_F(PackageOpen, WithoutInformationAsksForTheMapNamesUntilConfirmed) {
    const auto path = Package({{"w_a.bin", World()}, {"a.gti", TinyTerrainFile()}});
    WriteWholeFile(f.Folder / "map.gmm", TextBytes("Modinfo_BinType=49"));
    f.Prompter.AnswerMessage(DialogButton::No);  // the external file
    f.Prompter.AnswerMessage(DialogButton::Ok);  // no GMM file
    f.Prompter.AnswerMapNames([](MapNamesModel&) { return false; });
    f.Prompter.AnswerMessage(DialogButton::Ok);  // must select a type
    f.Prompter.AnswerMapNames(f.ConfirmNames("a", MapTypeChoice::MeccVsMecc));
    f.Open(path);
    const auto shown = f.Prompter.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "Error: No GMM file found. Please select a map type.");
    EXPECT_EQ(shown[2], "Error: You must select a map type!");
    EXPECT_EQ(f.Prompter.MapNamesShown, 2);
    EXPECT_EQ(f.State.Session.Document.InfoFileName, "default.gmm");
    // 13 comes from the choice made in the dialog; 49 would mean that the declined external file
    // was read after all.
    EXPECT_EQ(f.State.Session.Document.MapType, 13);
    // The objects are read from the package's entry; the name the dialog built is the one saved next.
    EXPECT_TRUE(f.State.ObjectsLoaded);
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_M_Mecc_a.bin");
    EXPECT_TRUE(f.Prompter.AllAnswersUsed());
}

// The information file and the extra are recognised, but neither makes a map. The empty extras
// list shows that what had been collected is thrown away with the package.
TEST_F(PackageOpen, APackageWithoutTerrainAndObjectsIsClosedAgain) {
    const auto path = Package({{"a.gmm", TextBytes("Modinfo_BinType=0")}, {"readme.txt", TextBytes("hi")}});
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(path);
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Modpack does not contain a map."}));
    EXPECT_FALSE(f.State.Session.Document.IsOpen);
    EXPECT_TRUE(f.State.Session.Document.ExtraFileNames.empty());
    EXPECT_EQ(f.State.Caption, kStartCaption);
}

TEST_F(PackageOpen, ReportsObjectsThatCannotBeExtractedOrRead) {
    const tByteList world = World();
    // w_a.bin has to come first, since the helper damages the first entry; 7 is the length of its
    // name.
    const std::vector<ZipEntryData> entries = {{"w_a.bin", world}, {"a.gmm", {}}};
    tByteList damaged = BuildZip(entries);
    DamageFirstEntry(damaged, 7);
    WriteWholeFile(f.Folder / "damaged.gck", damaged);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(f.Folder / "damaged.gck");
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Reading wbin file failed.", kNoObjects, kNoTerrain}));
    // The map stays open although neither objects nor terrain could be loaded, unlike a package
    // that has no entry for either.
    EXPECT_TRUE(f.State.Session.Document.IsOpen);
    EXPECT_TRUE(f.State.Session.Document.ObjectsFileName.empty());

    f.State.Session.Document.IsOpen = false;  // no closing prompt
    f.Prompter.Messages.clear();
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    // This entry unpacks without trouble and fails only when read as a world, hence the other
    // first message. The good terrain leaves two boxes instead of three.
    f.Open(Package({{"w_a.bin", TextBytes("too short")}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}}));
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: Loading objects failed!", kNoObjects}));
    EXPECT_FALSE(f.State.ObjectsLoaded);
    EXPECT_TRUE(f.State.Session.Document.ObjectsFileName.empty());
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "a.gti");
}

// Two extras fail for different reasons and one survives. Each loss costs a console line, not a
// box, so no answers are queued, and the map opens with its objects and terrain.
TEST_F(PackageOpen, ReportsEachExtraEntryThatCannotBeUnpackedAndDropsIt) {
    // Data that does not pack, so that the package may claim more than a gibibyte for one entry.
    tByteList noise(1200000);
    std::uint32_t seed = 1;
    // The fixed seed gives the same bytes on every run. The unsigned arithmetic wraps, and the top
    // byte is taken because the low bits of such a generator repeat after short periods.
    for (auto& byte : noise) byte = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    const tByteList bad(2000, 'w'), huge(3000, 'h'), world = World(), terrain = TinyTerrainFile();
    // The order matters: bad.wav must be first for DamageFirstEntry, and huge.wav must have index
    // 1 for ClaimUnpackedSize. Deflate reaches about 1032 to 1 at best, so the 1200000 bytes of
    // noise leave room for a total claim above 0x40000001.
    const std::vector<ZipEntryData> entries = {{"bad.wav", bad},     {"huge.wav", huge}, {"w_a.bin", world},
                                               {"a.gti", terrain},   {"a.gmm", {}},      {"noise.bin", noise}};
    tByteList zip = BuildZip(entries);
    DamageFirstEntry(zip, 7);
    // 0x40000001 is 1073741825, one more than the limit that the second message names.
    ClaimUnpackedSize(zip, 1, 0x40000001);
    WriteWholeFile(f.Folder / "lossy.gck", zip);
    f.Open(f.Folder / "lossy.gck");
    ASSERT_TRUE(f.State.Session.Document.IsOpen);
    EXPECT_EQ(f.State.Session.Document.ExtraFileNames, std::vector<std::string>{"noise.bin"});
    ASSERT_EQ(f.Sink.Messages.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason in the brackets open.
    EXPECT_EQ(f.Sink.Messages[0].rfind("Error: bad.wav was dropped because it cannot be unpacked (", 0), 0u)
        << f.Sink.Messages[0];
    EXPECT_EQ(f.Sink.Messages[1], "Error: huge.wav was dropped because it unpacks to more than 1073741824 bytes");
}

TEST_F(PackageOpen, RefusesAPackageWhoseEntriesClaimMoreThanItCanHold) {
    const tByteList world = World();
    std::vector<ZipEntryData> entries = {{"w_a.bin", world}, {"a.gmm", {}}};
    const tByteList filler(100, 'f');
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) entries.push_back({name, filler});
    tByteList zip = BuildZip(entries);
    // Indexes 2 to 5 are the four .wav entries. Each claims 1073741823 bytes, just under the limit
    // for a single entry, so only the sum can be the ground for refusal.
    for (std::size_t i = 2; i < 6; ++i) ClaimUnpackedSize(zip, i, 0x3FFFFFFF);
    WriteWholeFile(f.Folder / "claims.gck", zip);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(f.Folder / "claims.gck");
    // The sum needs 64 bits: 4 * 0x3FFFFFFF is 4294967292, and with the world's size added it no
    // longer fits in 32. The empty a.gmm adds nothing.
    const std::uint64_t claimed = std::uint64_t{4} * 0x3FFFFFFF + world.size();
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{"Error: This is not a valid map file.\r\rIts " +
                                                              std::to_string(zip.size()) + " bytes claim to unpack to " +
                                                              std::to_string(claimed) + " bytes."}));
    EXPECT_FALSE(f.State.Session.Document.IsOpen);
    EXPECT_TRUE(f.State.Session.Document.ExtraFileNames.empty());
}

TEST_F(PackageOpen, AMapWhoseObjectsFileIsZeroedOrCutShortStillSaves) {
    const tByteList whole = World();
    std::vector<tByteList> damaged = {tByteList(whole.size(), 0)};
    // Besides the zeroed copy, every shorter prefix is tried, from no bytes to one less than the
    // whole, so a cut falls at each possible place in the format.
    for (std::size_t length = 0; length < whole.size(); ++length) damaged.emplace_back(whole.begin(), whole.begin() + length);
    const tByteList terrain = TinyTerrainFile();
    for (const tByteList& objects : damaged) {
        f.State.Session.Document.IsOpen = false;  // no closing prompt
        f.Prompter.Messages.clear();
        // The console is emptied each round; otherwise an error from an earlier length would
        // satisfy the search below.
        f.Sink.Messages.clear();
        const auto path = Package({{"w_a.bin", objects}, {"a.gmm", {}}, {"a.gti", terrain}});
        // A refused header costs the two boxes of a map without objects.
        for (int i = 0; i < 2; ++i) f.Prompter.AnswerMessage(DialogButton::Ok);
        f.Open(path);
        ASSERT_TRUE(f.State.Session.Document.IsOpen) << objects.size();
        // An empty name is the sign that the objects were refused. It decides both the number of
        // boxes and the entry name to look for after saving.
        const bool refused = f.State.Session.Document.ObjectsFileName.empty();
        EXPECT_EQ(f.Prompter.Messages.size(), refused ? 2u : 0u) << objects.size();
        while (!f.Prompter.AllAnswersUsed()) f.Prompter.ShowMessage({});  // use up the answers not needed
        // Using up the spare answers recorded messages of its own; they must go so that a failed
        // save shows its own box first.
        f.Prompter.Messages.clear();

        ASSERT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved) << objects.size() << " bytes: " << f.Prompter.Shown().front();
        // The reader reports what it could not read, CompleteWorld what it made.
        const auto error = std::find_if(f.Sink.Messages.begin(), f.Sink.Messages.end(),
                                        [](const std::string& line) { return line.starts_with("Error: "); });
        EXPECT_NE(error, f.Sink.Messages.end()) << objects.size() << " bytes: the console says nothing";
        ZipReader saved = ZipReader::OpenFile(path);
        NullSink sink;
        tTree reread;
        // A refused objects file is saved under the default name, a partly read one under its old
        // name. Reading the entry again shows that the save wrote a complete world.
        EXPECT_TRUE(ReadWorldFile(*saved.Extract(refused ? "w_default.bin" : "w_a.bin"), f.Schemas_.WorldDTD, sink, reread));
    }
}

TEST_F(PackageOpen, ConsoleNamesWhatAPartialReadLackedAndAFailedReadGetsTheNewMapsSections) {
    tByteList partial = World();
    // The "fx" section (fifth in the header's table) placed at the end of the data: it has no value.
    const auto end = static_cast<std::uint32_t>(partial.size());
    // With four bytes for each position, the fifth in a table that begins at 4 lies at 4 + 4 * 4 =
    // 20. It is written low byte first.
    for (int b = 0; b < 4; ++b) partial[20 + b] = static_cast<std::uint8_t>(end >> (8 * b));
    f.Open(Package({{"w_a.bin", partial}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}}));
    ASSERT_TRUE(f.State.ObjectsLoaded);
    const auto lacks = std::find_if(f.Sink.Messages.begin(), f.Sink.Messages.end(),
                                    [](const std::string& line) { return line.starts_with("Error: the map objects file lacks "); });
    ASSERT_NE(lacks, f.Sink.Messages.end());
    EXPECT_EQ(*lacks, "Error: the map objects file lacks [fx] p0; made as for a new map");
    // The section made during the open is enough for the save to go through.
    EXPECT_EQ(Savemap1Click(f.State, f.Prompter), SaveOutcome::Saved);

    f.State.Session.Document.IsOpen = false;
    f.Sink.Messages.clear();
    // The refused world brings two boxes, one for the failed load and one for the missing objects
    // file.
    for (int i = 0; i < 2; ++i) f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(Package({{"w_a.bin", TextBytes("short")}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}}));
    EXPECT_FALSE(f.State.ObjectsLoaded);
    // A world that could not be read at all gives one line, not a line for each section it lacks.
    EXPECT_EQ(f.Sink.Messages,
              std::vector<std::string>{"Error: the map objects file could not be read; the map has the empty sections of a new map"});
    // CompleteWorld returns what it had to add, so an empty result means that the open had already
    // filled the tree.
    EXPECT_TRUE(CompleteWorld(HandleOf(f.State.Session.WorldRoot.get())).empty()) << "nothing is missing any more";
}

TEST_F(PackageOpen, ABadTerrainGivesABlankGrid) {
    // The odd size makes sure that the 64 x 64 grid found afterwards comes from this open and is
    // not the start-up terrain.
    f.State.Session.Terrain.SetSize(3, 3);
    f.Prompter.AnswerMessage(DialogButton::Ok);
    f.Open(Package({{"w_a.bin", World()}, {"a.gmm", {}}, {"a.gti", TextBytes("no terrain")}}));
    EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{kNoTerrain}));
    // The failed entry's name is dropped, so the blank grid does not go by the name "a.gti".
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "default.gti");
    EXPECT_EQ(f.State.Session.Terrain.SizeX, 64);
    EXPECT_EQ(f.State.Session.Terrain.SizeY, 64);
    EXPECT_EQ(f.State.Session.Terrain.Heights[100], -40);
    EXPECT_EQ(f.State.Session.Terrain.Flags[100], 5);
}

TEST_F(PackageOpen, ATerrainEntryDamagedCutShortOrOverlongGivesABlankGrid) {
    const tByteList terrain = TinyTerrainFile(40);
    const tByteList world = World();
    tByteList damaged = BuildZip(std::vector<ZipEntryData>{{"a.gti", terrain}, {"w_a.bin", world}, {"a.gmm", {}}});
    // "a.gti" has five letters, and it is the first entry in each of these archives.
    DamageFirstEntry(damaged, 5);
    tByteList lying = BuildZip(std::vector<ZipEntryData>{{"a.gti", terrain}, {"w_a.bin", world}, {"a.gmm", {}}});
    // The claim is one byte short, so unpacking yields more than the directory announced; the
    // packed data is untouched.
    ClaimUnpackedSize(lying, 0, static_cast<std::uint32_t>(terrain.size() - 1));
    tByteList passing = TinyTerrainFile(2);
    // The first byte behind the header is a run length that counts the repeats after the first
    // record, so 4 stands for five.
    passing[tGTIHeader::kSize] = 4;  // five records for the four vertices
    const std::vector<std::pair<const char*, tByteList>> cases = {
        {"damaged data", damaged},
        {"more data than the directory claims", lying},
        {"cut short", BuildZip(std::vector<ZipEntryData>{
                          {"a.gti", std::span(terrain).first(terrain.size() - 3)}, {"w_a.bin", world}, {"a.gmm", {}}})},
        {"a run past the last vertex", BuildZip(std::vector<ZipEntryData>{{"a.gti", passing}, {"w_a.bin", world}, {"a.gmm", {}}})},
    };
    for (const auto& [what, zip] : cases) {
        f.State.Session.Document.IsOpen = false;  // no closing prompt
        f.Prompter.Messages.clear();
        WriteWholeFile(f.Folder / "t.gck", zip);
        f.Prompter.AnswerMessage(DialogButton::Ok);
        f.Open(f.Folder / "t.gck");
        EXPECT_EQ(f.Prompter.Shown(), (std::vector<std::string>{kNoTerrain})) << what;
        EXPECT_EQ(f.State.Session.Document.TerrainFileName, "default.gti") << what;
        EXPECT_EQ(f.State.Session.Terrain.SizeX, 64) << what;
        EXPECT_EQ(f.State.Session.Terrain.Heights[100], -40) << what;
        // The bad terrain does not stop the world in the same package from being loaded.
        EXPECT_TRUE(f.State.ObjectsLoaded) << what;
    }
}

TEST_F(PackageOpen, UnpacksAndDecodesTheTerrainAsALongTaskWhileABlankGridStandsIn) {
    // 50 x 50 vertices counting up from -1000 end at 1499, so heights below and above zero pass
    // through the decoder.
    const tByteList terrain = TinyTerrainFile(50, -1000);
    // The grid starts at a size that is neither 64 nor 50, so each size seen later belongs to one
    // stage of the open.
    f.State.Session.Terrain.SetSize(200, 100);
    std::vector<std::string> tasks;
    int sizeDuringTask = 0;
    // The hook takes over the running of the work: if it did not call work(), the terrain would
    // never be read. It notes the grid's size before the work, and checks right after it that the
    // blank grid is still in place.
    f.State.LongTask = [&](const std::string& caption, const std::function<void()>& work) {
        tasks.push_back(caption);
        sizeDuringTask = f.State.Session.Terrain.SizeX;
        work();
        // The grid read is taken only once the work is done.
        EXPECT_EQ(f.State.Session.Terrain.SizeX, 64);
    };
    f.Open(Package({{"w_a.bin", World()}, {"a.gmm", {}}, {"a.gti", terrain}}));
    EXPECT_EQ(tasks, std::vector<std::string>{"Opening map..."});
    EXPECT_EQ(sizeDuringTask, 64);
    TMap expected;
    tGTIHeader header;
    // The expected values come from decoding the same bytes, not from the heights put in, so
    // light, flags and header can be compared too.
    ASSERT_TRUE(DecodeGTI(terrain, expected, header));
    EXPECT_EQ(f.State.Session.Terrain.SizeX, 50);
    EXPECT_EQ(f.State.Session.Terrain.Heights, expected.Heights);
    EXPECT_EQ(f.State.Session.Terrain.Light, expected.Light);
    EXPECT_EQ(f.State.Session.Terrain.Flags, expected.Flags);
    EXPECT_EQ(f.State.Session.TerrainHeader, header);
}

// The "w_" must open the whole entry name, so maps/w_a.bin is only an extra and w_b.bin gets the
// slot although it comes later. The terrain is known by its ending and may lie in a folder; its
// name keeps that folder.
TEST_F(PackageOpen, MatchesWholeNamesFolderIncluded) {
    f.Open(Package({{"maps/w_a.bin", World()}, {"maps/x.gti", TinyTerrainFile()}, {"w_b.bin", World()}, {"g.gmm", {}}}));
    EXPECT_EQ(f.State.Session.Document.ExtraFileNames, (std::vector<std::string>{"maps/w_a.bin"}));
    EXPECT_EQ(f.State.Session.Document.TerrainFileName, "maps/x.gti");
    EXPECT_EQ(f.State.Session.Document.ObjectsFileName, "w_b.bin");
}

TEST_F(PackageOpen, ResetsTheDocumentButKeepsObjectRulesAndInLiteTheIncludeRules) {
    for (const Features build : {Features::Full, Features::Lite}) {
        // The build is fixed when the state is constructed, so each round needs its own fixture
        // instead of f.
        PackageFixture g(build);
        // These leftovers are set while no map is open, so the open meets old values but asks no
        // closing question.
        g.State.Session.Document.MustIncludeRules = "xx_old";
        g.State.Session.Document.Shareable = true;
        g.State.Session.Document.UserMessage = "old";
        g.State.Session.Document.ObjectRuleFrom = {1536};
        g.State.Session.Document.ObjectRuleTo = {135};
        const auto path = g.Folder / "a.gck";
        WriteZip(path, {{"w_a.bin", TinyWorldFile(g.Schemas_)}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}});
        g.Open(path);
        EXPECT_FALSE(g.State.Session.Document.Shareable);
        EXPECT_EQ(g.State.Session.Document.UserMessage, "");
        // The information file is empty, so -1 is the value of a map whose type is not known.
        EXPECT_EQ(g.State.Session.Document.MapType, -1);
        EXPECT_EQ(g.State.Session.Document.MustIncludeRules, IsLite(build) ? "xx_old" : "");
        EXPECT_EQ(g.State.Session.Document.ObjectRuleFrom, (std::vector<std::int32_t>{1536}));
    }
}

// The closing prompt before "Open map..." and "New map...".
class ClosingPromptOnOpen : public PackageOpen {
protected:
    // Call this only while no map is open, or the closing prompt comes up without an answer. It
    // writes first.gck anew each time, which undoes an earlier save.
    void OpenFirst() {
        first_ = Package({{"w_a.bin", World()}, {"a.gmm", {}}, {"a.gti", TinyTerrainFile()}}, "first.gck");
        f.Open(first_);
        ASSERT_TRUE(f.State.Session.Document.IsOpen);
    }
    std::filesystem::path first_;
};

TEST_F(ClosingPromptOnOpen, CancelKeepsTheMapAndNoGoesOnWithoutSaving) {
    OpenFirst();
    const tByteList before = ReadWholeFile(first_);
    f.Prompter.AnswerMessage(DialogButton::Cancel);
    Open1Click(f.State, f.Prompter);
    // The one dialog is the one OpenFirst used, so Cancel ended the command before a file was
    // asked for.
    EXPECT_TRUE(f.Prompter.OpenDialogs.size() == 1u) << "no file is asked for";
    EXPECT_TRUE(f.State.Session.Document.IsOpen);
    EXPECT_EQ(f.Prompter.Shown().back(), "Question: Save map before closing?");
    ASSERT_EQ(f.Prompter.Messages.back().Buttons,
              (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}));

    f.Prompter.AnswerMessage(DialogButton::No);
    // An empty answer stands for leaving the file dialog without a choice.
    f.Prompter.AnswerOpen(std::nullopt);
    Open1Click(f.State, f.Prompter);
    EXPECT_FALSE(f.State.Session.Document.IsOpen) << "the map was closed before the file choice";
    EXPECT_EQ(ReadWholeFile(first_), before);
}

TEST_F(ClosingPromptOnOpen, YesSavesAndGoesOnOnlyWhenTheSaveSucceeded) {
    OpenFirst();
    // The package was written with an empty a.gmm, so finding this type in the file proves that
    // the save took place.
    f.State.Session.Document.MapType = 13;
    f.Prompter.AnswerMessage(DialogButton::Yes);
    f.Prompter.AnswerOpen(std::nullopt);
    Open1Click(f.State, f.Prompter);
    // The second dialog shows that the command went on to the file choice after the save.
    EXPECT_EQ(f.Prompter.OpenDialogs.size(), 2u);
    const auto saved = ReadZip(first_);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3u);
    // The saved package has its information file last, behind the objects and the terrain.
    EXPECT_EQ(saved->at(2).first, "a.gmm");
    EXPECT_NE(TextOf(saved->at(2).second).find("Modinfo_BinType=13"), std::string::npos);

    // The world tree lost a section the file needs: the save fails and the map stays.
    OpenFirst();
    tTreeHandle fx = GetNode(HandleOf(f.State.Session.WorldRoot.get()), "[fx]");
    DeleteItem(fx);
    f.Prompter.AnswerMessage(DialogButton::Yes);
    // This answers the box that reports the failed save; the Yes before it answered the closing
    // prompt.
    f.Prompter.AnswerMessage(DialogButton::Ok);
    New1Click(f.State, f.Prompter);
    EXPECT_EQ(f.Prompter.Shown().back(), "Error: Fatal Error: Map file has no \"fx\" section");
    EXPECT_TRUE(f.State.Session.Document.IsOpen);
    // No names dialog came up, so the new map was not begun and the open one is still there to be
    // saved.
    EXPECT_EQ(f.Prompter.MapNamesShown, 0);
}

}  // namespace
}  // namespace quarnel::testing
