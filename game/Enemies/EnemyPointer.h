#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <vector>

/// Gathers the HUD's off-screen markers (TargetMarker objects) into the touch-control canvas and,
/// 2 s after SetWayPointRef, hands each the player and the camera and switches it on.
class EnemyPointer : public engine::Behaviour {
  public:
    static inline engine::Handle<EnemyPointer> _instance;

    engine::Handle<engine::RectTransform> ControlsCanvasContainer; ///< the markers' new parent
    engine::Handle<engine::GameObject> _Player;                    ///< looked up by the "Player" tag when empty
    engine::Handle<engine::Camera> _MainCam;                       ///< looked up as "MainCamera" when empty

    static constexpr double kRefDelay = 2.0; ///< seconds of game time before the markers go on

    /// Keeps the marker and moves it below ControlsCanvasContainer, where it stands on screen.
    void AddWayPointToList(engine::GameObject* WayPointObject);
    /// Hands the markers registered so far the player and the camera, kRefDelay seconds from now.
    void SetWayPointRef();

    const std::vector<engine::Handle<engine::GameObject>>& wayPoints() const { return WayPointUi; }

    void awake() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    std::vector<engine::Handle<engine::GameObject>> WayPointUi;

    engine::Routine WaitCoForRef();
    void FindMissingRefs();
};
