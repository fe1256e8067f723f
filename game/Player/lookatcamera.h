#pragma once

#include "engine/core/Behaviour.h"

/// Marks a billboard that once faced the camera; no behaviour of its own.
class lookatcamera : public engine::Behaviour {
  public:
    void visitFields(engine::FieldVisitor& v) override;
};
