#pragma once
// The world tree of a map that has no world-objects file yet.

#include <string>
#include <vector>

#include "core/data/tree_manager.h"

namespace quarnel {

// "Map data" with "[FileStart]" (empty Box and GtiName) and the six sections the world-file writer
// needs, so that the map can be saved.
tTree NewEmptyWorld(const tDTDNode* worldDTD, MessageSink& sink);

// Adds to a world tree what the empty world has and it lacks (after a failed or partial read), so that
// the map can be saved; returns what was made ("[fx]", "[sfxlist] p3"), nothing for a whole tree.
std::vector<std::string> CompleteWorld(const tTreeHandle& root);

// The leaf "GtiName" of "[FileStart]" below `root`, which names the map's terrain; an empty handle when
// either is missing.
tTreeHandle GtiNameLeaf(const tTreeHandle& root);

}  // namespace quarnel
