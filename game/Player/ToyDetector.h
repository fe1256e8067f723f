#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

/// The finder arrow: every frame it turns (about the vertical axis only) towards the target nearest to
/// the player, and switches itself off for good once no target is left.
class ToyDetector : public engine::Behaviour {
  public:
    std::string targetTag = "Detector";
    engine::Handle<engine::GameObject> player;
    std::vector<engine::Handle<engine::GameObject>> targets;
    engine::Handle<engine::GameObject> nearestTarget;

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;
};
