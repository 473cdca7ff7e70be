#pragma once
// quarnel-cli gti ...: the sub-commands and the operations of "gti reshape", as tables that the terrain
// command files extend.

#include <span>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "core/terrain/tmap.h"

namespace quarnel::cli {

// The current terrain of a command: the grid and its header, as the editor holds them.
struct GtiTerrain {
    TMap Map;
    tGTIHeader Header;
};

// Reads and decodes a terrain file; a file that does not decode ends the command with exit code 1.
GtiTerrain ReadTerrain(const std::string& path);
// Encodes the terrain as the build configuration saves it and writes it to the file.
void WriteTerrain(CliContext& context, GtiTerrain& terrain, const std::string& path);
// The header fields of "gti info" (and the start of "gti dump").
Json TerrainInfoJson(const GtiTerrain& terrain);

// One sub-command of "gti": its name, its usage lines for the help text and what it runs on the words
// after its name.
struct GtiCommand {
    const char* Name;
    const char* Usage;
    int (*Run)(CliContext& context, const Words& words);
};

// One operation of "gti reshape". It is chosen when one of its Selectors is given; Valued and Flags are
// all the options it reads (the selectors among them).
struct GtiReshape {
    std::string Synopsis;     // "--crop T,L,R,B"
    std::string Description;  // one line of the help text
    std::vector<std::string> Selectors;
    std::vector<std::string> Valued;
    std::vector<std::string> Flags;
    // Changes the terrain, or throws Failure with the refusal's message.
    void (*Apply)(CliContext& context, const Arguments& args, GtiTerrain& terrain);
};

// Sub-commands and reshape operations that live in other files are declared here and listed in the two
// tables of gti_commands.cpp (kGtiCommands and ReshapeOperations).

// "gti reshape --relight" (gti_relight_command.cpp).
GtiReshape RelightOperation();
// "gti paint" and "gti pick" (gti_paint_command.cpp).
GtiCommand PaintCommand();
GtiCommand PickCommand();

}  // namespace quarnel::cli
