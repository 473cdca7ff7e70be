#pragma once
// The editor program: start-up, the message loop, and the command line
// `quarnel [PACKAGE.gck] [--game-dir DIR]`.

#include "core/platform/features.h"

namespace quarnel {

int RunEditor(int argc, char** argv, Features features);

}  // namespace quarnel
