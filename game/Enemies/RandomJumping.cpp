/*
 * Gives the object's Rigidbody an upward impulse whenever game time reaches nextJumpTime. start
 * draws the first time and update a new one after each hop, both through Schedule.
 */
#include "game/Enemies/RandomJumping.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <glm/geometric.hpp>

using namespace engine;

void RandomJumping::start() {
    rb = gameObject().getComponent<Rigidbody>();
    Schedule();
}

void RandomJumping::Schedule() {
    // Drawn at time 10 with the defaults 1 and 3, the next hop falls between 11 and 13.
    nextJumpTime = static_cast<float>(Time::time()) + Random::range(jumpIntervalMin, jumpIntervalMax);
}

void RandomJumping::update() {
    if (static_cast<float>(Time::time()) < nextJumpTime) return;
    // Sideways parts of at most 0.1 against 1 upward keep the tilt to about 8 degrees; normalizing
    // makes the impulse equal jumpForce at any tilt.
    const glm::vec3 direction = glm::normalize(glm::vec3(Random::range(-0.1f, 0.1f), 1.0f, Random::range(-0.1f, 0.1f)));
    if (Rigidbody* body = rb.get()) body->addForce(direction * jumpForce, ForceMode::Impulse);
    Schedule();
}

void RandomJumping::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("jumpForce", jumpForce);
    v("jumpIntervalMin", jumpIntervalMin);
    v("jumpIntervalMax", jumpIntervalMax);
    v("rb", rb);
    v("nextJumpTime", nextJumpTime);
}
