#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

/// The level result panel's own behaviour: marks the tutorial done, reveals the four stars one by one
/// with a voice cue, and on the last level (index 9) shows the closing text instead of the next button.
class CompletedPanelCo : public engine::Behaviour {
  public:
    /// The level index whose result panel offers no next level.
    static constexpr int kLastLevelIndex = 9;
    /// Stars the sequence reveals.
    static constexpr int kStarCount = 4;

    engine::Handle<engine::GameObject> NextBtn;
    engine::Handle<engine::GameObject> WinText;

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine StarSequence();
    void ShowStar(int index);

    std::vector<engine::Handle<engine::GameObject>> _stars;
};
