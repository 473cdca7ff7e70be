/*
 * Makes and removes the tests' temporary folders, writes files along with their folders, and finds
 * the data files the tests load.
 */
#include "support/test_files.h"

#include <cstdlib>
#include <random>
#include <system_error>

#include "core/base/file_io.h"

namespace quarnel::testing {

TempFolder::TempFolder() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("quarnel-test-" + std::to_string(device()));
        std::error_code ec;
        // create_directory returns false for a folder that already exists, so another number is
        // tried.
        if (std::filesystem::create_directory(path_, ec)) break;
    }
}

TempFolder::~TempFolder() {
    // The overload with an error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFileCreatingFolders(const std::filesystem::path& path, const tByteList& bytes) {
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path, bytes);
}

std::filesystem::path ProgramFolder() {
    if (const char* bin = std::getenv("QUARNEL_TEST_BIN")) return bin;
    return quarnel::ProgramFolder();
}

Schemas ShippedSchemas() { return LoadSchemas(ProgramFolder()); }

}  // namespace quarnel::testing
