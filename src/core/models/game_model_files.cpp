/*
 * Serves model and texture bytes from the game's archives and folder, turning the read failures it
 * catches into an empty list.
 */
#include "core/models/game_model_files.h"

#include "core/base/file_io.h"

namespace quarnel {

tByteList GameModelFiles::LoadGZPFile(std::string_view name) {
    try {
        return game_.LoadGZPFile(name, sink_);
    } catch (const GzpError& error) {
        sink_.WriteMessage("Error: " + std::string(error.what()));
        return {};
    }
}

tByteList GameModelFiles::ReadLocalFile(std::string_view relativePath) {
    const auto path = game_.FindBelowGameFolder(relativePath);
    if (!path) return {};
    try {
        return ReadWholeFile(*path);
    } catch (const FileError&) {
        // Unlike a bad archive, this leaves no message.
        return {};
    }
}

}  // namespace quarnel
