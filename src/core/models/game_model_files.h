#pragma once
// Models and textures read from the game's installation.

#include "core/game/game_files.h"
#include "core/models/object_manager.h"

namespace quarnel {

class GameModelFiles : public ModelFileSource {
public:
    GameModelFiles(const GameFiles& game, MessageSink& sink) : game_(game), sink_(sink) {}

    // An archive that cannot be read is a console error and the file counts as missing, so a model
    // fails once instead of raising an error box on every frame that draws it.
    tByteList LoadGZPFile(std::string_view name) override;
    // Found without regard to letter case below the game folder; empty when absent or unreadable.
    tByteList ReadLocalFile(std::string_view relativePath) override;

private:
    const GameFiles& game_;
    MessageSink& sink_;
};

}  // namespace quarnel
