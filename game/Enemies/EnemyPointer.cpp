/*
 * Collects waypoint markers and later connects them to the player and the camera.
 * AddWayPointToList() stores a marker and moves it into the controls canvas; SetWayPointRef()
 * starts a routine that waits, finds the missing references and then fills in and enables every
 * usable marker in the list. Markers added before the wait ends are included, while later ones
 * need another SetWayPointRef() call.
 */
#include "game/Enemies/EnemyPointer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/packages/TargetMarker.h"

using namespace engine;

void EnemyPointer::awake() { _instance = this; }

void EnemyPointer::AddWayPointToList(GameObject* WayPointObject) {
    if (!WayPointObject) {
        Log::error("EnemyPointer: AddWayPointToList was given no marker object");
        return;
    }
    // Stored before the container is checked, so a marker without a canvas still gets its
    // references later.
    WayPointUi.emplace_back(WayPointObject);
    if (RectTransform* container = ControlsCanvasContainer.get()) {
        WayPointObject->transform().setParent(&container->transform(), true);
        // Beneath the controls: a marker at the screen's edge must not hide a button.
        WayPointObject->transform().setAsFirstSibling();
    } else
        Log::errorOnce("EnemyPointer.container", "EnemyPointer: ControlsCanvasContainer is not set; marker " +
                                                     WayPointObject->name() + " stays where it is");
}

void EnemyPointer::SetWayPointRef() { startRoutine(WaitCoForRef()); }

Routine EnemyPointer::WaitCoForRef() {
    co_await WaitSeconds(kRefDelay);
    // Searching after the wait lets a player or camera that appears during it be found.
    FindMissingRefs();
    // A missing camera is passed on as null; the markers are enabled all the same.
    GameObject* eye = _MainCam ? &_MainCam->gameObject() : nullptr;
    for (const Handle<GameObject>& point : WayPointUi) {
        GameObject* o = point.get();
        if (!o) continue; // destroyed with its target's place
        auto* marker = o->getComponent<TargetMarker>();
        if (!marker) {
            Log::errorOnce("EnemyPointer.marker." + o->name(),
                           "EnemyPointer: marker " + o->name() + " has no TargetMarker component");
            continue;
        }
        // Both references are filled in before the marker is enabled, so it doesn't start on empty
        // ones.
        marker->player = _Player;
        marker->camera = eye;
        marker->setEnabled(true);
    }
}

// Searches only for references that are empty, so ones set in the scene or found earlier are kept,
// and one whose object was destroyed is looked up again.
void EnemyPointer::FindMissingRefs() {
    World& w = gameObject().world();
    if (!_MainCam) {
        // The scene's camera may carry "MainCamera" as its tag rather than its name.
        GameObject* cam = w.find("MainCamera");
        // An object merely named "MainCamera" but without a Camera is rejected too, and the tag is
        // tried instead.
        if (!cam || !cam->getComponent<Camera>()) cam = w.findWithTag("MainCamera");
        _MainCam = cam ? cam->getComponent<Camera>() : nullptr;
        if (!_MainCam) Log::errorOnce("EnemyPointer.camera", "EnemyPointer: no camera named \"MainCamera\" found");
    }
    if (!_Player) {
        _Player = w.findWithTag("Player");
        if (!_Player) Log::errorOnce("EnemyPointer.player", "EnemyPointer: no object tagged \"Player\" found");
    }
}

void EnemyPointer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("WayPointUi", WayPointUi);
    v("ControlsCanvasContainer", ControlsCanvasContainer);
    v("_Player", _Player);
    v("_MainCam", _MainCam);
}
