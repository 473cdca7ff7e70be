// Mission files: any bytes read without failing.

#include <cstddef>
#include <cstdint>

#include "core/worldfile/bin_w_read.h"
#include "fuzz_schemas.h"

// Feeds the raw input to the mission reader, under the shipped mission schema.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    NullSink sink;
    // An odd input length turns non-error messages on.
    sink.ShowNonErrorMessages = (size & 1) != 0;
    ReadMissionFile({data, size}, fuzzing::ShippedSchemas().MissionDTD, sink);
    return 0;
}
