#pragma once
// Simple models: the coloured placeholder triangles of MapObj.txt and the index from object type to model.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/platform/prompter.h"

namespace quarnel {

struct tMapObjVertex {
    float X = 0, Y = 0, Z = 0;
    std::uint8_t R = 0, G = 0, B = 0;
    std::uint8_t Unused = 0;
};
static_assert(sizeof(tMapObjVertex) == 16);

struct tMapObjTriangle {
    std::array<tMapObjVertex, 3> Corners;
};
static_assert(sizeof(tMapObjTriangle) == 48);

struct tMapObj {
    std::vector<tMapObjTriangle> Triangles;
};

inline constexpr int kFirstSimpleModelType = -256;
inline constexpr int kLastSimpleModelType = 4095;
inline constexpr int kSimpleModelIndexSize = kLastSimpleModelType - kFirstSimpleModelType + 1;  // 4352

struct tSimpleModels {
    std::vector<tMapObj> List;
    // Model number per object type, entry 0 for type -256; every entry starts at the first model.
    std::array<std::int32_t, kSimpleModelIndexSize> Index{};

    // The simple model of a type; none for a type outside -256 ... 4095 or a model number the list
    // does not hold (an empty list, or a reload that brought fewer models).
    const tMapObj* Lookup(int type) const;
};

// Reads MapObj.txt into `models`: appends to the list and points index entries at the models read.
// A file that cannot be read throws FileError. Every fault of the text is a message box through `prompter`.
void ReadMapObj(const std::filesystem::path& path, tSimpleModels& models, Prompter& prompter);
void ParseMapObj(std::string_view text, tSimpleModels& models, Prompter& prompter);

// "Reload simple models": empties the list and reads the file again; the index keeps its entries.
void ReloadMapObj(const std::filesystem::path& path, tSimpleModels& models, Prompter& prompter);

}  // namespace quarnel
