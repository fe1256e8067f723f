/*
 * Animates this object's children as a burst of bouncing chunks, integrating their motion by hand
 * in local space. onEnable rolls new random starting values and rewinds the age, so enabling the
 * object again replays the burst. update then advances the chunks until the lifetime is over, and
 * both write poses through Place.
 */
#include "game/Player/ChunkSpray.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

float ChunkSpray::Random01() {
    // Its own generator: a burst must not shift the game's random sequence.
    if (_rng == 0) _rng = static_cast<uint64_t>(gameObject().instanceId()) * 0x9E3779B97F4A7C15ull + 1;
    // An xorshift state of zero would stay zero forever, hence the seeding above. The top 24 bits
    // of the product are scaled to 0 up to just under 1.
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    return static_cast<float>((_rng * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}

void ChunkSpray::onEnable() {
    const std::vector<Transform*> children = transform().children();
    // Rest scales are read just when the child count differs from the stored one. After a finished
    // burst the children are shrunk to nothing, and reading them again would keep them invisible.
    if (_chunks.size() != children.size()) {
        _chunks.assign(children.size(), Chunk{});
        for (size_t i = 0; i < children.size(); ++i) _chunks[i].restScale = children[i]->localScale();
    }
    // Fewer chunks at the low quality levels: the rest stay hidden.
    const size_t shown = static_cast<size_t>(MotionSettings::ScaledCount(static_cast<int>(children.size())));
    for (size_t i = 0; i < children.size(); ++i) {
        Chunk& c = _chunks[i];
        const float a = Random01() * glm::two_pi<float>();
        const float speed = speedMin + (speedMax - speedMin) * Random01();
        c.position = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.2f;
        c.velocity = glm::vec3(std::cos(a) * speed, upSpeed * (0.6f + 0.8f * Random01()), std::sin(a) * speed);
        // The small added vector keeps three draws of exactly 0.5 from giving a zero vector, which
        // has no direction to normalize.
        c.axis = glm::normalize(glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) + glm::vec3(0.01f));
        c.angle = Random01() * 360.0f;
        c.spin = spin * (0.4f + 0.6f * Random01());
        children[i]->gameObject().setActive(i < shown);
    }
    _age = 0.0f;
    // Places the chunks at full size right away, replacing the shrunken poses of an earlier burst
    // before the first update.
    for (size_t i = 0; i < children.size(); ++i) Place(i, 1.0f);
}

void ChunkSpray::update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f || _age >= lifetime) return;
    // The step that passes the lifetime still runs, and the clamp makes its scale exactly zero.
    // With a lifetime of 3 s, chunks stay full size until 2 s and are at half size at 2.5 s.
    _age += dt;
    // The last third of the life shrinks them to nothing, so they never pop out of sight.
    const float shrink = std::clamp((lifetime - _age) / (lifetime / 3.0f), 0.0f, 1.0f);
    for (size_t i = 0; i < _chunks.size(); ++i) {
        Chunk& c = _chunks[i];
        c.velocity.y -= gravity * dt;
        c.position += c.velocity * dt;
        if (c.position.y < floorY) {
            // Lifting the chunk back to the floor stops it counting as below it again next frame.
            // Each contact also costs sideways speed and spin, so the chunk settles.
            c.position.y = floorY;
            c.velocity.y = -c.velocity.y * bounce;
            c.velocity.x *= 0.6f;
            c.velocity.z *= 0.6f;
            c.spin *= 0.5f;
        }
        c.angle += c.spin * dt;
        Place(i, shrink);
    }
}

void ChunkSpray::Place(size_t i, float shrink) {
    const std::vector<Transform*>& children = transform().children();
    // Children can be added or removed after onEnable, so the index is checked against both lists.
    if (i >= children.size() || i >= _chunks.size()) return;
    const Chunk& c = _chunks[i];
    Transform* t = children[i];
    t->setLocalPosition(c.position);
    t->setLocalRotation(glm::angleAxis(glm::radians(c.angle), c.axis));
    t->setLocalScale(c.restScale * shrink);
}

void ChunkSpray::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("speedMin", speedMin);
    v("speedMax", speedMax);
    v("upSpeed", upSpeed);
    v("spin", spin);
    v("floorY", floorY);
    v("bounce", bounce);
    v("lifetime", lifetime);
    v("gravity", gravity);
    v("_age", _age);
}
