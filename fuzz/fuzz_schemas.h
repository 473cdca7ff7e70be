#pragma once
// The shipped schemas for fuzz targets and benchmarks, read once from beside the program.

#include "core/base/file_io.h"
#include "core/data/schemas.h"

namespace quarnel::fuzzing {

inline const Schemas& ShippedSchemas() {
    static const Schemas schemas = LoadSchemas(ProgramFolder());
    return schemas;
}

}  // namespace quarnel::fuzzing
