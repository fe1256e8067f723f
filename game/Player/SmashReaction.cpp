/*
 * Plays the reactions to a blow as short coroutines that move an object around its resting pose
 * and then put it back. Begin shakes a prop's position and Stagger rocks a body's rotation, while
 * Hit and Stagger also kick the character's own SquashStretch, if it has one. The curves live in
 * ShakeAt and StaggerAt, which depend only on the elapsed time, the settings and the motion scale.
 */
#include "game/Player/SmashReaction.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/SquashStretch.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

void SmashReaction::Begin(Handle<GameObject> prop) {
    if (prop) startRoutine(Shake(prop));
}

void SmashReaction::Hit() {
    if (SquashStretch* squash = gameObject().getComponent<SquashStretch>()) squash->Kick(-recoil);
}

void SmashReaction::Stagger(Handle<GameObject> body) {
    // A softer kick than in Hit: a recoil of 4 gives -2.4 here against -4 there.
    if (SquashStretch* squash = gameObject().getComponent<SquashStretch>()) squash->Kick(-recoil * 0.6f);
    if (body) startRoutine(Rock(body));
}

float SmashReaction::StaggerAt(float t) const {
    if (t <= 0.0f || t >= staggerSeconds) return 0.0f;
    // A quick rock back that swings through once and dies away, then the fall takes over.
    const float decay = std::exp(-5.0f * t / staggerSeconds);
    // The sine makes one and a half swings. With 16 degrees over 0.45 s at full motion scale, it
    // reads about 7 degrees back at 0.075 s, about 1.3 the other way at 0.225 s, and is almost
    // gone by the end.
    return staggerDegrees * decay * std::sin(t / staggerSeconds * 3.0f * 3.14159265f) * MotionSettings::MotionScale();
}

Routine SmashReaction::Rock(Handle<GameObject> body) {
    GameObject* b = body.get();
    if (!b) co_return;
    const glm::quat rest = b->transform().localRotation();
    // Game time, unlike the real time used by Shake, so the stagger follows the game's time scale.
    const double began = Time::time();
    for (;;) {
        co_await NextFrame{};
        // Resolved again after each wait, since the body may have been destroyed between frames.
        b = body.get();
        if (!b) co_return;
        const float t = static_cast<float>(Time::time() - began);
        if (t >= staggerSeconds) break;
        // Built from `rest` every frame and not from the current rotation, so the rocking cannot
        // accumulate.
        b->transform().setLocalRotation(rest * glm::angleAxis(glm::radians(-StaggerAt(t)), glm::vec3(1, 0, 0)));
    }
    b->transform().setLocalRotation(rest);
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
    // The last offset is near its largest, so the prop must be put back explicitly.
    p->transform().setLocalPosition(rest);
}

void SmashReaction::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("shakeSeconds", shakeSeconds);
    v("shakeMetres", shakeMetres);
    v("recoil", recoil);
    v("staggerDegrees", staggerDegrees);
    v("staggerSeconds", staggerSeconds);
}
