#include "game/Player/SmashReaction.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/SquashStretch.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void SmashReaction::Begin(Handle<GameObject> prop) {
    if (prop) startRoutine(Shake(prop));
}

void SmashReaction::Hit() {
    if (SquashStretch* squash = gameObject().getComponent<SquashStretch>()) squash->Kick(-recoil);
}

glm::vec3 SmashReaction::ShakeAt(float t) const {
    if (t <= 0.0f || t >= shakeSeconds) return glm::vec3(0.0f);
    // Growing with the wind-up; two unrelated frequencies so it rattles rather than swings.
    const float reach = shakeMetres * (t / shakeSeconds) * MotionSettings::MotionScale();
    return {reach * std::sin(t * 71.0f), 0.0f, reach * std::sin(t * 53.0f + 1.3f)};
}

// In real time, like the smash it belongs to: it finishes while the game is paused.
Routine SmashReaction::Shake(Handle<GameObject> prop) {
    GameObject* p = prop.get();
    if (!p) co_return;
    const glm::vec3 rest = p->transform().localPosition();
    const double began = Time::unscaledTime();
    for (;;) {
        co_await NextFrame{};
        p = prop.get();
        if (!p) co_return;
        const float t = static_cast<float>(Time::unscaledTime() - began);
        if (t >= shakeSeconds) break;
        p->transform().setLocalPosition(rest + ShakeAt(t));
    }
    p->transform().setLocalPosition(rest);
}

void SmashReaction::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("shakeSeconds", shakeSeconds);
    v("shakeMetres", shakeMetres);
    v("recoil", recoil);
}
