#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>

/// The player's hands: picks up one toy at a time and delivers it at the home point.
class PlayerPickUps : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> SodaCans; ///< the toy carried, or none
    engine::Handle<engine::Rigidbody> rb;        ///< scratch for PickThings

    /// Throws the carried toy's child objects forward (impulse 30 each); the toy stays carried.
    void PickThings();

    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Throw(engine::Handle<engine::Rigidbody> body, glm::vec3 impulse);
};
