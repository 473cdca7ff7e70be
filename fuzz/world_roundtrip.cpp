// World-objects files read (in small bands of objects where it can), written and read again: what the
// writer produces reads back and writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/world_read_options.h"
#include "fuzz_schemas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const tDTDNode* dtd = fuzzing::ShippedSchemas().WorldDTD;
    NullSink sink;
    tTree first;
    WorldReadOptions bands;
    bands.BandBytes = 16 + size % 61;
    if (!ReadWorldFile({data, size}, dtd, sink, first, bands)) return 0;
    tStreamBytes written;
    try {
        written = WriteWorldFile(HandleOf(first.get()), sink, (size & 1) ? Features::Lite : Features::Full);
    } catch (const std::exception&) {
        return 0;  // a tree the writer refuses, with its message
    }
    tTree second;
    if (!ReadWorldFile(written, dtd, sink, second)) std::abort();
    const tStreamBytes again = WriteWorldFile(HandleOf(second.get()), sink, (size & 1) ? Features::Lite : Features::Full);
    if (again != written) std::abort();
    return 0;
}
