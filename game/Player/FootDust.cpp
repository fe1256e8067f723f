/*
 * Raises dust at a character's feet: a burst on landing and a trail that follows ground speed.
 * Each frame lateUpdate() feeds the transform to _motion for the speed and the body's vertical
 * velocity to _watch for landings. The watch goes first, so the trail can resume in the very frame
 * of a landing.
 */
#include "game/Player/FootDust.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void FootDust::start() {
    _rb = gameObject().getComponent<Rigidbody>();
    if (!runDust || !landDust)
        Log::warningOnce("FootDust." + gameObject().path(),
                         "FootDust: runDust or landDust is not set on " + gameObject().path());
}

// With landCount 16, a 3 m/s impact gives 8 and anything from 12 m/s gives the cap of 32. landMin
// must not exceed twice landCount, or the clamp has no valid range.
int FootDust::LandingCount(float impact) const {
    if (impact < _watch.fallSpeed) return 0;
    const int n = static_cast<int>(std::lround(static_cast<float>(landCount) * impact / 6.0f));
    return std::clamp(n, landMin, landCount * 2);
}

// Grows linearly up to one and a half times runRate: by default 16 at 8 m/s and 24 from 12 m/s.
float FootDust::RunRate(float speed) const {
    if (speed < minSpeed) return 0.0f;
    return runRate * std::min(1.5f, speed / fullSpeed);
}

void FootDust::lateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    // From the transform, not the body: the controller moves the body by position, not by speed.
    _motion.Feed(transform().position(), transform().rotation(), dt);
    const float speed = _motion.groundSpeed();

    float impact = 0.0f;
    if (Rigidbody* rb = _rb.get())
        if (_watch.Feed(rb->velocity().y, &impact) == AirborneWatch::Change::Landed) {
            // Counts the landing even when landDust is unset.
            ++landings;
            if (ParticleSystem* puff = landDust.get()) puff->emit(MotionSettings::ScaledCount(LandingCount(impact)));
        }
    if (ParticleSystem* trail = runDust.get()) {
        const bool running = !_watch.airborne();
        trail->rateOverTime = running ? RunRate(speed) * MotionSettings::ParticleShare() : 0.0f;
    }
}

void FootDust::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("runDust", runDust);
    v("landDust", landDust);
    v("runRate", runRate);
    v("minSpeed", minSpeed);
    v("fullSpeed", fullSpeed);
    v("landCount", landCount);
    v("landMin", landMin);
    v("landings", landings);
}
