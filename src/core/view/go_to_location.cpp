/*
 * Turns three typed fields into a camera position, all or nothing: they are read in x, y, z order,
 * the first failure is told to the user and ends the check, and the eye moves only when none
 * failed.
 */
#include "core/view/go_to_location.h"

#include "core/terrain/tool_field.h"

namespace quarnel {

std::optional<tVec3> CheckGoToLocation(std::string_view x, std::string_view y, std::string_view z,
                                       Prompter& prompter) {
    const std::string_view fields[] = {x, y, z};
    // Indexed together with the fields, so both lists must keep the order of the position's
    // components.
    const char* const failures[] = {"X is invalid!", "Y is invalid!", "Z is invalid!"};
    tVec3 position{};
    for (int i = 0; i < 3; ++i) {
        // An eye at infinity or NaN would leave nothing to see and no way back by flying.
        const auto value = FieldNumber(fields[i]);
        if (!value) {
            prompter.Tell("Error", failures[i], MessageKind::Error);
            return std::nullopt;
        }
        position[i] = *value;
    }
    return position;
}

bool GoToLocation(tCamera& camera, std::string_view x, std::string_view y, std::string_view z,
                  Prompter& prompter) {
    const auto position = CheckGoToLocation(x, y, z, prompter);
    if (!position) return false;
    camera.Eye = *position;
    return true;
}

}  // namespace quarnel
