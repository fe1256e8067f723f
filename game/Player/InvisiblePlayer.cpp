#include "game/Player/InvisiblePlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Materials are values, so "not assigned" means still the default one.
bool IsAssigned(const Material& m) {
    const Material none;
    return m.color != none.color || !m.texture.empty() || m.emissive != none.emissive || m.transparent ||
           m.tiling != none.tiling || m.offset != none.offset || m.smoothness != none.smoothness;
}

} // namespace

void InvisiblePlayer::start() {
    Instance = this;
    bool ok = true;
    if (!playerRenderer) {
        Log::error("Player renderer not assigned!");
        ok = false;
    }
    if (!IsAssigned(defaultMaterial)) {
        Log::error("Default material not assigned!");
        ok = false;
    }
    if (!IsAssigned(invisibleMaterial)) {
        Log::error("Invisible material not assigned!");
        ok = false;
    }
    if (!ok) {
        setEnabled(false);
        return;
    }
    Show(defaultMaterial);
}

void InvisiblePlayer::Invisibility() {
    if (!isActiveAndEnabled()) return; // switched off for a missing reference
    startRoutine(ToggleInvisibility());
}

Routine InvisiblePlayer::ToggleInvisibility() {
    isVisible = !isVisible;
    if (!isVisible) {
        Show(invisibleMaterial);
        isInVisible = true;
        co_await WaitSeconds(8.0);
    }
    // Every routine restores the look when it ends, even one a later request cut short.
    Show(defaultMaterial);
    isInVisible = false;
}

void InvisiblePlayer::Show(const Material& m) {
    if (MeshRenderer* r = playerRenderer.get()) r->material = m;
}

void InvisiblePlayer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("playerRenderer", playerRenderer);
    v("invisibleMaterial", invisibleMaterial);
    v("defaultMaterial", defaultMaterial);
    v("isVisible", isVisible);
    v("isInVisible", isInVisible);
}
