#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

#include <vector>

/// Draws a turning wheel with UI that does not rotate: each frame it moves the slot pictures (and the
/// pegs between them) round a circle by its object's angle about z. Slot i sits clockwise from the
/// top at i × (360 / slot count, in whole degrees), so the wheel at angle i × that step shows slot i
/// under the pointer at the top.
class WheelRim : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::RectTransform>> slots;
    std::vector<engine::Handle<engine::RectTransform>> pegs; ///< one between each two slots
    float radius = 250.0f;    ///< canvas units from the centre to a slot
    float pegRadius = 330.0f; ///< canvas units from the centre to a peg

    /// Places every slot and peg for the wheel's angle now.
    void Arrange();

    void start() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;
};
