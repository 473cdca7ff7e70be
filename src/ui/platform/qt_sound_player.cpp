/*
 * Plays sound files in endless loops, several at once if asked, until StopAll ends them together.
 */
#include "ui/platform/qt_sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "ui/platform/qt_text.h"

namespace quarnel {

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() { StopAll(); }

void QtSoundPlayer::PlayLooped(const std::string& path) {
    const QString file = ToQt(path);
    // A missing file is skipped silently.
    if (!QFileInfo(file).isFile()) return;
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(file));
    effect->setLoopCount(QSoundEffect::Infinite);
    effect->play();
    // Kept because play() returns at once and destroying the effect would end its sound.
    effects_.push_back(std::move(effect));
}

void QtSoundPlayer::StopAll() {
    for (const auto& effect : effects_) effect->stop();
    effects_.clear();
}

}  // namespace quarnel
