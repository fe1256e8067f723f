#include "game/GameSCripts/RegisterReplay.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/GameSCripts/GhostRunner.h"
#include "game/GameSCripts/ReplayManager.h"

void registerReplay(engine::ComponentRegistry& r) {
    if (r.find("ReplayManager")) return; // once per process
    // No static fields: a playback must hash as the run it plays, and the pending mode differs.
    r.add<ReplayManager>("ReplayManager")
        .method("WatchReplay", &ReplayManager::WatchReplay)
        .method("RaceGhost", &ReplayManager::RaceGhost)
        .method("EndReplay", &ReplayManager::EndReplay);
    r.add<GhostRunner>("GhostRunner");
}
