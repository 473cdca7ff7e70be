// World-objects files read (in small bands of objects where it can), written (on one thread, and in small
// bands of objects, which must give the same) and read again: what the writer produces reads back and
// writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/world_read_options.h"
#include "core/worldfile/world_write_options.h"
#include "fuzz_schemas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const tDTDNode* dtd = fuzzing::ShippedSchemas().WorldDTD;
    NullSink sink;
    tTree first;
    WorldReadOptions bands;
    bands.BandBytes = 16 + size % 61;
    if (!ReadWorldFile({data, size}, dtd, sink, first, bands)) return 0;
    const Features features = (size & 1) ? Features::Lite : Features::Full;
    const auto write = [&](const WorldWriteOptions& options, RecordingSink& console, std::string& failure) {
        try {
            return WriteWorldFile(HandleOf(first.get()), console, features, options);
        } catch (const std::exception& e) {
            failure = e.what();  // a tree the writer refuses, with its message
            return tStreamBytes();
        }
    };
    RecordingSink console, bandConsole;
    std::string failure, bandFailure;
    const tStreamBytes written = write(WorldWriteOptions{0, 0}, console, failure);
    const tStreamBytes banded = write(WorldWriteOptions{1 + size % 5, 2}, bandConsole, bandFailure);
    if (banded != written || bandConsole.Messages != console.Messages || bandFailure != failure) std::abort();
    if (!failure.empty()) return 0;
    tTree second;
    if (!ReadWorldFile(written, dtd, sink, second)) std::abort();
    const tStreamBytes again = WriteWorldFile(HandleOf(second.get()), sink, features);
    if (again != written) std::abort();
    return 0;
}
