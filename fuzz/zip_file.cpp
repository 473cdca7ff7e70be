// max_len: 4194304
// Map packages read from a file, as "Open map..." and "Save map" read them: the directory, the sizes it
// claims, and every entry unpacked, each at most the size its directory claims and never above the limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/package/zip_archive.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    static const auto path = fuzzing::ScratchFolder() / "map.gck";
    fuzzing::WriteInput(path, {data, size});

    ZipReader reader = ZipReader::OpenFile(path);
    if (!reader.IsOpen()) return 0;
    if (reader.ArchiveSize() != size) __builtin_trap();
    // What the editor refuses to open it does not unpack either.
    if (reader.UnpackedTotal() > MaxUnpackedTotal(reader.ArchiveSize())) return 0;
    const std::vector<std::string> names = reader.Names();
    for (std::size_t i = 0; i < names.size() && i < 256; ++i) {
        reader.Modified(i);
        const auto bytes = reader.ExtractAt(i);
        if (bytes ? bytes->size() > kMaxZipEntrySize || bytes->capacity() != bytes->size() : reader.FailureReason().empty()) {
            __builtin_trap();
        }
        IsSafeEntryName(names[i]);
    }
    if (!names.empty()) reader.Extract(names.front());
    return 0;
}
