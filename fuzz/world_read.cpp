// World-objects files: any bytes read without failing, and read alike in order and in bands of objects
// on several threads (the tree, the console and the return value).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/worldfile/bin_w_read.h"
#include "core/worldfile/world_read_options.h"
#include "fuzz_schemas.h"
#include "support/tree_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const tDTDNode* dtd = fuzzing::ShippedSchemas().WorldDTD;
    RecordingSink inOrderSink, inBandsSink;
    tTree inOrder, inBands;
    WorldReadOptions order;
    order.BandBytes = 0;
    WorldReadOptions bands;
    bands.BandBytes = 16 + size % 61;  // small bands, so that small inputs have several
    const bool accepted = ReadWorldFile({data, size}, dtd, inOrderSink, inOrder, order);
    if (ReadWorldFile({data, size}, dtd, inBandsSink, inBands, bands) != accepted) std::abort();
    if (inBandsSink.Messages != inOrderSink.Messages) std::abort();
    if (testing::TreeText(*inBands) != testing::TreeText(*inOrder)) std::abort();
    return 0;
}
