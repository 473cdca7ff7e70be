#pragma once
// The sound port: looped wave playback.

#include <string>

namespace quarnel {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the wave file in a loop until StopAll; a file that cannot be played is silently skipped.
    virtual void PlayLooped(const std::string& path) = 0;
    virtual void StopAll() = 0;
};

}  // namespace quarnel
