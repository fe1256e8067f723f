#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

/// A grow-on-demand stack of balls: GetBall reuses a returned ball or makes a new one.
class BallPool : public engine::Behaviour {
  public:
    std::string ballTemplate; ///< template new balls are made from

    /// An active ball: the last one handed back, else a new copy. Nullptr only when the template
    /// cannot be made (logged).
    engine::GameObject* GetBall();
    /// Deactivates `ball` and keeps it for the next GetBall.
    void ReturnBall(engine::GameObject* ball);
    int inactiveCount() const { return static_cast<int>(inactiveBalls.size()); }

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    std::vector<engine::Handle<engine::GameObject>> inactiveBalls; ///< top at the back
};
