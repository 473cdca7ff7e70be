#pragma once
// "Giants media player ;-)": the game's ambient sound objects, played looping while "Play selected
// sound" is checked.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/objects/ambient_sounds.h"
#include "core/platform/prompter.h"

class QCheckBox;
class QTreeWidget;

namespace quarnel {

class TSoundPreview : public QWidget {
public:
    // `gameFolder` is asked at every showing, as the game may be found later.
    TSoundPreview(std::function<std::filesystem::path()> gameFolder, SoundPlayer& player, Prompter& prompter,
                  QWidget* parent = nullptr);
    ~TSoundPreview() override;
    // Fills the tree the first time (again after a failure), then shows the window.
    void ShowPreview();

    QTreeWidget* Tree() const { return tree_; }
    QCheckBox* PlayBox() const { return play_; }

private:
    std::function<std::filesystem::path()> gameFolder_;
    SoundPlayer& player_;
    Prompter& prompter_;
    std::unique_ptr<AmbientSoundPlayer> sounds_;
    bool filled_ = false;
    QTreeWidget* tree_;
    QCheckBox* play_;
};

}  // namespace quarnel
