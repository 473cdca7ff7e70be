#pragma once
// The map information file (.gmm): the map's type, message and world-objects file name for the mod
// manager, as "key=value" lines of 8-bit text.

#include <cstdint>
#include <span>
#include <string>

#include "core/package/map_document.h"
#include "core/platform/features.h"
#include "core/platform/message_sink.h"

namespace quarnel {

// Applies the lines of an information file to the document, in file order. Every byte below 32 ends a
// line. Bad values and unknown keys are reported on the console; unknown lines are kept verbatim in
// UnknownInfoLines. Nothing in the input can make it fail.
void DecodeGMM(std::span<const std::uint8_t> bytes, tMapDocument& document, Features features, MessageSink& sink);

// The information file the package writer stores for the document, lines ended by CR LF.
std::string EncodeGMM(const tMapDocument& document, Features features);

}  // namespace quarnel
