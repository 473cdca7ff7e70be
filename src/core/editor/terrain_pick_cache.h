#pragma once
// The pick hierarchy of the session's terrain, kept current between picks: grid regions the session
// reports are updated in place, a replaced terrain is rebuilt at the next pick.

#include "core/editor/map_session.h"
#include "core/view/terrain_pick_hierarchy.h"

namespace quarnel {

class tTerrainPickCache {
public:
    explicit tTerrainPickCache(MapSession& session);

    // The hierarchy for the session's terrain as it is now.
    const tPickHierarchy& Current();
    // Heights inside `vertices` were written and the session has not been told yet (a live brush step).
    void HeightsWritten(const tGridRegion& vertices);
    // The terrain may have changed anywhere: rebuilt at the next pick.
    void Invalidate() { stale_ = true; }

private:
    void Heard(const tMapChanges& changes);

    MapSession& session_;
    tPickHierarchy pick_;
    bool stale_ = true;
    tMapSubscription subscription_;
};

}  // namespace quarnel
