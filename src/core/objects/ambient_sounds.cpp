/*
 * Picks the sound objects out of a binary file by its runs of word characters, and plays the
 * selected one in a loop. An entry's text is both what is shown and what playback starts from:
 * SoundName cuts the sound out of it and SoundFile turns that into a path. The player keeps the
 * selection and the play switch separately, so either may be set first.
 */
#include "core/objects/ambient_sounds.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/file_io.h"
#include "core/base/text.h"
#include "core/game/game_paths.h"
#include "core/package/inclist.h"

namespace quarnel {

namespace {

bool WordChar(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool StartsSoundObject(std::string_view word) {
    return word.size() >= 2 && (word[0] == 'A' || word[0] == 'a') && word[1] == '_';
}

}  // namespace

std::vector<tSoundEntry> ParseAmbientSounds(std::span<const std::uint8_t> bytes) {
    std::vector<tSoundEntry> entries;
    bool mainLoopNext = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && !WordChar(bytes[i])) ++i;
        const std::size_t start = i;
        while (i < bytes.size() && WordChar(bytes[i])) ++i;
        // Shorter runs are mostly chance matches in binary data; the zero-length run at the end of
        // the bytes is dropped here too.
        if (i - start < 4) continue;
        const std::string word(reinterpret_cast<const char*>(bytes.data() + start), i - start);
        if (StartsSoundObject(word)) {
            const auto type = TypeOfModelSpec(word);
            const std::string number = type && *type >= 1 ? std::to_string(*type) : "???";
            // If type 12 is found for A_Wind and the words windloop and gust1 follow, the entry
            // becomes "12   A_Wind : windloop" with the child gust1.
            entries.push_back({number + "   " + word, {}});
            mainLoopNext = true;
        } else if (entries.empty()) {
            // Words ahead of the first sound object belong to no entry.
            continue;
        } else if (mainLoopNext) {
            entries.back().Text += " : " + word;
            mainLoopNext = false;
        } else {
            entries.back().Children.push_back(word);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tSoundEntry& a, const tSoundEntry& b) { return a.Text < b.Text; });
    return entries;
}

std::vector<tSoundEntry> ReadAmbientSounds(const std::filesystem::path& gameFolder) {
    const auto file = FindIgnoringCase(gameFolder, "bin/xx_ambient.bin");
    if (!file) throw std::runtime_error("File not found: " + (gameFolder / "bin" / "xx_ambient.bin").string());
    return ParseAmbientSounds(ReadWholeFile(*file));
}

std::string SoundName(std::string_view entryText) {
    const std::size_t colon = entryText.find(':');
    // An object that had no main loop word yields its whole text, type number included.
    if (colon == std::string_view::npos) return std::string(entryText);
    std::string_view rest = entryText.substr(colon + 1);
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    return std::string(rest);
}

std::filesystem::path SoundFile(const std::filesystem::path& gameFolder, std::string_view name) {
    const std::string relative = "Stream/ambient/" + std::string(name) + ".wav";
    if (const auto found = FindIgnoringCase(gameFolder, relative)) return *found;
    // Without a match the plain spelling is returned, so the path may name a file that does not
    // exist.
    return gameFolder / "Stream" / "ambient" / (std::string(name) + ".wav");
}

void AmbientSoundPlayer::SelectionChanging() {
    if (playing_) player_.StopAll();
}

void AmbientSoundPlayer::Selected(std::string_view entryText) {
    // Remembered even while playing is off, so that SetPlaying can start it later.
    selected_ = std::string(entryText);
    hasSelection_ = true;
    if (playing_) PlaySelected();
}

void AmbientSoundPlayer::SetPlaying(bool play) {
    playing_ = play;
    if (play) {
        // With nothing selected only the switch is stored, and the next Selected starts the sound.
        if (hasSelection_) PlaySelected();
    } else {
        player_.StopAll();
    }
}

void AmbientSoundPlayer::PlaySelected() {
    const std::string name = SoundName(selected_);
    // A name from the file never leaves the sound folder.
    if (!IsContainedName(name)) return;
    player_.PlayLooped(SoundFile(gameFolder_, name).string());
}

}  // namespace quarnel
