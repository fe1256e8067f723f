#pragma once

#include "engine/core/Behaviour.h"

/// Marks a rotor or fan blade set; no behaviour of its own.
class Blades : public engine::Behaviour {
  public:
    void visitFields(engine::FieldVisitor& v) override;
};
