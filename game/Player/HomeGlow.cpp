#include "game/Player/HomeGlow.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/PlayerPickUps.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace engine;

float HomeGlow::Breath(float phase) {
    return 0.5f + 0.5f * std::sin(phase * glm::two_pi<float>());
}

void HomeGlow::start() {
    // The template's colours are the glow at its brightest; the pulse scales down from them.
    if (MeshRenderer* c = column.get()) {
        _columnColor = c->material.color;
        _columnGlow = c->material.emissive;
    }
    if (MeshRenderer* r = ring.get()) {
        _ringColor = r->material.color;
        _ringGlow = r->material.emissive;
    }
}

bool HomeGlow::PlayerCarries() {
    // The player changes only when a level starts; a look every half second finds the new one, by
    // the tag (the world keeps that answer; the scene is far too big to search for a component).
    _lookIn -= Time::deltaTime();
    if (!_player || _lookIn <= 0.0f) {
        _lookIn = 0.5f;
        _player = nullptr;
        for (GameObject* o : gameObject().world().findAllWithTag("Player"))
            if (PlayerPickUps* p = o->getComponentInChildren<PlayerPickUps>()) {
                _player = p;
                break;
            }
    }
    const PlayerPickUps* p = _player.get();
    return p && p->SodaCans;
}

void HomeGlow::Shine(MeshRenderer* r, const glm::vec4& base, const glm::vec4& glow, float level) {
    if (!r) return;
    r->material.color = glm::vec4(glm::vec3(base), std::clamp(base.a * level, 0.0f, 1.0f));
    r->material.emissive = glm::vec4(glm::vec3(glow) * level, glow.a);
}

void HomeGlow::update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    carrying = PlayerCarries();
    _phase = std::fmod(_phase + dt * (carrying ? carryPulseHz : pulseHz), 1.0f);
    // Eases to the carry brightness rather than jumping: a pick-up should swell the glow.
    const float target = carrying ? carryBoost : 1.0f;
    _boost += (target - _boost) * std::min(1.0f, dt * 4.0f);
    const float level = (0.45f + 0.3f * Breath(_phase)) * _boost / carryBoost * 1.6f;
    Shine(column.get(), _columnColor, _columnGlow, level);
    Shine(ring.get(), _ringColor, _ringGlow, level);
    if (ParticleSystem* m = motes.get()) m->rateOverTime = moteRate * _boost * MotionSettings::ParticleShare();
}

void HomeGlow::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("column", column);
    v("ring", ring);
    v("motes", motes);
    v("pulseHz", pulseHz);
    v("carryPulseHz", carryPulseHz);
    v("carryBoost", carryBoost);
    v("moteRate", moteRate);
    v("carrying", carrying);
}
