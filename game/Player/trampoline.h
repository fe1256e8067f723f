#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// Marks a trampoline; it holds the object of its cloth simulation, which nothing drives.
class trampoline : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> cloth; ///< the trampoline's cloth

    void visitFields(engine::FieldVisitor& v) override;
};
