#include "game/Player/InvisiblePlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/Player/ToyDetector.h"

using namespace engine;

namespace {

// Materials are values, so "not assigned" means still the default one.
bool IsAssigned(const Material& m) {
    const Material none;
    return m.color != none.color || !m.texture.empty() || m.emissive != none.emissive || m.transparent ||
           m.tiling != none.tiling || m.offset != none.offset || m.smoothness != none.smoothness;
}

// The toy arrow (below a ToyDetector) points the way; it is no part of the character.
bool IsGuide(const MeshRenderer& part, const Transform& character) {
    for (const Transform* t = &part.transform(); t && t != &character; t = t->parent())
        if (t->gameObject().getComponent<ToyDetector>()) return true;
    return false;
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
        FadeOtherParts();
        isInVisible = true;
        co_await WaitSeconds(8.0);
    }
    // Every routine restores the look when it ends, even one a later request cut short.
    Show(defaultMaterial);
    RestoreOtherParts();
    isInVisible = false;
}

void InvisiblePlayer::Show(const Material& m) {
    if (MeshRenderer* r = playerRenderer.get()) r->material = m;
}

void InvisiblePlayer::FadeOtherParts() {
    if (!_otherParts.empty()) return; // already faded by a routine a later request cut short
    MeshRenderer* main = playerRenderer.get();
    if (!main) return;
    const float alpha = invisibleMaterial.color.a;
    // Everything the character is and wears fades; the toy arrow above it is a guide for the player.
    for (MeshRenderer* part : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        if (part == main || IsGuide(*part, transform())) continue;
        _otherParts.emplace_back(part, part->material);
        part->material.color.a *= alpha;
        part->material.transparent = true;
    }
}

void InvisiblePlayer::RestoreOtherParts() {
    for (auto& [part, material] : _otherParts)
        if (MeshRenderer* r = part.get()) r->material = material;
    _otherParts.clear();
}

void InvisiblePlayer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("playerRenderer", playerRenderer);
    v("invisibleMaterial", invisibleMaterial);
    v("defaultMaterial", defaultMaterial);
    v("isVisible", isVisible);
    v("isInVisible", isInVisible);
}
