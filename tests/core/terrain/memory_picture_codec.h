#pragma once
// Picture files kept in memory by name, so the import and exports can be tested without Qt.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/base/file_io.h"
#include "core/terrain/picture.h"
#include "core/terrain/tmap.h"
#include "support/cleared_grid.h"

namespace quarnel::testing {

class MemoryPictureCodec final : public PictureCodec {
public:
    std::map<std::string, MemoryPicture> Files;
    // Names whose writing fails.
    std::set<std::string> Unwritable;
    // Names in the order they were written.
    std::vector<std::string> Written;

    std::unique_ptr<Picture> Load(const std::filesystem::path& path) override {
        const auto it = Files.find(path.string());
        if (it == Files.end()) throw FileError("Cannot open file \"" + path.string() + "\"");
        return std::make_unique<MemoryPicture>(it->second);
    }

    // Keeps what a BMP file of the picture would hold: 8 bits with the palette, or 24 bits.
    void SaveBmp(const std::filesystem::path& path, const Picture& picture) override {
        if (Unwritable.contains(path.string())) throw FileError("Cannot create file \"" + path.string() + "\"");
        Files.insert_or_assign(path.string(), Copy(picture));
        Written.push_back(path.string());
    }

    static MemoryPicture Copy(const Picture& picture) {
        const int width = picture.Width();
        const int height = picture.Height();
        if (picture.BitDepth() == 8) {
            MemoryPicture copy = MemoryPicture::Indexed(width, height, picture.Palette());
            for (int r = 0; r < height; ++r) {
                for (int c = 0; c < width; ++c) copy.SetIndex(c, r, picture.Index(c, r));
            }
            return copy;
        }
        MemoryPicture copy = MemoryPicture::TrueColor(width, height);
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) copy.SetColor(c, r, picture.Color(c, r));
        }
        return copy;
    }
};

}  // namespace quarnel::testing
