/*
 * Shakes the camera from a single trauma value. In lateUpdate, Watch compares the followed
 * character's counters and state with those remembered from the previous frame and turns changes
 * into trauma; the trauma then decays, and Apply saves the camera's pose before displacing it. The
 * Restore routine puts the saved pose back at the end of the frame, so the next frame starts from
 * an unshaken camera.
 */
#include "game/Player/CameraShake.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/packages/CameraBrain.h"
#include "engine/physics/Rigidbody.h"
#include "game/Brawl/HitController.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/PlayerRunStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

namespace {

// A lattice value in -1..1 for integer point `i` of curve `channel`.
float lattice(int64_t i, int channel) {
    uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(channel) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    // The shift leaves 24 bits, 0 to 2^24 - 1; dividing by 2^23 gives 0 up to just under 2, and
    // subtracting 1 centres that on zero.
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

} // namespace

float CameraShake::Noise(float t, int channel) {
    // Value noise eased between lattice points: smooth, so the camera wobbles rather than jumps.
    const float floor = std::floor(t);
    const float u = t - floor;
    // The ease has zero slope at both ends, so the curve passes through lattice points without a
    // kink; u = 0.25 gives 0.156.
    const float ease = u * u * (3.0f - 2.0f * u);
    const auto i = static_cast<int64_t>(floor);
    return lattice(i, channel) + (lattice(i + 1, channel) - lattice(i, channel)) * ease;
}

void CameraShake::AddTrauma(float amount) {
    if (MotionSettings::Reduced() || amount <= 0.0f) return;
    trauma = std::min(1.0f, trauma + amount);
}

float CameraShake::LandingTrauma(float impact) const {
    // The second test also keeps the division below away from zero. With the defaults, 7 m/s gives
    // 0.25, and 14 m/s or more gives the full 0.5.
    if (impact < hardLanding || hardLanding <= 0.0f) return 0.0f;
    return landingTrauma * std::min(1.0f, impact / (2.0f * hardLanding));
}

void CameraShake::onEnable() {
    _applied = false;
    startRoutine(Restore());
}

// The character the shown camera keeps to (the follow camera's, or the caught and win shot's), or
// nullptr when the brain is off: photo mode and the intros move the camera themselves.
GameObject* CameraShake::Followed() const {
    const auto* brain = gameObject().getComponent<CameraBrain>();
    if (!brain || !brain->isActiveAndEnabled()) return nullptr;
    const VirtualCamera* shown = brain->activeCamera();
    if (!shown) return nullptr;
    return shown->follow ? shown->follow.get() : shown->lookAt.get();
}

void CameraShake::Watch(GameObject& character, float realDt) {
    const PlayerRunStats* stats = PlayerRunStats::Of(character);
    const HitController* hits = character.getComponentInChildren<HitController>();
    const bool down = hits && hits->IsDead();
    if (_watched.get() != &character) {
        // A new character: its counts so far are not news.
        _watched = &character;
        _props = stats ? stats->props : 0;
        _deaths = stats ? stats->deaths : 0;
        _knockedDown = down;
        _blows.clear();
        _air = AirborneWatch{};
        return;
    }
    if (stats) {
        // A smash is counted at the touch; its blow lands a moment later, which is what shakes.
        for (; _props < stats->props; ++_props) _blows.push_back(smashDelay);
        for (; _deaths < stats->deaths; ++_deaths) {
            ++cues;
            AddTrauma(caughtTrauma);
        }
    }
    if (down && !_knockedDown) {
        ++cues;
        AddTrauma(caughtTrauma);
    }
    _knockedDown = down;
    for (float& left : _blows) left -= realDt;
    // Just the number of expired timers matters: the values remove_if leaves behind `landed` are
    // unspecified, so the loop counts them without reading them.
    const auto landed = std::remove_if(_blows.begin(), _blows.end(), [](float left) { return left <= 0.0f; });
    for (auto it = landed; it != _blows.end(); ++it) {
        ++cues;
        AddTrauma(smashTrauma);
    }
    _blows.erase(landed, _blows.end());
    float impact = 0.0f;
    if (const Rigidbody* rb = character.getComponent<Rigidbody>())
        if (_air.Feed(rb->velocity().y, &impact) == AirborneWatch::Change::Landed && LandingTrauma(impact) > 0.0f) {
            // Feed has to run first in the condition because it fills `impact`. A landing too soft
            // to add trauma is not counted as a cue.
            ++cues;
            AddTrauma(LandingTrauma(impact));
        }
}

void CameraShake::Apply(float dt) {
    _time += dt;
    // Squaring makes small trauma fade quickly: 0.5 gives a quarter of the full shake. The limits
    // apply per axis, with a separate noise channel for each.
    const float shake = trauma * trauma;
    const float t = _time * frequency;
    const glm::vec3 offset = glm::vec3(Noise(t, 0), Noise(t, 1), Noise(t, 2)) * (maxOffset * shake);
    const glm::vec3 angles = glm::vec3(Noise(t, 3), Noise(t, 4), Noise(t, 5)) * (maxAngle * shake);
    shakeOffset = glm::length(offset);
    peakOffset = std::max(peakOffset, shakeOffset);
    // Leaving here keeps `_applied` false, so Restore does not touch a calm camera. The offset
    // fields above are already up to date by then.
    if (shake <= 0.0f) return;
    Transform& cam = transform();
    _basePosition = cam.position();
    _baseRotation = cam.rotation();
    _applied = true;
    // The offset is turned by the base rotation, so it runs along the camera's own axes rather
    // than the world's.
    cam.setPosition(_basePosition + _baseRotation * offset);
    cam.setRotation(_baseRotation * glm::quat(glm::radians(angles)));
}

void CameraShake::lateUpdate() {
    // Real seconds, so the brawl's slow motion does not drag a shake out; none while paused.
    const float dt = Time::timeScale() > 0.0f ? Time::unscaledDeltaTime() : 0.0f;
    GameObject* character = Followed();
    if (character) Watch(*character, dt);
    // AddTrauma already refuses new trauma in this mode; this drops what was left when the setting
    // was switched on. Watch has run before it, so cues are still counted.
    if (MotionSettings::Reduced()) trauma = 0.0f;
    // At the default decay, a 0.9 knock-down fades out in about 0.64 real seconds.
    trauma = std::max(0.0f, trauma - decay * dt);
    shakeOffset = 0.0f;
    if (character) Apply(dt);
}

Routine CameraShake::Restore() {
    for (;;) {
        co_await EndOfFrame{};
        // Without a shake this frame, the saved pose is an old one and writing it would throw the
        // camera back.
        if (!_applied) continue;
        _applied = false;
        transform().setPosition(_basePosition);
        transform().setRotation(_baseRotation);
    }
}

void CameraShake::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("maxOffset", maxOffset);
    v("maxAngle", maxAngle);
    v("frequency", frequency);
    v("decay", decay);
    v("smashTrauma", smashTrauma);
    v("caughtTrauma", caughtTrauma);
    v("landingTrauma", landingTrauma);
    v("hardLanding", hardLanding);
    v("smashDelay", smashDelay);
    v("trauma", trauma);
    v("cues", cues);
    v("shakeOffset", shakeOffset);
    v("peakOffset", peakOffset);
}
