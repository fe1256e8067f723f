#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"

#include <string>

/// The HUD's camera drag area: the orbit camera reads its look axes only while a finger (or the mouse)
/// that went down on this area is held; on release it reads none and its input is zeroed at once, so
/// the joystick and the buttons never turn the camera. It hands the pointer events on to the area's
/// TouchDragArea (which turns the drag into "Mouse X"/"Mouse Y"), so it must come before it on the
/// object. A gamepad's right stick also turns the camera while the area is not being dragged.
class FreeLookCamControl : public engine::Behaviour, public engine::PointerHandler {
  public:
    engine::Handle<engine::Image>
        imageCamControlArea; ///< the drag area (the image on this object, found at start)
    std::string strMouseX = "Mouse X";
    std::string strMouseY = "Mouse Y";
    bool gamepadLook = true; ///< the right stick turns the camera while nobody drags the area

    /// True while a pointer that went down on the area is held.
    bool isDragging() const { return _dragging; }

    void start() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Steer();
    void Release();

    engine::Handle<engine::FreeLookCamera> camFreeLook;
    bool _dragging = false;
    int _pointer = 0; ///< the pointer that holds the area while dragging
    bool _stickLook = false;
    int _stickFrames = 0; ///< frames in a row the look axes read non-zero while nobody drags
};
