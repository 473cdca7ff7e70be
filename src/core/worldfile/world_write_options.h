#pragma once
// How WriteWorldFile goes about writing: on one thread or on several. The bytes, the console and the
// failure are the same either way.

#include <cstddef>

#include "core/worldfile/bin_w_read.h"

namespace quarnel {

struct WorldWriteOptions {
    // Object lists of at least BandLists objects (and two bands) are written in bands of this many
    // objects on the machine's cores; 0: everything is written on the calling thread.
    std::size_t BandObjects = 1024;
    std::size_t BandLists = 8192;
    // Threads for the bands, the caller's included; 0: one per core.
    std::size_t Threads = 0;
};

tStreamBytes WriteWorldFile(const tTreeHandle& worldRoot, MessageSink& sink, Features features,
                            const WorldWriteOptions& options);

}  // namespace quarnel
