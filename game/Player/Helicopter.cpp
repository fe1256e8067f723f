/*
 * Spins a rotor in lateUpdate and sways the body with two endless routines that run between
 * onEnable and onDisable. Each routine steps its own counter, b for yaw and c for pitch, by one
 * per frame towards a random amplitude and then towards a freshly drawn negative one. Only YawSway
 * calls ApplySway, which writes both angles together, so a pitch step shows when the yaw routine
 * next applies it.
 */
#include "game/Player/Helicopter.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/QualitySettings.h"

using namespace engine;

void Helicopter::awake() {
    QualitySettings::setVSyncCount(1);
}

void Helicopter::onEnable() {
    _yaw = startRoutine(YawSway());
    _pitch = startRoutine(PitchSway());
}

void Helicopter::onDisable() {
    // Routines outlive a disable; without this every disable and enable would add another pair and
    // the sway would run twice as fast.
    stopRoutine(_yaw);
    stopRoutine(_pitch);
}

void Helicopter::lateUpdate() {
    // With the default speed of 30 this is 3 degrees per frame.
    if (GameObject* rotor = Blades.get())
        rotor->transform().rotate(glm::vec3(0.0f, _bladeSpeed / 10.0f, 0.0f));
}

void Helicopter::ApplySway() {
    transform().setLocalEulerAngles(glm::vec3(c / 300.0f, b / 300.0f, 0.0f));
}

Routine Helicopter::YawSway() {
    for (;;) {
        a = Random::range(_minrange, _maxrange);
        transform().rotate(glm::vec3(0.0f, a, 0.0f));
        bool stepped = false;
        // With b at 0 and an amplitude of 2 degrees this takes 600 frames, about 10 s at 60 frames
        // per second. The counter is a field, so a restarted routine carries on from the angle
        // already reached.
        while (b / 300.0f < a) {
            ApplySway();
            b += 1.0f;
            stepped = true;
            co_await EndOfFrame{};
        }
        // A half with nothing to do (a zero range) still takes a frame, or the loop would never yield.
        if (!stepped) co_await EndOfFrame{};

        a = Random::range(_minrange, _maxrange);
        stepped = false;
        while (b / 300.0f > -a) {
            ApplySway();
            b -= 1.0f;
            stepped = true;
            co_await EndOfFrame{};
        }
        if (!stepped) co_await EndOfFrame{};
    }
}

Routine Helicopter::PitchSway() {
    for (;;) {
        d = Random::range(_minrange, _maxrange);
        while (c / 300.0f < d) {
            c += 1.0f;
            co_await EndOfFrame{};
        }
        // This wait also yields, so the first half needs no stepped guard as the second one does.
        co_await WaitSeconds(0.5);

        d = Random::range(_minrange, _maxrange);
        bool stepped = false;
        while (c / 300.0f > -d) {
            c -= 1.0f;
            stepped = true;
            co_await EndOfFrame{};
        }
        if (!stepped) co_await EndOfFrame{};
    }
}

void Helicopter::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Blades", Blades);
    v("_bladeSpeed", _bladeSpeed);
    v("_minrange", _minrange);
    v("_maxrange", _maxrange);
    v("a", a);
    v("b", b);
    v("c", c);
    v("d", d);
}
