#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// A pivot that follows the character's position and turns about its vertical axis with "Mouse X"
/// (80 degrees per unit per second); it starts with the character's heading, without its tilt.
class CamAssistant : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> Player; ///< the character to follow

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;
};
