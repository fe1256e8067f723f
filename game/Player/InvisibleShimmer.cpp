/*
 * Switches the shimmer object on and off to follow the isInVisible flag of the InvisiblePlayer on
 * the same object, and pulses the shell while it is on. The colours read at start stay the base of
 * each pulse, so the modulation never builds up on itself.
 */
#include "game/Player/InvisibleShimmer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/Player/InvisiblePlayer.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace engine;

void InvisibleShimmer::start() {
    _invisible = gameObject().getComponent<InvisiblePlayer>();
    if (!_invisible)
        Log::warningOnce("InvisibleShimmer." + gameObject().path(),
                         "InvisibleShimmer: no InvisiblePlayer on " + gameObject().path());
    if (MeshRenderer* s = shell.get()) {
        _color = s->material.color;
        _glow = s->material.emissive;
    }
    if (GameObject* s = shimmer.get()) s->setActive(false);
}

void InvisibleShimmer::update() {
    const InvisiblePlayer* inv = _invisible.get();
    const bool on = inv && inv->isInVisible;
    GameObject* s = shimmer.get();
    if (!s) return;
    if (s->activeSelf() != on) s->setActive(on);
    if (!on) return;
    _phase = std::fmod(_phase + Time::deltaTime() * pulseHz, 1.0f);
    // The level swings between 0.2 and 1.0: at phase 0.25 the sine is 1, at phase 0.75 it is -1.
    const float level = 0.6f + 0.4f * std::sin(_phase * glm::two_pi<float>());
    if (MeshRenderer* r = shell.get()) {
        r->material.color.a = _color.a * level;
        r->material.emissive = glm::vec4(glm::vec3(_glow) * level, _glow.a);
    }
}

void InvisibleShimmer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("shimmer", shimmer);
    v("shell", shell);
    v("pulseHz", pulseHz);
}
