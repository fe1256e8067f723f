#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

#include <glm/vec3.hpp>
#include <set>

/// An on-screen button of photo mode that moves the camera while a finger or the mouse is down on it.
class PhotoMoveButton : public engine::Behaviour, public engine::PointerHandler {
  public:
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; ///< x right, y up, z forward, -1..1 each

    bool isPressed() const { return !pointers_.empty(); }

    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    void onLiveChanged(bool live) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    std::set<int> pointers_; // two fingers on it: held until both are lifted
};
