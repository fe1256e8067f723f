/*
 * Runs a damped spring whose value is how much taller or flatter the model stands. Take-off,
 * landing and Kick only change the spring's speed; lateUpdate then integrates it, and Apply turns
 * the amount into a scale relative to the one stored at start.
 */
#include "game/Player/SquashStretch.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void SquashStretch::start() {
    _rb = gameObject().getComponent<Rigidbody>();
    if (!look)
        Log::errorOnce("SquashStretch.look." + gameObject().path(),
                       "SquashStretch: look is not set on " + gameObject().path() + "; nothing squashes");
    else {
        // The reference for every later scale; multiplying from it keeps the squash from
        // compounding frame by frame.
        _restScale = look->transform().localScale();
        _hasRest = true;
    }
}

void SquashStretch::Kick(float amount) { _speed += amount; }

void SquashStretch::lateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    if (Rigidbody* rb = _rb.get()) {
        float impact = 0.0f;
        switch (_watch.Feed(rb->velocity().y, &impact)) {
        // Speeds of about 16 × the wanted peak: the spring (ω ≈ 16/s) turns them into that peak.
        case AirborneWatch::Change::TookOff: _speed += jumpStretch * 16.0f; break;
        // A landing at 6 m/s asks for 0.045 × 6 = 0.27 and takes 4.32 off the speed. From about
        // 7.8 m/s on, the cap of 0.35 holds.
        case AirborneWatch::Change::Landed: _speed -= std::min(maxSquash, landSquash * impact) * 16.0f; break;
        case AirborneWatch::Change::None: break;
        }
    }
    // A stiff spring: sub-steps keep it stable through a long frame.
    const int steps = static_cast<int>(dt / 0.01f) + 1;
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        _speed += (-stiffness * _amount - damping * _speed) * h;
        _amount += _speed * h;
    }
    _amount = std::clamp(_amount, -0.5f, 0.6f);
    Apply();
}

void SquashStretch::Apply() {
    GameObject* l = look.get();
    // Until start has stored the real scale, _restScale is 1, and applying it would overwrite the
    // model's size.
    if (!l || !_hasRest) return;
    const float s = _amount * MotionSettings::MotionScale();
    const float tall = 1.0f + s;
    // Width enters twice, so the inverse square root keeps the volume: 1.28 tall gives about 0.88
    // wide. The floor of 0.2 keeps the root away from zero and negative values.
    const float wide = 1.0f / std::sqrt(std::max(0.2f, tall));
    l->transform().setLocalScale(_restScale * glm::vec3(wide, tall, wide));
}

void SquashStretch::onDisable() {
    // A disabled character (restart, win pose) stands at its built size.
    _amount = 0.0f;
    _speed = 0.0f;
    Apply();
}

void SquashStretch::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("look", look);
    v("jumpStretch", jumpStretch);
    v("landSquash", landSquash);
    v("maxSquash", maxSquash);
    v("stiffness", stiffness);
    v("damping", damping);
    v("_amount", _amount);
    v("_speed", _speed);
}
