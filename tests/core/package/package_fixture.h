#pragma once
// Small map files and packages made in code, and an editor state driven by a scripted prompter.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/editor/editor_state.h"
#include "core/package/map_names.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"

namespace quarnel::testing {

using Entry = std::pair<std::string, tByteList>;

tByteList TextBytes(std::string_view text);
std::string TextOf(const tByteList& bytes);

// A world-objects file naming the terrain `gtiName`, holding one object of `objectType`.
tByteList TinyWorldFile(const Schemas& schemas, const std::string& gtiName = "tiny.gti", int objectType = 1);
// A terrain file of size x size vertices whose heights count up from `firstHeight`.
tByteList TinyTerrainFile(int size = 4, float firstHeight = 1);

// Writes a zip archive of the entries, in order.
void WriteZip(const std::filesystem::path& path, const std::vector<Entry>& entries);
// The entries of a zip archive in directory order; nothing when it is no readable archive.
std::optional<std::vector<Entry>> ReadZip(const std::filesystem::path& path);

// Makes the central directory of `zip` claim `size` unpacked bytes for its entry `index`, as a damaged or
// hostile archive does; the data stays as it is.
void ClaimUnpackedSize(tByteList& zip, std::size_t index, std::uint32_t size);

// An installed program found on PATH; empty when there is none.
std::string FindProgram(const std::string& name);

// Tests the archive with "unzip -t" and Python's zipfile, each when installed, failing the test when one
// finds a fault. Listing: Python's "name:method:size" of every entry, blank-separated ("" without Python).
struct ZipToolCheck {
    bool AnyTool = false;
    std::string Listing;
};
ZipToolCheck CheckWithZipTools(const std::filesystem::path& path);

struct PackageFixture {
    // The terrain grid holds the start-up terrain.
    explicit PackageFixture(Features build = Features::Full);

    // Opens the package through "Open map..." with the dialog answering `path`.
    void Open(const std::filesystem::path& path);
    // A map-names answer that confirms the dialog with this name and type choice.
    std::function<bool(MapNamesModel&)> ConfirmNames(std::string mapName, MapTypeChoice choice);

    Schemas Schemas_;
    RecordingSink Sink;
    EditorState State;
    ScriptedPrompter Prompter;
    TempFolder Folder;
};

}  // namespace quarnel::testing
