/*
 * Joins the recorded messages in order; empty ones at the start add no newline.
 */
#include "core/platform/message_sink.h"

namespace quarnel {

std::string RecordingSink::Joined() const {
    std::string out;
    for (const auto& m : Messages) {
        if (!out.empty()) out += '\n';
        out += m;
    }
    return out;
}

}  // namespace quarnel
