#pragma once
// The export to the AGSPT map format: a ground texture, a 24-bit height map and a .cfg text of "set"
// commands, made from a copy of the grid padded to sides that are powers of two. Triangle flags are not
// exported.

#include <string>
#include <string_view>

#include "core/platform/features.h"
#include "core/terrain/bitmap_export.h"
#include "core/terrain/picture.h"
#include "core/terrain/tmap.h"

namespace quarnel {

inline constexpr const char* kAgsptFilter = "AGSPT map format config file (*.CFG)|*.cfg|All files (*.*)|*.*";

// The chosen file name without a ".cfg" ending in any letter case: the base path of the three files.
std::string AgsptBasePath(std::string_view chosen);
// The base path without its folder: everything up to its last backslash, then up to its last slash, removed.
std::string AgsptBaseName(std::string_view basePath);

// The grid in the middle of a cleared grid whose sides are the smallest powers of two that hold it, with
// (B - SizeX) div 2 columns before it and (A - SizeY) div 2 rows; the offsets keep the terrain in place.
TMap AgsptPaddedGrid(const TMap& grid);
// The ground texture of the padded grid: each pixel's stored bytes, in file order, are its vertex's red,
// green and blue, so a viewer shows red and blue exchanged.
MemoryPicture AgsptGroundTexture(const TMap& padded);
// B + 1 by A + 1 pixels, black at first; vertex (x, y) at column x, image row A - y, with the stored
// bytes v div 65536, (v div 256) mod 256, v mod 256 of its 24-bit value. Without a height range every
// value is 0.
MemoryPicture AgsptHeightMap(const TMap& padded, tHeightRange range);
// The text of the .cfg file, lines ending with CR LF.
std::string AgsptConfig(std::string_view name, float stretch, tHeightRange range);

// Writes base + "_l.bmp", base + "_h.bmp" and base + ".cfg" in this order, replacing existing files; a file
// that cannot be written throws (FileError) and the files before it stay. The second build configuration
// writes nothing.
void ExportAgspt(const TMap& grid, const std::string& basePath, PictureCodec& codec, Features features);

}  // namespace quarnel
