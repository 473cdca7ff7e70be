// World-objects files: any bytes read without failing.

#include <cstddef>
#include <cstdint>

#include "core/worldfile/bin_w_read.h"
#include "fuzz_schemas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    NullSink sink;
    tTree root;
    ReadWorldFile({data, size}, fuzzing::ShippedSchemas().WorldDTD, sink, root);
    return 0;
}
