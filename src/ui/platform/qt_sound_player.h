/*
 * Declares a SoundPlayer that owns its QSoundEffect objects. The constructor and destructor are
 * defined elsewhere because QSoundEffect is only forward declared here.
 */
#pragma once
// Looped wave playback with QSoundEffect.

#include <QObject>
#include <memory>
#include <vector>

#include "core/platform/sound_player.h"

class QSoundEffect;

namespace quarnel {

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void PlayLooped(const std::string& path) override;
    void StopAll() override;

private:
    std::vector<std::unique_ptr<QSoundEffect>> effects_;
};

}  // namespace quarnel
