#pragma once
// quarnel-cli gti ...: the picture commands (bitmap exports, AGSPT export, import wizard). Without the
// QImage adapter in the build the table is empty.

#include <span>

#include "cli/gti_commands.h"

namespace quarnel::cli {

std::span<const GtiCommand> GtiPictureCommands();

}  // namespace quarnel::cli
