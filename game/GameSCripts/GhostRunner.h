#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputRecording.h"

#include <vector>

/// A see-through copy of the player's character that runs a kept run's path, one sample per fixed
/// step of play, so a player can race their best. It only moves its own parts: it has no body, no
/// collider and no behaviour of the character, so it never touches the live game.
class GhostRunner : public engine::Behaviour {
public:
    float alpha = 0.45f; ///< the copy's opacity

    /// The path to run, from the level's first fixed step of play.
    void Follow(std::vector<engine::InputRecording::Sample> track);
    /// Samples of the path run so far.
    size_t step() const { return step_; }

    void fixedUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    void BuildLook(const engine::GameObject& player);

    std::vector<engine::InputRecording::Sample> track_;
    size_t step_ = 0;
    bool built_ = false;
};
