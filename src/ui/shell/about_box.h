#pragma once
// The About box: one picture, the game's intro sound looped while it is shown.

#include <QDialog>
#include <string>

#include "core/platform/sound_player.h"

namespace quarnel {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(SoundPlayer& sound, QWidget* parent = nullptr);
    // Shows the box modally while `soundFile` plays (empty: silently).
    void ShowWithSound(const std::string& soundFile);

    // Every way of closing the box (a click, Escape, the window's close command) stops the sound.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SoundPlayer& sound_;
};

}  // namespace quarnel
