#pragma once

#include "engine/core/Behaviour.h"

/// Turns the menu's showcase stage about its vertical axis.
class ShowcaseTurn : public engine::Behaviour {
  public:
    float degreesPerSecond = 30.0f;

    void update() override;
    void visitFields(engine::FieldVisitor& v) override;
};
