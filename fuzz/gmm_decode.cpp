// Any bytes as an information file: decoding and writing back must never crash.
#include <cstddef>
#include <cstdint>

#include "core/package/gmm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarnel::RecordingSink sink;
    sink.ShowNonErrorMessages = true;
    quarnel::tMapDocument document;
    document.ObjectsFileName = size % 2 == 0 ? "" : "w_M_Mecc_a.bin";
    quarnel::DecodeGMM({data, size}, document, quarnel::Features::Full, sink);
    if (quarnel::EncodeGMM(document, quarnel::Features::Full).empty()) __builtin_trap();
    return 0;
}
