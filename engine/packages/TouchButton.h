#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

#include <set>
#include <string>

namespace engine {

/// An on-screen button that holds a named input button ("Fire1", "Fire3", "Jump") while a finger or
/// the mouse is down on it; hiding it lets go.
class TouchButton : public Behaviour, public PointerHandler {
public:
    std::string buttonName = "Fire1";

    bool isPressed() const { return !pointers_.empty(); }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

private:
    std::set<int> pointers_; // two fingers on it: held until both are lifted
};

} // namespace engine
