#pragma once
// How ReadWorldFile goes about reading: on one thread or on several. The tree, the console and the
// return value are the same either way.

#include <cstddef>

#include "core/worldfile/bin_w_read.h"

namespace quarnel {

struct WorldReadOptions {
    // Objects sections of at least twice this many bytes read their objects in bands of about this many
    // bytes on the machine's cores; 0: everything is read on the calling thread.
    std::size_t BandBytes = 64 * 1024;
};

bool ReadWorldFile(std::span<const std::uint8_t> bytes, const tDTDNode* worldDTD, MessageSink& sink,
                   tTree& worldRoot, const WorldReadOptions& options);

}  // namespace quarnel
