// max_len: 4194304
// GZP archives read from a file as the game's files are: the checked reads of GzpFile and ExtractFromGzp for
// every name the index holds. An entry that cannot be read is a GzpError, never a crash or a huge buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/game/game_files.h"
#include "core/game/gzp_archive.h"
#include "core/game/lzss.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    static const auto path = fuzzing::ScratchFolder() / "archive.gzp";
    fuzzing::WriteInput(path, {data, size});

    GzpFile file(path);
    if (file.Size() != size) __builtin_trap();
    // Reads anywhere, also past the end, give at most what the file holds there.
    const std::uint64_t offset = size >= 4 ? data[size - 1] * std::uint64_t{size} / 255 : 0;
    if (file.Read(offset, std::uint64_t{1} << 40).size() > size - std::min<std::uint64_t>(offset, size)) __builtin_trap();
    const auto indexOffset = file.IndexOffset();
    if (!indexOffset) return 0;
    const tByteList index = file.IndexBytes(*indexOffset);

    NullSink sink;
    int names = 0;
    ForEachGzpEntry(index, [&](tGzpEntry&& entry) {
        try {
            // The first entry of the name is read, which need not be this one: whatever it is, its bytes
            // cannot exceed what the file's data unpacks to at most.
            const tByteList bytes = ExtractFromGzp(path.string(), entry.Name, sink);
            if (bytes.size() > std::max<std::size_t>(size, LzssMaxUnpacked(size))) __builtin_trap();
        } catch (const GzpError&) {
        }
        return ++names < 64;
    });
    return 0;
}
