/*
 * Makes coins near the camera twinkle by moving one shared particle system onto a random coin and
 * emitting a single particle there. update() rebuilds the list of coins in range every half second
 * through Refresh(), then turns the glint rate into whole particles. The list holds handles, so a
 * coin may vanish between refreshes and is checked again when picked.
 */
#include "game/Player/CoinGlints.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneFile.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/coin.h"

#include <algorithm>
#include <glm/geometric.hpp>

using namespace engine;

float CoinGlints::Random01() {
    // Its own generator: glints must not shift the game's random sequence.
    if (_rng == 0) _rng = static_cast<uint64_t>(gameObject().instanceId()) * 0x9E3779B97F4A7C15ull + 7;
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    // Keeps the top 24 bits of the product, which a float holds exactly, so the result lies in [0,
    // 1) and never reaches 1.
    return static_cast<float>((_rng * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}

// Twice a second is plenty: coins do not move, only the camera does.
void CoinGlints::Refresh() {
    _near.clear();
    const Camera* cam = Camera::main();
    if (!cam) return;
    const glm::vec3 eye = cam->gameObject().transform().position();
    for (const Handle<coin>& h : coin::Live()) {
        coin* c = h.get();
        if (!c || c->gameObject().isPendingDestroy()) continue;
        if (glm::distance(c->transform().position(), eye) <= range) _near.emplace_back(c);
    }
}

void CoinGlints::start() {
    ParticleSystem* ps = glints.get();
    if (!ps || sprite.empty()) return;
    if (const std::string problem = Assets::fileProblem(Json(sprite)); !problem.empty()) {
        // The round dot still glints; a missing sprite should not cost the effect.
        Log::warningOnce("CoinGlints.sprite", "CoinGlints: sprite: " + problem + "; the glints stay round");
        return;
    }
    ps->texture = sprite;
}

glm::vec3 CoinGlints::TowardCamera(const glm::vec3& at) const {
    const Camera* cam = Camera::main();
    if (!cam || towardCamera <= 0.0f) return glm::vec3(0.0f);
    const glm::vec3 to = cam->gameObject().transform().position() - at;
    const float d = glm::length(to);
    // The step is capped at half the distance: with towardCamera 0.2 and the camera 0.3 m away it
    // is 0.15 m, so the glint cannot pass the camera. The length check avoids dividing by zero.
    return d > 1e-3f ? to * (std::min(towardCamera, d * 0.5f) / d) : glm::vec3(0.0f);
}

void CoinGlints::update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    _refreshIn -= dt;
    if (_refreshIn <= 0.0f) {
        Refresh();
        _refreshIn = 0.5f;
    }
    ParticleSystem* ps = glints.get();
    // Leaves before _carry grows, so time without coins in range saves up no burst.
    if (!ps || _near.empty()) return;
    // The fraction carries over between frames: rate 6 at 60 fps and a full share adds 0.1, one
    // glint about every ten frames.
    _carry += rate * MotionSettings::ParticleShare() * dt;
    while (_carry >= 1.0f) {
        _carry -= 1.0f;
        const size_t i = static_cast<size_t>(Random01() * static_cast<float>(_near.size())) % _near.size();
        coin* c = _near[i].get();
        // The glint is already paid for, so an unusable coin skips it rather than drawing again.
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        const glm::vec3 jitter((Random01() - 0.5f) * 2.0f * spread, (Random01() - 0.5f) * 2.0f * spread, 0.0f);
        const glm::vec3 at = c->transform().position() + glm::vec3(0.0f, height, 0.0f) + jitter;
        ps->transform().setPosition(at + TowardCamera(at));
        ps->emit(1);
    }
}

void CoinGlints::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("glints", glints);
    v("rate", rate);
    v("range", range);
    v("height", height);
    v("spread", spread);
    v("towardCamera", towardCamera);
    v("sprite", sprite);
}
