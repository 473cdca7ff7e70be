#pragma once
// The two schemas every world and mission tree is made with, loaded once at start-up.

#include <filesystem>

#include "core/data/dtd.h"

namespace quarnel {

struct Schemas {
    tDTDNodeList World;
    tDTDNodeList Mission;
    const tDTDNode* WorldDTD = nullptr;    // first definition of w.dtd
    const tDTDNode* MissionDTD = nullptr;  // first definition of wm.dtd
};

// Reads w.dtd and wm.dtd from `folder`. A missing or unreadable file, or one without any definition,
// throws FileError: the program does not start without both schemas.
Schemas LoadSchemas(const std::filesystem::path& folder);

}  // namespace quarnel
