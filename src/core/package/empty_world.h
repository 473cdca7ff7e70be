#pragma once
// The world tree of a map that has no world-objects file yet.

#include "core/data/tree_manager.h"

namespace quarnel {

// "Map data" with "[FileStart]" (empty Box and GtiName) and the six sections the world-file writer
// needs, so that the map can be saved.
tTree NewEmptyWorld(const tDTDNode* worldDTD, MessageSink& sink);

// The leaf "GtiName" of "[FileStart]" below `root`, which names the map's terrain; an empty handle when
// either is missing.
tTreeHandle GtiNameLeaf(const tTreeHandle& root);

}  // namespace quarnel
