#include "game/Player/FreeLookCamControl.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/packages/TouchDragArea.h"

#include <cmath>

using engine::Log;

namespace {

engine::TouchDragArea* DragArea(engine::GameObject& o) {
    auto* area = o.getComponent<engine::TouchDragArea>();
    return area && area->isActiveAndEnabled() ? area : nullptr;
}

} // namespace

void FreeLookCamControl::start() {
    imageCamControlArea = gameObject().getComponent<engine::Image>();
    if (!imageCamControlArea)
        Log::errorOnce("FreeLookCamControl.image." + gameObject().path(), "FreeLookCamControl: no Image on " +
                                                                              gameObject().path() +
                                                                              "; the area cannot be dragged");
    if (!camFreeLook) {
        Log::errorOnce("FreeLookCamControl.camFreeLook." + gameObject().path(),
                       "FreeLookCamControl: camFreeLook is not set on " + gameObject().path());
        setEnabled(false);
        return;
    }
    // The UI hands an object's pointer events to its first handler only.
    for (const auto& c : gameObject().components()) {
        if (c.get() == this) break;
        if (dynamic_cast<engine::TouchDragArea*>(c.get()))
            Log::warningOnce("FreeLookCamControl.order." + gameObject().path(),
                             "FreeLookCamControl: it must come before the TouchDragArea on " +
                                 gameObject().path() + ", or it receives no pointer events");
    }
    // Nothing steers the camera until someone drags the area.
    Release();
}

void FreeLookCamControl::update() {
    if (_dragging || !gamepadLook) return;
    // The area claims the mouse's look and feeds the axes only while dragged, so what they read now
    // is the gamepad's right stick, or the last movement of a drag just let go, which lasts one
    // frame: the stick must hold for two frames running.
    const bool deflected = std::abs(engine::Input::getAxis(strMouseX)) > 0.0f ||
                           std::abs(engine::Input::getAxis(strMouseY)) > 0.0f;
    _stickFrames = deflected ? _stickFrames + 1 : 0;
    if (_stickFrames >= 2 && !_stickLook) {
        _stickLook = true;
        Steer();
    } else if (!deflected && _stickLook) {
        _stickLook = false;
        Release();
    }
}

void FreeLookCamControl::onDisable() {
    if (_dragging || _stickLook) Release();
    _dragging = false;
    _stickLook = false;
    _stickFrames = 0;
}

void FreeLookCamControl::onPointerDown(const engine::PointerEvent& event) {
    if (_dragging && event.pointerId != _pointer) return; // a second finger leaves the first in charge
    if (auto* area = DragArea(gameObject())) area->onPointerDown(event);
    onDrag(event);
}

void FreeLookCamControl::onDrag(const engine::PointerEvent& event) {
    if (_dragging && event.pointerId != _pointer) return;
    // Pointer down arrives here too; the down itself carries no movement for the area.
    if (_dragging)
        if (auto* area = DragArea(gameObject())) area->onDrag(event);
    // A screen-space area always takes the pointer's position.
    _dragging = true;
    _pointer = event.pointerId;
    _stickLook = false;
    _stickFrames = 0;
    Steer();
}

void FreeLookCamControl::onPointerUp(const engine::PointerEvent& event) {
    if (!_dragging || event.pointerId != _pointer) return;
    if (auto* area = DragArea(gameObject())) area->onPointerUp(event);
    _dragging = false;
    Release();
}

void FreeLookCamControl::Steer() {
    if (engine::FreeLookCamera* camera = camFreeLook.get()) {
        camera->setXAxisName(strMouseX);
        camera->setYAxisName(strMouseY);
    }
}

void FreeLookCamControl::Release() {
    if (engine::FreeLookCamera* camera = camFreeLook.get()) {
        camera->clearAxisNames();
        camera->zeroInput();
    }
}

void FreeLookCamControl::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("imageCamControlArea", imageCamControlArea);
    v("camFreeLook", camFreeLook);
    v("strMouseX", strMouseX);
    v("strMouseY", strMouseY);
    v("gamepadLook", gamepadLook);
    v("_dragging", _dragging);
    v("_pointer", _pointer);
    v("_stickLook", _stickLook);
    v("_stickFrames", _stickFrames);
}
