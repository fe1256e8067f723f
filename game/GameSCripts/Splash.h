#pragma once

#include "engine/core/Behaviour.h"
#include "game/GameSCripts/Loading.h"

/// The first scene: waits a moment, then goes to the main menu through the loading screen.
class Splash : public engine::Behaviour {
public:
    float waitTime = 1.0f;

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine WaitThenLoad();
    engine::Handle<Loading> _loading;
};
