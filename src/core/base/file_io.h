#pragma once
// Whole-file reading and writing. Failures throw FileError with a message naming the file.

#include <filesystem>
#include <stdexcept>

#include "core/base/byte_list.h"

namespace quarnel {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

tByteList ReadWholeFile(const std::filesystem::path& path);
// The folder of the running program, where its data files lie; `fallback` (argv[0]) is used where the
// system cannot tell.
std::filesystem::path ProgramFolder(const char* fallback = nullptr);

// Creates or replaces the file.
void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// Writes a temporary file in the same folder and renames it over `path`, so a failed write leaves the
// old file as it was. The temporary file is removed on failure.
void ReplaceWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quarnel
