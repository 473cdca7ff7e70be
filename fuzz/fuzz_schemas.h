#pragma once
// The shipped schemas for fuzz targets, read once from beside the fuzz program.

#include <cstdlib>
#include <filesystem>

#include "core/data/schemas.h"

namespace quarnel::fuzzing {

inline const Schemas& ShippedSchemas() {
    static const Schemas schemas = [] {
        std::error_code ec;
        return LoadSchemas(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path());
    }();
    return schemas;
}

}  // namespace quarnel::fuzzing
