/*
 * Avoids rebuilding the pick hierarchy for each brush step by noting session changes as they
 * arrive and rebuilding only on demand.
 */
#include "core/editor/terrain_pick_cache.h"

namespace quarnel {

tTerrainPickCache::tTerrainPickCache(MapSession& session)
    : session_(session), subscription_(session, [this](const tMapChanges& changes) { Heard(changes); }) {}

const tPickHierarchy& tTerrainPickCache::Current() {
    // The Fits test also catches a grid that no longer matches although no change was reported.
    if (stale_ || !pick_.Fits(session_.Terrain)) {
        pick_.Build(session_.Terrain);
        stale_ = false;
    }
    return pick_;
}

void tTerrainPickCache::HeightsWritten(const tGridRegion& vertices) {
    // A stale hierarchy is rebuilt whole anyway, so updating part of it would be wasted.
    if (!stale_) pick_.Update(session_.Terrain, vertices);
}

void tTerrainPickCache::Heard(const tMapChanges& changes) {
    for (const tMapChange& change : changes) {
        if (change.Kind == tMapChangeKind::WholeTerrain) stale_ = true;
        if (change.Kind == tMapChangeKind::GridRegion) HeightsWritten(change.Region);
    }
}

}  // namespace quarnel
