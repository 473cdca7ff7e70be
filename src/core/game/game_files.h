#pragma once
// The game's installation: its folder, the index of every file in its GZP archives, and reading a game
// file by name from the override folder or out of an archive.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/byte_list.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"
#include "core/platform/prompter.h"
#include "core/platform/settings.h"

namespace quarnel {

struct tgzpfile {
    std::string FileName;     // upper-cased (a-z only)
    std::string ArchivePath;  // full path of the archive that holds it
};

// An archive could not be read, or does not hold the file asked for; the message is shown to the user.
class GzpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game folder that the settings name: the editor's own "GiantsDir" when it holds giants.exe, else
// the game's "DestDir" (the folder itself, with a separator added, or one folder up), which is then
// written to "GiantsDir". Empty when neither fits.
std::string FindGameFolder(Settings& settings);

// Reads one entry of one archive, decompressing it when it is stored compressed. Throws GzpError with
// the user's message when the archive cannot be opened, is no GZP archive, is damaged, or does not hold
// the name. Compressed data that ends early is reported on the console and the rest filled with zeros.
tByteList ExtractFromGzp(const std::string& archivePath, std::string_view name, MessageSink& sink);

class GameFiles {
public:
    // The installation folder, ending with a separator; empty when none was found.
    std::string GameFolder;

    // Finds GameFolder (the lite build keeps asking the user) and indexes its archives. Without a folder
    // the index stays as it was.
    void GZPIndexer(Settings& settings, Prompter& prompter, Features features);
    // Rebuilds the index from GameFolder's "bin\*.gzp", in case-insensitive name order; the first archive
    // holding a name wins. Archives that cannot be opened or are no GZP archives are reported in boxes.
    void IndexArchives(Prompter& prompter);
    const std::vector<tgzpfile>& GzpIndex() const { return index_; }
    // The index entry of a name, compared upper-cased; nothing when no archive holds it.
    const tgzpfile* FindInIndex(std::string_view name) const;

    // A path below GameFolder, looked up without regard to letter case.
    std::optional<std::filesystem::path> FindBelowGameFolder(std::string_view relative) const;

    // The game file `name`: "bin\override\" + name when that file exists, else the archive entry of that
    // name. Nothing when it exists nowhere (reported on the console), or when the name is absolute or
    // contains ".." (refused on the console). Archive failures throw GzpError.
    std::optional<tByteList> ReadGameFile(std::string_view name, MessageSink& sink) const;
    // ReadGameFile, with an empty result for a file that exists nowhere.
    tByteList LoadGZPFile(std::string_view name, MessageSink& sink) const;

private:
    std::vector<tgzpfile> index_;
    std::unordered_map<std::string, std::size_t> positions_;  // upper-cased name -> index_ position
};

}  // namespace quarnel
