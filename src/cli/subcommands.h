#pragma once
// What the command groups with sub-commands share: splitting off the sub-command, and the game
// folder with its archives indexed.

#include <optional>
#include <string>
#include <utility>

#include "cli/cli_context.h"
#include "cli/commands.h"
#include "core/data/schemas.h"
#include "core/data/tree_manager.h"
#include "core/game/game_files.h"

namespace quarnel::cli {

// The command's sub-command and its arguments (with the given flags and valued options); nothing when
// it only asked for help (printed).
std::optional<std::pair<std::string, Arguments>> ParseSubcommand(CliContext& context, const Words& words,
                                                                 const char* usage,
                                                                 const std::vector<std::string>& flags = {},
                                                                 const std::vector<std::string>& valued = {});

// Reads a world-objects file as the editor does; a refused header ends the command with exit code 1.
tTree ReadWorld(CliContext& context, const Schemas& schemas, const std::string& path);

// The game installed in `folder`, its archives indexed; boxes about archives go to stderr.
GameFiles IndexedGame(const std::string& folder);

}  // namespace quarnel::cli
