/*
 * Locates the installation, maps file names to the archives that hold them and returns a file's
 * bytes. Lookups and reads depend on GameFolder and the index, so GZPIndexer has to run before
 * them. The index stores just a name and an archive path; an archived read opens the archive again
 * and searches its own index. An archive that cannot be opened is reported and skipped while
 * indexing, but makes a read throw GzpError.
 */
#include "core/game/game_files.h"

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/game/game_paths.h"
#include "core/game/gzp_archive.h"
#include "core/game/lzss.h"

namespace quarnel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGiantsExe = "giants.exe";

// `folder` must already end with its separator, since the name is appended as it stands. A
// directory called giants.exe does not count.
bool HoldsGiantsExe(const std::string& folder) {
    std::error_code ec;
    const auto exe = FindFileIgnoringCase(folder + std::string(kGiantsExe));
    return exe && fs::is_regular_file(*exe, ec);
}

// The game's own "DestDir" may name the folder with or without its separator, or its bin folder.
std::string FolderFromDestDir(std::string value) {
    if (HoldsGiantsExe(value)) return value;
    if (std::string folder = WithSeparator(value); HoldsGiantsExe(folder)) return folder;
    if (std::string folder = FolderOf(value); HoldsGiantsExe(folder)) return folder;
    return {};
}

// The lite build has no other way to the game: it asks until the user finds giants.exe or gives up.
std::string AskForGameFolder(Prompter& prompter) {
    for (;;) {
        const DialogButton answer =
            prompter.Ask("Error",
                         "Your Giants folder was not found automatically.\r\rPress OK and locate Giants.exe in "
                         "the following dialog.",
                         {DialogButton::Ok, DialogButton::Cancel}, MessageKind::Error);
        if (answer == DialogButton::Cancel) return {};
        FileDialogRequest request;
        request.Title = "Locate Giants.exe";
        request.Filter = "Giants.exe|giants.exe|All files (*.*)|*.*";
        const auto chosen = prompter.ChooseOpenFile(request);
        // Cancelling the file dialog or picking another file only brings the question back; Cancel
        // in the message box is the way out.
        if (!chosen || !EndsWithIgnoreCase(*chosen, kGiantsExe)) continue;
        std::error_code ec;
        if (!fs::is_regular_file(*chosen, ec)) continue;
        return FolderOf(*chosen);
    }
}

[[noreturn]] void Fail(std::string_view name, std::string_view reason) {
    throw GzpError("ZipRead failed on " + std::string(name) + "\r\r" + std::string(reason));
}

}  // namespace

std::string FindGameFolder(Settings& settings) {
    if (auto own = settings.Read(SettingsKey::Editor, "GiantsDir"); own && !own->empty()) {
        // Tested exactly as stored. A stale value falls through to DestDir and is overwritten if
        // that one fits.
        if (HoldsGiantsExe(*own)) return *own;
    }
    if (auto dest = settings.Read(SettingsKey::Game, "DestDir"); dest && !dest->empty()) {
        std::string folder = FolderFromDestDir(*dest);
        if (!folder.empty()) {
            settings.Write(SettingsKey::Editor, "GiantsDir", folder);
            return folder;
        }
    }
    return {};
}

tByteList ExtractFromGzp(const std::string& archivePath, std::string_view name, MessageSink& sink) {
    std::optional<GzpFile> file;
    try {
        file.emplace(archivePath);
    } catch (const FileError&) {
        Fail(name, "Unable to open " + archivePath);
    }
    const std::string invalid = archivePath + " is not a valid archive";
    const auto indexOffset = file->IndexOffset();
    if (!indexOffset) Fail(name, invalid);
    const tByteList index = file->IndexBytes(*indexOffset);
    std::optional<tGzpEntry> found;
    ForEachGzpEntry(index, [&](tGzpEntry&& entry) {
        // Returning true goes on to the next entry and false stops, so the first entry of that
        // name is used.
        if (!EqualsIgnoreCase(entry.Name, name)) return true;
        found = std::move(entry);
        return false;
    });
    if (!found) Fail(name, "unable to find file in " + archivePath);

    // The entry's block must lie inside the file before anything is allocated for it.
    if (found->StoredSize < kGzpBlockPrefixSize ||
        std::uint64_t{found->Offset} + found->StoredSize > file->Size()) {
        // A block of 100 bytes at offset 1000 needs a file of at least 1100. The sum is done in 64
        // bits so that it does not wrap, and the prefix test keeps the subtraction below from
        // going under zero.
        Fail(name, invalid);
    }
    tByteList data = file->Read(std::uint64_t{found->Offset} + kGzpBlockPrefixSize,
                                found->StoredSize - kGzpBlockPrefixSize);
    if (!GzpIsCompressed(found->Flags)) return data;
    // UnpackedSize comes from the archive, so it is held against the most that this many packed
    // bytes can give before Decompress gets it.
    if (found->UnpackedSize > LzssMaxUnpacked(data.size())) Fail(name, invalid);
    bool endedEarly = false;
    tByteList unpacked = Decompress(data, found->UnpackedSize, &endedEarly);
    if (endedEarly) {
        sink.WriteMessage("Error: the packed data of " + std::string(name) + " in " + archivePath +
                          " ends before its unpacked size; the rest is filled with zero bytes");
    }
    return unpacked;
}

void GameFiles::GZPIndexer(Settings& settings, Prompter& prompter, Features features) {
    std::string folder = FindGameFolder(settings);
    if (folder.empty() && IsLite(features)) {
        folder = AskForGameFolder(prompter);
        if (!folder.empty()) settings.Write(SettingsKey::Editor, "GiantsDir", folder);
    }
    if (folder.empty()) return;
    GameFolder = folder;
    IndexArchives(prompter);
}

void GameFiles::IndexArchives(Prompter& prompter) {
    // Both go together, as positions_ refers to index_ by number. They are cleared before the
    // search for bin, so a folder without one leaves an empty index, not the old one.
    index_.clear();
    positions_.clear();
    const auto bin = FindBelowGameFolder("bin");
    if (!bin) return;
    for (const fs::path& archive : ListFilesEndingWith(*bin, ".gzp")) {
        const std::string path = archive.string();
        std::optional<GzpFile> file;
        try {
            file.emplace(archive);
        } catch (const FileError&) {
            prompter.Tell("Error", "Unable to open " + path, MessageKind::Error);
            continue;
        }
        const auto indexOffset = file->IndexOffset();
        if (!indexOffset) {
            prompter.Tell("Error", "Error: " + path + " is not a valid GZP file", MessageKind::Error);
            continue;
        }
        const tByteList index = file->IndexBytes(*indexOffset);
        file.reset();
        ForEachGzpEntry(index, [&](tGzpEntry&& entry) {
            if (entry.Name.empty()) return true;
            std::string upper = AsciiUpper(entry.Name);
            // emplace does nothing for a name already present, which makes the first archive win.
            // The size taken here is the position that push_back then fills: the first name gets
            // 0, the next new one 1. The map copies upper, so it can be moved afterwards.
            if (positions_.emplace(upper, index_.size()).second) {
                index_.push_back(tgzpfile{std::move(upper), path});
            }
            return true;
        });
    }
}

// The pointer leads into index_ and is good until IndexArchives rebuilds it.
const tgzpfile* GameFiles::FindInIndex(std::string_view name) const {
    const auto it = positions_.find(AsciiUpper(name));
    return it == positions_.end() ? nullptr : &index_[it->second];
}

std::optional<fs::path> GameFiles::FindBelowGameFolder(std::string_view relative) const {
    return FindIgnoringCase(fs::path(GameFolder), relative);
}

std::optional<tByteList> GameFiles::ReadGameFile(std::string_view name, MessageSink& sink) const {
    // An empty name (a world file without GtiName) names no file: not found, like any other.
    if (name.empty()) {
        sink.WriteMessage("ZipRead failed on file ");
        return std::nullopt;
    }
    // Checked before the name is joined to a path, so a refused one is never looked up on disk.
    if (!IsContainedName(name)) {
        sink.WriteMessage("Error: refused to read the game file " + std::string(name) +
                          ": names must stay below the game folder");
        return std::nullopt;
    }
    if (const auto loose = FindBelowGameFolder("bin/override/" + std::string(name))) {
        std::error_code ec;
        if (fs::is_regular_file(*loose, ec)) {
            try {
                return ReadWholeFile(*loose);
            } catch (const FileError&) {
                // An unreadable loose file does not hide the archived one.
            }
        }
    }
    // The archive may have changed since it was indexed; a name it no longer holds makes
    // ExtractFromGzp throw instead of giving nothing.
    if (const tgzpfile* entry = FindInIndex(name)) return ExtractFromGzp(entry->ArchivePath, name, sink);
    sink.WriteMessage("ZipRead failed on file " + std::string(name));
    return std::nullopt;
}

// A file of zero bytes and a missing one look the same here; a caller that must tell them apart
// needs ReadGameFile.
tByteList GameFiles::LoadGZPFile(std::string_view name, MessageSink& sink) const {
    return ReadGameFile(name, sink).value_or(tByteList{});
}

}  // namespace quarnel
