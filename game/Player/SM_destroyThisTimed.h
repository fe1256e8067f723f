#pragma once

#include "engine/core/Behaviour.h"

/// Marks an imported effect that came with a timed self-destroy; it does nothing here (pooled effects must
/// stay).
class SM_destroyThisTimed : public engine::Behaviour {
  public:
    void visitFields(engine::FieldVisitor& v) override;
};
