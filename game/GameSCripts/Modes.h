#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

/// The level objects of one side (map); activates the chosen one (AppController.SelectedLevelId) at start.
/// An index past the list plays the nearest level there is (the last one, or the first for a negative
/// index) and writes that index back into the selection, logging one error.
class Modes : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> Levels; ///< indexed by level index

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};
