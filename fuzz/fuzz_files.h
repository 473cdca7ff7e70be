#pragma once
// A folder of the fuzzing process for targets that read real files: made once below TMPDIR (scripts/fuzz.sh
// points it into its own work folder, as libFuzzer may end without running exit handlers) and removed at
// a normal exit. Inputs are written with a plain stream: the editor's saving syncs to the disk, far too
// slow here.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

namespace quarnel::fuzzing {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("quarnel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return path;
    }();
    return folder;
}

inline void WriteInput(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quarnel::fuzzing
