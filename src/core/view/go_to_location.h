#pragma once
// "Go to location...": the dialog's texts and the check of its three fields.

#include <optional>
#include <string_view>

#include "core/platform/prompter.h"
#include "core/view/camera.h"

namespace quarnel {

inline constexpr std::string_view kGoToLocationTitle = "Go to location";
inline constexpr std::string_view kGoToLocationXLabel = "X (usually -7000 thru 7000)";
inline constexpr std::string_view kGoToLocationYLabel = "Y (usually -7000 thru 7000)";
inline constexpr std::string_view kGoToLocationZLabel = "Z (usually 0 thru 7000)";
inline constexpr std::string_view kGoToLocationInitialText = "0";

// "OK": the position typed, or nothing after the box for the first field that is not a number (the
// dialog then stays open).
std::optional<tVec3> CheckGoToLocation(std::string_view x, std::string_view y, std::string_view z,
                                       Prompter& prompter);

// Checks the fields and, when they pass, moves the eye there (the view direction stays). True when the
// dialog may close.
bool GoToLocation(tCamera& camera, std::string_view x, std::string_view y, std::string_view z,
                  Prompter& prompter);

}  // namespace quarnel
