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

// Creates or replaces the file the way every save does: the bytes go to a temporary file
// NAME.NNNNNN.tmp in the same folder, which is then renamed over `path`, so a failed write (a full disk)
// leaves the old file as it was and the temporary file is removed. Temporary files of NAME left by a
// save that was killed before its rename are removed first. A read-only file is refused with the
// system's message rather than replaced; a link is followed; a device, a pipe or a system stream
// ("/dev/stdout") is written in place, appending.
void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quarnel
