#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/input/DeviceWatch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrade.h"
#include "engine/ui/Text.h"
#include "game/Photo/FreeCamera.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

/// Photo mode, opened from the pause panel: the level stays frozen while a free camera flies round
/// the player, the HUD is hidden, a filter and the field of view can be picked, and a photo of the
/// window is saved to the pictures folder. Leaving goes back to the pause panel; nothing resumes.
class PhotoMode : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> _pausePanel;        ///< hidden while here, shown again on leaving
    std::vector<engine::Handle<engine::GameObject>> _hide; ///< the HUD's controls: hidden, so their keys sleep too
    engine::Handle<engine::GameObject> _panel;             ///< photo mode's own screen
    engine::Handle<engine::GameObject> _touchControls;     ///< move buttons, shown while touch is in use
    engine::Handle<engine::GameObject> _noticePanel;       ///< behind the notice, shown while it says something
    engine::Handle<engine::Text> _notice;                  ///< where the last photo went, or why it did not
    engine::Handle<engine::Text> _filterName;
    engine::Handle<engine::Text> _fieldOfViewText;
    engine::Handle<engine::ColorGrade> _grade; ///< on an inactive object of its own: live while a filter is on

    float radius = 20.0f;         ///< metres round the player the camera may fly
    float highest = 12.0f;        ///< metres over the player's feet, at most
    float moveSpeed = 5.0f;       ///< metres a second
    float lookSpeed = 3.0f;       ///< degrees per look unit (a tenth of a dragged pixel, a frame of full stick)
    float keyTurnSpeed = 90.0f;   ///< degrees a second the look keys (J L I K) turn
    float pinchLift = 0.01f;      ///< metres the camera rises per pixel two fingers spread apart
    float minFieldOfView = 20.0f; ///< degrees
    float maxFieldOfView = 100.0f;
    float fieldOfViewStep = 5.0f;
    glm::vec4 noticeColor{1.0f, 0.95f, 0.6f, 1.0f};  ///< the notice of a saved photo
    glm::vec4 failureColor{1.0f, 0.5f, 0.45f, 1.0f}; ///< the notice of one that was not
    float noticeSeconds = 6.0f;                      ///< real seconds the notice stays

    bool _active = false;
    int _filter = 0; ///< index into PhotoFilter::all(), kept for the next visit within the level
    float _fieldOfView = 60.0f;
    std::string _lastPhoto; ///< the file the last photo went to, "" when none was saved

    void Enter();
    void Leave();
    /// Saves the window's next frame, without photo mode's own screen, to the pictures folder.
    void TakePhoto();
    void NextFilter();
    void PreviousFilter();
    void ZoomIn();
    void ZoomOut();

    /// Pixels two fingers moved apart since the last frame (negative: together); 0 unless both are
    /// down and were last frame too.
    static float PinchSpread(const engine::Touch& a, const engine::Touch& b);

    void update() override;
    void lateUpdate() override;
    void onLiveChanged(bool live) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Hide();
    void Restore();
    void StepFilter(int by);
    void StepFieldOfView(float by);
    void ApplyFilter();
    void ApplyFieldOfView();
    void ShowNotice(const std::string& text, bool failed = false);
    void ShowTouchControls();
    void ReadKeys();
    glm::vec3 MoveInput() const;
    engine::Routine Capture();
    engine::Routine ClearNoticeLater();
    static void SetActive(const engine::Handle<engine::GameObject>& object, bool active);

    FreeCamera free_;
    engine::Handle<engine::Camera> camera_;
    glm::vec3 cameraPosition_{0.0f};
    glm::quat cameraRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float cameraFieldOfView_ = 60.0f;
    engine::Handle<engine::ColorGrade> placeGrade_;
    std::vector<engine::Handle<engine::GameObject>> hidden_;
    std::vector<engine::Handle<engine::Behaviour>> disabled_;
    engine::DeviceWatch watch_;
    engine::RoutineHandle noticeRoutine_;
    bool capturing_ = false;
};
