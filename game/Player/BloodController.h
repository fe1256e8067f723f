#pragma once

#include "engine/core/Behaviour.h"

/// Kept so characters that carry it load; it has no behaviour beyond a settable size.
class BloodController : public engine::Behaviour {
  public:
    float Size = 1.0f;

    void visitFields(engine::FieldVisitor& v) override;
};
