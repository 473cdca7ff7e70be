/*
 * Declares the entry points of the command groups, which share one signature so that a caller can
 * treat them alike.
 */
#pragma once
// The command groups of quarnel-cli. Each takes the words after its group name.

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace quarnel::cli {

using Words = std::vector<std::string>;

int RunWorldCommand(CliContext& context, const Words& words);
int RunMissionCommand(CliContext& context, const Words& words);
// For "gti info FILE" the words are "info" and "FILE".
int RunGtiCommand(CliContext& context, const Words& words);
int RunGzpCommand(CliContext& context, const Words& words);
// Besides throwing, it can return 1, when "game read" gets no bytes.
int RunGameCommand(CliContext& context, const Words& words);
int RunModelCommand(CliContext& context, const Words& words);
int RunViewCommand(CliContext& context, const Words& words);
int RunPackageCommand(CliContext& context, const Words& words);
int RunObjectsCommand(CliContext& context, const Words& words);
int RunSoundsCommand(CliContext& context, const Words& words);

}  // namespace quarnel::cli
