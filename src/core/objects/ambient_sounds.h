#pragma once
// The ambient-sound preview ("Giants media player ;-)"): the game's ambient sound objects read from
// bin\xx_ambient.bin, and the looping playback of their wave files through the SoundPlayer port.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/platform/sound_player.h"

namespace quarnel {

struct tSoundEntry {
    std::string Text;                   // "TYPE   A_NAME : MAINLOOP", "???" for an unknown type
    std::vector<std::string> Children;  // the random sounds
};

// The sound objects of the file's bytes, sorted by their text. Never fails: anything that is not a
// word separates words.
std::vector<tSoundEntry> ParseAmbientSounds(std::span<const std::uint8_t> bytes);

// Reads "bin/xx_ambient.bin" below the game folder (any letter case, from disk only); throws
// std::runtime_error naming the reason when it is missing or unreadable.
std::vector<tSoundEntry> ReadAmbientSounds(const std::filesystem::path& gameFolder);

// The sound an entry plays: its text after the first ":" and the blank after it, else all of it.
std::string SoundName(std::string_view entryText);
// "Stream/ambient/NAME.wav" below the game folder, found in any letter case.
std::filesystem::path SoundFile(const std::filesystem::path& gameFolder, std::string_view name);

inline constexpr const char* kSoundPreviewCaption = "Giants media player ;-)";
inline constexpr const char* kSoundHelpCaption = "Help";
inline constexpr const char* kSoundHelpText =
    "This dialog lets you preview ambient sound objects.\r\rEach sound object has a main loop and optional random "
    "sounds.\rThe main loop is played again and again;\rrandom sounds are played randomly to avoid the sound being "
    "too static.\r\r";

// The playing rules of the window: its check box "Play selected sound" and the selected entry.
class AmbientSoundPlayer {
public:
    AmbientSoundPlayer(SoundPlayer& player, std::filesystem::path gameFolder)
        : player_(player), gameFolder_(std::move(gameFolder)) {}

    // Before the selection changes, and after it with the new entry's text.
    void SelectionChanging();
    void Selected(std::string_view entryText);
    void SetPlaying(bool play);
    bool Playing() const { return playing_; }

private:
    void PlaySelected();

    SoundPlayer& player_;
    std::filesystem::path gameFolder_;
    std::string selected_;
    bool hasSelection_ = false;
    bool playing_ = false;
};

}  // namespace quarnel
