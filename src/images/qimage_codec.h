#pragma once
// Picture files read and written with QImage: BMP of every variant paint programs write, and TGA where
// Qt's image-format plugins read it. Needs no QGuiApplication.

#include <cstdint>
#include <memory>
#include <span>

#include "core/base/byte_list.h"
#include "core/terrain/picture.h"

namespace quarnel {

// Decodes the bytes of a BMP or TGA file; nullptr when they are neither, or when a BMP file's pixel data is
// shorter than its header says (BmpIsTruncated). The bit depth is the one the file's header states;
// pictures with a palette keep their stored indices.
std::unique_ptr<Picture> DecodePicture(std::span<const std::uint8_t> bytes);

// True for a BMP file whose pixel data ends before the rows its header announces (or, compressed, before
// the size it states): Qt would fill the missing rows with whatever it likes.
bool BmpIsTruncated(std::span<const std::uint8_t> bytes);

// The bytes of a BMP file of the picture: 8 bits per pixel with its palette (padded with black to 256
// entries) for a picture of bit depth 8, else 24 bits. Throws PictureError when Qt cannot hold or write it.
tByteList EncodeBmp(const Picture& picture);

class QtPictureCodec final : public PictureCodec {
public:
    std::unique_ptr<Picture> Load(const std::filesystem::path& path) override;
    void SaveBmp(const std::filesystem::path& path, const Picture& picture) override;
};

}  // namespace quarnel
