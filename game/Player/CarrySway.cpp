#include "game/Player/CarrySway.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/PlayerPickUps.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace engine;

void CarrySway::start() {
    _pickUps = gameObject().getComponent<PlayerPickUps>();
    _carrier = &transform().root().gameObject();
    _spring.stiffness = stiffness;
    _spring.damping = damping;
    _spring.limit = 20.0f;
}

glm::vec3 CarrySway::Target(const glm::vec3& a, float yawRate, float groundSpeed) const {
    const float run = std::min(1.0f, groundSpeed / fullSpeed);
    const float rock = bob * run * std::sin(_phase * glm::two_pi<float>());
    return {-a.z * gain, -yawRate * turnGain, a.x * gain + rock};
}

// The toy goes back to its own pose when it leaves the hands (delivered, dropped, thrown).
void CarrySway::Release() {
    if (GameObject* toy = _toy.get())
        if (std::abs(glm::dot(toy->transform().localRotation(), _applied)) >= 0.999999f)
            toy->transform().setLocalRotation(_base);
    _toy = nullptr;
    _spring.Reset();
}

void CarrySway::lateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    if (GameObject* carrier = _carrier.get())
        _motion.Feed(carrier->transform().position(), carrier->transform().rotation(), dt);
    const PlayerPickUps* hands = _pickUps.get();
    GameObject* toy = hands ? hands->SodaCans.get() : nullptr;
    if (toy != _toy.get()) {
        Release();
        _toy = toy;
        if (toy) _base = toy->transform().localRotation();
    }
    // Only a toy in these hands: one thrown or laid at home is no longer ours to turn.
    const engine::Transform* holder = toy ? toy->transform().parent() : nullptr;
    if (!holder || holder != &transform()) return;
    Transform& t = toy->transform();
    // The pick-up may still be easing the toy into its pose: a pose written by others is the new base.
    if (std::abs(glm::dot(t.localRotation(), _applied)) < 0.999999f) _base = t.localRotation();
    const float run = std::min(1.0f, _motion.groundSpeed() / fullSpeed);
    _phase = std::fmod(_phase + dt * bobHz * run, 1.0f);
    _spring.Step(Target(_motion.localAcceleration(), _motion.yawRate(), _motion.groundSpeed()), dt);
    _applied = glm::normalize(_base * glm::quat(glm::radians(_spring.angle() * MotionSettings::MotionScale())));
    t.setLocalRotation(_applied);
}

void CarrySway::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("gain", gain);
    v("turnGain", turnGain);
    v("bob", bob);
    v("bobHz", bobHz);
    v("fullSpeed", fullSpeed);
    v("stiffness", stiffness);
    v("damping", damping);
}
