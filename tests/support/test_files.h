#pragma once
// Files for tests: a fresh temporary folder per test, and the data files beside the test programs.

#include <filesystem>
#include <string>

#include "core/base/byte_list.h"
#include "core/data/schemas.h"

namespace quarnel::testing {

// A new empty folder, removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes a file, creating the folders it lies in.
void WriteFileCreatingFolders(const std::filesystem::path& path, const tByteList& bytes);

// The folder of the test programs, where the build puts w.dtd and the other data files.
std::filesystem::path ProgramFolder();
// w.dtd and wm.dtd as shipped, loaded once per call.
Schemas ShippedSchemas();

}  // namespace quarnel::testing
