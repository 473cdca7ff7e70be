/*
 * Makes small worlds, terrains and zip packages in code, reads packages back, and runs the open
 * command with scripted answers. Byte lists go from the Tiny makers through WriteZip to a path,
 * which PackageFixture::Open hands to Open1Click. ReadZip checks an archive with the project's own
 * reader, CheckWithZipTools with programs found on PATH. An answer has to be queued on the
 * prompter before the command that asks for it runs.
 */
#include "package_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "core/base/file_io.h"
#include "core/editor/package_open.h"
#include "core/package/empty_world.h"
#include "core/package/zip_archive.h"
#include "core/terrain/default_terrain.h"
#include "core/terrain/gti_file.h"
#include "core/worldfile/bin_w_read.h"
#include "support/cleared_grid.h"
#include "support/run_program.h"

namespace quarnel::testing {

tByteList TextBytes(std::string_view text) { return tByteList(text.begin(), text.end()); }

std::string TextOf(const tByteList& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The tree starts as an empty world, so the file has a new map's sections and differs from it only
// in the terrain name and the one object.
tByteList TinyWorldFile(const Schemas& schemas, const std::string& gtiName, int objectType) {
    NullSink sink;
    tTree root = NewEmptyWorld(schemas.WorldDTD, sink);
    const tTreeHandle map = HandleOf(root.get());
    SetString(GetLeaf(GetNode(map, "[FileStart]"), "GtiName"), gtiName);
    const tTreeHandle object = AddNode(AddNode(map, "<Objects>"), "Object");
    AddInt32Leaf(object, "Type", objectType);
    AddSingleLeaf(object, "X", 10);
    AddSingleLeaf(object, "Y", 20);
    AddSingleLeaf(object, "Z", 30);
    AddSingleLeaf(object, "Angle", 90);
    const tStreamBytes bytes = WriteWorldFile(map, sink, Features::Full);
    return {bytes.begin(), bytes.end()};
}

tByteList TinyTerrainFile(int size, float firstHeight) {
    TMap map = testing::ClearedGrid(size, size);
    // Every vertex gets its own height, so a shifted or swapped one shows: size 4 and firstHeight
    // 5 give 5 to 20.
    for (std::size_t i = 0; i < map.Heights.size(); ++i) map.Heights[i] = firstHeight + static_cast<float>(i);
    tGTIHeader header = tGTIHeader::Default();
    const tStreamBytes file = EncodeGTI(map, header);
    return {file.begin(), file.end()};
}

void WriteZip(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    std::vector<ZipEntryData> data;
    for (const auto& [name, bytes] : entries) data.push_back({name, bytes});
    WriteWholeFile(path, BuildZip(data));
}

std::optional<std::vector<Entry>> ReadZip(const std::filesystem::path& path) {
    ZipReader reader = ZipReader::OpenFile(path);
    if (!reader.IsOpen()) return std::nullopt;
    std::vector<Entry> entries;
    const auto names = reader.Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Extraction goes by index, not by name, so entries of equal name keep their own data. One
        // entry that fails makes the whole result empty.
        auto bytes = reader.ExtractAt(i);
        if (!bytes) return std::nullopt;
        entries.emplace_back(names[i], std::move(*bytes));
    }
    return entries;
}

// A failed ASSERT leaves only this function; the calling test goes on with the bytes as they are.
void ClaimUnpackedSize(tByteList& zip, std::size_t index, std::uint32_t size) {
    // The end record is the last 22 bytes of an archive without a comment; it points at the directory.
    ASSERT_GE(zip.size(), 22u);
    ByteReader end(zip, zip.size() - 22);
    ASSERT_EQ(end.U32(), 0x06054B50u);
    // The signature took 4 bytes, so 12 more lead to offset 16, where the directory's position is
    // stored.
    end.Skip(12);
    std::size_t at = end.U32();
    // The loop has no bound of its own: an index past the last entry ends at the signature check.
    for (std::size_t i = 0;; ++i) {
        ByteReader entry(zip, at);
        ASSERT_EQ(entry.U32(), 0x02014B50u) << "no central directory entry " << index;
        if (i == index) {
            // The unpacked size is at 24 in a directory header, low byte first: 0x40000001 becomes
            // 01 00 00 40.
            for (int b = 0; b < 4; ++b) zip[at + 24 + b] = static_cast<std::uint8_t>(size >> (8 * b));
            return;
        }
        entry.Seek(at + 28);
        const std::size_t nameLength = entry.U16(), extraLength = entry.U16(), commentLength = entry.U16();
        // 46 is the fixed part of a directory header; a 7-letter name without extra field or
        // comment puts the next one 53 bytes on.
        at += 46 + nameLength + extraLength + commentLength;
    }
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code ec;
        // The error_code overload keeps an unreadable folder on PATH from throwing; the search
        // moves on to the next one.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

// State's constructor takes Schemas_ and Sink, so both must stay declared before it in the struct.
PackageFixture::PackageFixture(Features build) : Schemas_(ShippedSchemas()), State(Schemas_, Sink, build) {
    SetDefaultTerrain(State.Session.Terrain, State.Session.TerrainHeader);
}

ZipToolCheck CheckWithZipTools(const std::filesystem::path& path) {
    ZipToolCheck check;
    if (const std::string unzip = FindProgram("unzip"); !unzip.empty()) {
        check.AnyTool = true;
        const ProgramResult tested = RunProgram(unzip, {"-t", path.string()});
        EXPECT_EQ(tested.ExitCode, 0) << tested.Out << tested.Err;
        EXPECT_NE(tested.Out.find("No errors detected"), std::string::npos) << tested.Out;
    }
    if (const std::string python = FindProgram("python3"); !python.empty()) {
        check.AnyTool = true;
        const ProgramResult listed = RunProgram(
            python, {"-c",
                     "import sys, zipfile\n"
                     "z = zipfile.ZipFile(sys.argv[1])\n"
                     "assert z.testzip() is None\n"
                     "print(' '.join('%s:%d:%d' % (i.filename, i.compress_type, i.file_size) for i in z.infolist()))",
                     path.string()});
        EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
        check.Listing = listed.Out;
        if (!check.Listing.empty() && check.Listing.back() == '\n') check.Listing.pop_back();
    }
    return check;
}

void PackageFixture::Open(const std::filesystem::path& path) {
    Prompter.AnswerOpen(path.string());
    Open1Click(State, Prompter);
}

// The callable keeps a pointer to this fixture and must not outlive it; the name and choice are
// copied.
std::function<bool(MapNamesModel&)> PackageFixture::ConfirmNames(std::string mapName, MapTypeChoice choice) {
    return [this, mapName, choice](MapNamesModel& model) {
        model.MapName = mapName;
        model.SetChoice(choice);
        return model.Ok(Prompter);
    };
}

}  // namespace quarnel::testing
