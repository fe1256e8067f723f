#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <string>

/// The danger warning's words: how many humans are after the player right now.
class ChaseWarning : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> _message;

    /// "A HUMAN IS CHASING YOU!", "3 HUMANS ARE CHASING YOU!"; the first for 0 too.
    static std::string MessageFor(int chasers);

    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    int shown_ = -1;
};
