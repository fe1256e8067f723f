/*
 * Carries the input map's text between the save store and the current input map.
 */
#include "game/GameSCripts/Settings/ControlBindings.h"

#include "engine/core/Log.h"
#include "engine/input/InputMap.h"
#include "engine/platform/PrefsStore.h"

void ControlBindings::ApplyStoredOnce() {
    static bool applied = false;
    if (applied) return;
    // Set before the load, so a load that reports problems is not repeated by later calls.
    applied = true;
    ApplyStored();
}

bool ControlBindings::ApplyStored() {
    auto& store = engine::PrefsStore::instance();
    auto& map = engine::InputMap::current();
    // Having nothing stored counts as success: the map gets its defaults and no warning is logged.
    if (!store.hasKey(kKey)) {
        map.resetToDefaults();
        return true;
    }
    const auto problems = map.parse(store.getString(kKey));
    if (problems.empty()) return true;
    std::string list;
    for (const auto& p : problems) list += (list.empty() ? "" : "; ") + p;
    engine::Log::warning("Controls: stored bindings not understood (" + list + "); those actions use their defaults");
    return false;
}

void ControlBindings::Save() {
    auto& store = engine::PrefsStore::instance();
    // Writes the whole map as one text under one key, replacing what was there.
    store.setString(kKey, engine::InputMap::current().serialize());
    store.flush();
}
