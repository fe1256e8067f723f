#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/Brawl/CharController.h"

class HitController;

/// What makes a swing land: during the striking part of an attack the fist sweeps a ball in front of
/// the fighter (on the side of the swinging arm); every opponent body part it touches is offered to
/// the swing (CanHitThisTarget), recorded (GiveHit) and hit (TakeHit), once per opponent per swing.
/// The ball follows the body, not the posed hand, so a swing lands the same with or without a window.
class FistStrike : public engine::Behaviour {
public:
    float reach = 0.75f;      ///< metres ahead of the fighter's origin
    float height = 1.25f;     ///< metres up: shoulder height
    float sideOffset = 0.2f;  ///< metres towards the swinging arm
    float radius = 0.45f;     ///< of the fist's ball, metres
    float activeFrom = 0.2f;  ///< normalised time of the attack state when the fist starts to count
    float activeTo = 0.75f;   ///< and when it stops
    float lift = 0.25f;       ///< upward share of the push, so a knocked-down fighter leaves the ground
    int hitsLanded = 0;       ///< opponents hit since the level began

    /// The centre of the fist's ball now, in world space.
    glm::vec3 FistPoint() const;
    /// True while the current swing is in its striking part.
    bool Striking() const;

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Handle<HitController> hits_;
    engine::Handle<CharController> character_;
    engine::Handle<engine::Animator> animator_;
};
