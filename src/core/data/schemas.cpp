/*
 * Reads both schema files and points at the first definition of each.
 */
#include "core/data/schemas.h"

#include "core/base/file_io.h"

namespace quarnel {

namespace {
tDTDNodeList ReadSchema(const std::filesystem::path& path) {
    tDTDNodeList list = ReadDTD(path);
    // Checked here because LoadSchemas calls front() on the list, which needs at least one
    // definition.
    if (list.empty()) throw FileError("The schema file \"" + path.string() + "\" holds no definition");
    return list;
}
}  // namespace

Schemas LoadSchemas(const std::filesystem::path& folder) {
    Schemas schemas;
    schemas.World = ReadSchema(folder / "w.dtd");
    schemas.Mission = ReadSchema(folder / "wm.dtd");
    // The definitions live on the heap, so these pointers stay valid when the Schemas object is
    // moved.
    schemas.WorldDTD = schemas.World.front().get();
    schemas.MissionDTD = schemas.Mission.front().get();
    return schemas;
}

}  // namespace quarnel
