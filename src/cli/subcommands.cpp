/*
 * Splits a command group's words into sub-command and options, and prepares a game folder for use.
 */
#include "cli/subcommands.h"

#include <ostream>

#include "cli/cli_prompter.h"
#include "core/game/game_paths.h"

namespace quarnel::cli {

std::optional<std::pair<std::string, Arguments>> ParseSubcommand(CliContext& context, const Words& words,
                                                                 const char* usage,
                                                                 const std::vector<std::string>& flags,
                                                                 const std::vector<std::string>& valued) {
    // Must come first: with no words, begin() + 1 below would be out of range.
    if (words.empty()) throw UsageError(std::string("usage: ") + usage);
    // Arguments takes the valued options before the flags, the reverse of this function's
    // parameters.
    const Arguments args(Words(words.begin() + 1, words.end()), valued, flags);
    if (args.Help() || words.front() == "--help") {
        *context.Out << "usage: " << usage;
        return std::nullopt;
    }
    return std::make_pair(words.front(), args);
}

GameFiles IndexedGame(const std::string& folder) {
    GameFiles game;
    // Set before IndexArchives, which works on this folder.
    game.GameFolder = WithSeparator(folder);
    CliPrompter prompter;
    game.IndexArchives(prompter);
    return game;
}

}  // namespace quarnel::cli
