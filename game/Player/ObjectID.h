#pragma once

#include "engine/core/Behaviour.h"

/// Marks an object for the level editor; no behaviour of its own.
class ObjectID : public engine::Behaviour {
  public:
    void visitFields(engine::FieldVisitor& v) override;
};
