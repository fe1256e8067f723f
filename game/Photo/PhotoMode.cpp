/*
 * Freezes nothing itself: it opens over an already paused level, takes the main camera away from
 * its rig and flies it until it is handed back. Enter() snapshots the camera and the place's
 * grade, hides the rest of the screen and turns the mode on; Leave() undoes that from the same
 * records. In between, update() feeds input into the free camera, and lateUpdate() copies its pose
 * and the field of view onto the real one. Filters, zoom and photos do nothing unless _active is
 * set, so both switches set that flag before they call the Apply methods. A photo runs as a
 * routine across the end of a frame.
 */
#include "game/Photo/PhotoMode.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/packages/CameraBrain.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PicturesFolder.h"
#include "engine/platform/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game/Photo/PhotoFilter.h"
#include "game/Photo/PhotoMoveButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

using namespace engine;

namespace {

constexpr FieldRule kFieldOfView = FieldRule::range(1, 179); // degrees a camera can draw

// Gives -1, 0 or 1; holding both keys cancels out to 0.
float KeyPair(const char* minus, const char* plus) {
    return (Input::getKey(plus) ? 1.0f : 0.0f) - (Input::getKey(minus) ? 1.0f : 0.0f);
}

float PadPair(const char* minus, const char* plus) {
    return (Input::getPadButton(plus) ? 1.0f : 0.0f) - (Input::getPadButton(minus) ? 1.0f : 0.0f);
}

} // namespace

// Skips a handle whose object is gone, and an object already in the wanted state.
void PhotoMode::SetActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get(); o && o->activeSelf() != active) o->setActive(active);
}

// ---- entering and leaving -----------------------------------------------------------------------

void PhotoMode::Enter() {
    // A second entry would record the flown pose as the one to go back to, and would empty the
    // lists Restore() needs.
    if (_active) return;
    if (Time::timeScale() != 0.0f) {
        Log::warning("PhotoMode: opens over a paused level only");
        return;
    }
    Camera* camera = Camera::main();
    if (!camera) {
        Log::error("PhotoMode: there is no main camera to fly");
        return;
    }
    // These values are what Restore() writes back, so they must be read before anything here moves
    // the camera or changes its field of view.
    camera_ = Handle<Camera>(camera);
    cameraPosition_ = camera->transform().position();
    cameraRotation_ = camera->transform().rotation();
    cameraFieldOfView_ = camera->fieldOfView;
    _fieldOfView = camera->fieldOfView;

    // The place's own look, taken before a filter of ours goes live over it.
    const Renderer* renderer = gameObject().world().findSystem<Renderer>();
    ColorGrade* place = renderer ? renderer->grade() : nullptr;
    // If our own grade were taken as the place's, each filter would be multiplied onto the result
    // of the one before; no place grade means the neutral look instead.
    placeGrade_ = place == _grade.get() ? nullptr : place;

    FreeCamera::Bounds bounds;
    const GameObject* player = gameObject().world().findWithTag("Player");
    // Without a player the camera's own spot, a standing height up, stands in for the player's feet.
    bounds.centre = player ? player->transform().position() : cameraPosition_ - glm::vec3(0.0f, 1.7f, 0.0f);
    // An intro shot may stand further off: the bounds take it in rather than jump the view.
    const glm::vec3 off = cameraPosition_ - bounds.centre;
    // Only the distance across the floor counts here: with a radius of 20, a camera 25 m away
    // widens it to 25, while one 8 m away leaves it at 20.
    bounds.radius = std::max(radius, glm::length(glm::vec2(off.x, off.z)));
    bounds.highest = std::max(highest, off.y);
    free_.moveSpeed = moveSpeed;
    free_.reset(cameraPosition_, cameraRotation_, bounds);

    // Must come after the snapshot and before our own panel is shown; what it switches off is
    // listed for Restore().
    Hide();
    // Set before the calls below, because the filter, the field of view and the touch controls
    // each check it before they take effect.
    _active = true;
    SetActive(_panel, true);
    ShowNotice("");
    ApplyFilter();
    ApplyFieldOfView();
    watch_.follow(true, [this] { ShowTouchControls(); });
    Log::info("PhotoMode: on");
}

void PhotoMode::Leave() {
    if (!_active) return;
    // Cleared first, so that ApplyFilter() sees the mode as off and deactivates our grade whatever
    // filter is picked. The index itself stays, and the next entry applies it again.
    _active = false;
    watch_.follow(false, {});
    SetActive(_panel, false);
    ApplyFilter(); // off
    Restore();
    Log::info("PhotoMode: off");
}

// Records only what it really switched off. An object that was already inactive, or a behaviour
// already disabled, is left out of the lists, so leaving does not turn on something that was off
// before.
void PhotoMode::Hide() {
    hidden_.clear();
    disabled_.clear();
    auto hide = [this](const Handle<GameObject>& h) {
        if (GameObject* o = h.get(); o && o->activeSelf()) {
            o->setActive(false);
            hidden_.push_back(h);
        }
    };
    hide(_pausePanel);
    for (const auto& h : _hide) hide(h);
    auto disable = [this](Behaviour* b) {
        if (b && b->enabled()) {
            b->setEnabled(false);
            disabled_.emplace_back(b);
        }
    };
    // Every other screen layer goes (the HUD, the level's counters, the minimap), not only the HUD.
    for (Canvas* c : gameObject().world().findObjectsOfType<Canvas>())
        if (&c->gameObject() != &gameObject() && !c->transform().isChildOf(transform())) disable(c);
    // The rig would pull the camera back to the player every frame, and turn with our look input.
    if (Camera* camera = camera_.get()) disable(camera->gameObject().getComponent<CameraBrain>());
    for (FreeLookCamera* rig : gameObject().world().findObjectsOfType<FreeLookCamera>()) disable(rig);
}

// Reverses Hide() from its two lists, then puts the camera back to the pose and field of view
// taken on entry. Handles whose target was destroyed meanwhile are skipped.
void PhotoMode::Restore() {
    for (const auto& b : disabled_)
        if (Behaviour* behaviour = b.get()) behaviour->setEnabled(true);
    for (const auto& h : hidden_) SetActive(h, true);
    disabled_.clear();
    hidden_.clear();
    if (Camera* camera = camera_.get()) {
        camera->transform().setPosition(cameraPosition_);
        camera->transform().setRotation(cameraRotation_);
        camera->fieldOfView = cameraFieldOfView_;
    }
}

// ---- filters and the field of view --------------------------------------------------------------

void PhotoMode::NextFilter() { StepFilter(1); }
void PhotoMode::PreviousFilter() { StepFilter(-1); }
// A narrower angle magnifies the view, so zooming in subtracts the step.
void PhotoMode::ZoomIn() { StepFieldOfView(-fieldOfViewStep); }
void PhotoMode::ZoomOut() { StepFieldOfView(fieldOfViewStep); }

// Lets the index run out of range on purpose; ApplyFilter() wraps it before it is used.
void PhotoMode::StepFilter(int by) {
    if (!_active) return;
    _filter += by;
    ApplyFilter();
}

void PhotoMode::StepFieldOfView(float by) {
    if (!_active) return;
    _fieldOfView += by;
    ApplyFieldOfView();
}

// Brings the label and the live grade in line with _filter and _active. It runs on entering, on
// each step and on leaving, so it must cope with the mode being off.
void PhotoMode::ApplyFilter() {
    const auto& filters = PhotoFilter::all();
    const int n = static_cast<int>(filters.size());
    // The remainder of a negative number is negative in C++, hence the added n: with 6 filters,
    // stepping back from 0 gives -1, then 5, the last one; stepping on from 5 gives 0.
    _filter = ((_filter % n) + n) % n; // a saved or scripted index past the list wraps round
    const PhotoFilter& filter = filters[static_cast<size_t>(_filter)];
    if (Text* t = _filterName.get()) t->setText(std::string(filter.name));
    ColorGrade* grade = _grade.get();
    if (!grade) {
        // Reported only while the mode is on, since leaving passes through here too.
        if (_active) Log::errorOnce("PhotoMode._grade", "PhotoMode: _grade is not set; filters do nothing");
        return;
    }
    // Filter 0 changes nothing, so our grade stays inactive and the place's own is used directly.
    const bool on = _active && _filter != 0;
    if (on) filter.apply(placeGrade_.get(), *grade);
    // Live last, it is the grade the renderer uses; gone, the place's own is used again.
    if (grade->gameObject().activeSelf() != on) grade->gameObject().setActive(on);
}

void PhotoMode::ApplyFieldOfView() {
    // std::clamp needs lo <= hi. Fields set the wrong way round, say 50 and 30, collapse to 50 for
    // both instead of breaking that rule.
    const float lo = std::max(1.0f, minFieldOfView), hi = std::max(lo, maxFieldOfView);
    // A NaN would pass straight through std::clamp, so a value that is not finite falls back to
    // the camera's angle from entry.
    _fieldOfView = std::isfinite(_fieldOfView) ? std::clamp(_fieldOfView, lo, hi) : cameraFieldOfView_;
    if (Text* t = _fieldOfViewText.get()) {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f°", static_cast<double>(_fieldOfView));
        t->setText(text);
    }
    if (Camera* camera = camera_.get(); camera && _active) camera->fieldOfView = _fieldOfView;
}

// ---- the photo ----------------------------------------------------------------------------------

void PhotoMode::TakePhoto() {
    // capturing_ holds off a second request while the first still waits for the end of its frame.
    if (!_active || capturing_) return;
    const Renderer* renderer = gameObject().world().findSystem<Renderer>();
    if (!renderer || !renderer->context()) {
        Log::warning("PhotoMode: no window, so no photo");
        ShowNotice("No photo here: this run has no window to take it from", true);
        return;
    }
    capturing_ = true;
    startRoutine(Capture());
}

// Runs in two halves round the end of the frame. The first hides the panel; the second shows it
// again, reads the pixels, writes the file and reports the outcome. Anything looked up before the
// wait may be gone after it, so the renderer is found anew.
Routine PhotoMode::Capture() {
    // Our own screen stays out of the picture; the frame is read once drawn, before it is shown.
    SetActive(_panel, false);
    co_await EndOfFrame{};
    // Cleared ahead of every exit below, so a failed or abandoned photo does not block the next
    // one.
    capturing_ = false;
    if (!_active) co_return; // left meanwhile: that put everything back
    SetActive(_panel, true);
    const Renderer* renderer = gameObject().world().findSystem<Renderer>();
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    std::string error;
    const std::filesystem::path folder = PicturesFolder::resolve();
    std::optional<std::filesystem::path> file;
    // The checks run in order, and the first failure sets the message. When they pass, writeNew()
    // gets the error string to fill, and an empty result means nothing was saved.
    if (!renderer || !renderer->readPixels(rgb, width, height))
        error = "the frame could not be read";
    else if (folder.empty())
        error = "there is no pictures folder (HOME is not set)";
    else
        file = PngFile::writeNew(folder, PicturesFolder::photoName(LocalDateTime::now()), width, height, rgb, error);
    if (!file) {
        // Emptied so that the field does not go on naming an earlier photo after a failure.
        _lastPhoto.clear();
        Log::error("PhotoMode: the photo was not saved: " + error);
        ShowNotice("The photo was NOT saved: " + error, true);
        co_return;
    }
    _lastPhoto = file->string();
    Log::info("PhotoMode: photo saved to " + _lastPhoto + " (" + std::to_string(width) + "x" + std::to_string(height) +
              ")");
    ShowNotice("Photo saved to " + _lastPhoto);
}

// Shows a text in the colour of its outcome and restarts the countdown; an empty text hides the
// panel and starts none.
void PhotoMode::ShowNotice(const std::string& text, bool failed) {
    if (Text* t = _notice.get()) {
        t->setText(text);
        t->color = failed ? failureColor : noticeColor;
    }
    SetActive(_noticePanel, !text.empty());
    // The old countdown would otherwise wipe the new text early: with 6 seconds, a notice replaced
    // after 4 would vanish 2 seconds later instead of staying its full 6.
    stopRoutine(noticeRoutine_);
    if (!text.empty()) noticeRoutine_ = startRoutine(ClearNoticeLater());
}

Routine PhotoMode::ClearNoticeLater() {
    co_await WaitRealtime(noticeSeconds); // the game's clock is stopped here
    if (Text* t = _notice.get()) t->setText("");
    SetActive(_noticePanel, false);
}

// ---- input --------------------------------------------------------------------------------------

void PhotoMode::ShowTouchControls() { SetActive(_touchControls, _active && Input::showsTouchControls()); }

// Adds up keyboard, pad and on-screen buttons, so opposite directions cancel out. Touch buttons
// count only while their group is visible.
glm::vec3 PhotoMode::MoveInput() const {
    glm::vec3 in(Input::getAxisRaw("Horizontal"),
                 KeyPair("q", "e") + KeyPair("page down", "page up") + PadPair("left shoulder", "right shoulder"),
                 Input::getAxisRaw("Vertical"));
    if (const GameObject* touch = _touchControls.get(); touch && touch->activeInHierarchy())
        for (const PhotoMoveButton* b : touch->getComponentsInChildren<PhotoMoveButton>())
            if (b->isPressed()) in += b->direction;
    return in;
}

// Reads presses rather than held keys, so each press makes one step however long it is held.
void PhotoMode::ReadKeys() {
    const bool shift = Input::getKey("left shift") || Input::getKey("right shift");
    if (Input::getKeyDown("tab") || Input::getKeyDown("f")) StepFilter(shift ? -1 : 1);
    if (Input::getPadButtonDown("dpad right")) NextFilter();
    if (Input::getPadButtonDown("dpad left")) PreviousFilter();
    if (Input::getKeyDown("z") || Input::getPadButtonDown("dpad up")) ZoomIn();
    if (Input::getKeyDown("x") || Input::getPadButtonDown("dpad down")) ZoomOut();
}

// Rebuilds last frame's distance from each finger's own movement. Fingers now 200 pixels apart
// that each moved 10 outwards were 180 apart, giving 20, which at a pinchLift of 0.01 raises the
// camera by 0.2 m. A finger just landing or lifting gives 0, which avoids a jump.
float PhotoMode::PinchSpread(const Touch& a, const Touch& b) {
    auto held = [](const Touch& t) { return t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary; };
    if (!held(a) || !held(b)) return 0.0f;
    const float now = glm::distance(a.position, b.position);
    const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    return now - before;
}

void PhotoMode::update() {
    if (!_active) return;
    ReadKeys();
    if (Input::touchCount() == 2) free_.lift(PinchSpread(Input::getTouch(0), Input::getTouch(1)) * pinchLift);
    // Real seconds: the level's clock stands still the whole time.
    const float dt = Time::unscaledDeltaTime();
    // Held keys turn at a rate and need the frame time: 90 degrees a second is 1.5 degrees in a
    // sixtieth of a second. The look axes below are used as amounts per frame, without it.
    const float keyTurn = keyTurnSpeed * dt;
    // Positive pitch looks down, so Mouse Y is negated, and I, the minus key of its pair, looks
    // up.
    free_.turn(Input::getAxis("Mouse X") * lookSpeed + KeyPair("j", "l") * keyTurn,
               -Input::getAxis("Mouse Y") * lookSpeed + KeyPair("i", "k") * keyTurn);
    free_.move(MoveInput(), dt);
}

void PhotoMode::lateUpdate() {
    if (!_active) return;
    // Last in the frame, after anything else that may have moved the main camera.
    if (Camera* camera = camera_.get()) {
        camera->transform().setPosition(free_.position());
        camera->transform().setRotation(free_.rotation());
        camera->fieldOfView = _fieldOfView;
    }
}

// Does not call Restore(), unlike Leave(). Dropping capturing_ as well lets photos be taken again
// if this object comes back before a waiting routine could clear it.
void PhotoMode::onLiveChanged(bool live) {
    // Going away with the level: what was hidden goes with it, so only the device watch is let go.
    if (!live) {
        watch_.follow(false, {});
        _active = false;
        capturing_ = false;
    }
}

void PhotoMode::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_pausePanel", _pausePanel);
    v("_hide", _hide);
    v("_panel", _panel);
    v("_touchControls", _touchControls);
    v("_noticePanel", _noticePanel);
    v("_notice", _notice);
    v("_filterName", _filterName);
    v("_fieldOfViewText", _fieldOfViewText);
    v("_grade", _grade);
    v("radius", radius, rules::kLength);
    v("highest", highest, FieldRule::range(0, 1000));
    v("moveSpeed", moveSpeed, FieldRule::range(0, 100));
    v("lookSpeed", lookSpeed, FieldRule::range(0, 100));
    v("keyTurnSpeed", keyTurnSpeed, FieldRule::range(0, 1000));
    v("pinchLift", pinchLift, FieldRule::range(0, 1));
    v("minFieldOfView", minFieldOfView, kFieldOfView);
    v("maxFieldOfView", maxFieldOfView, kFieldOfView);
    v("fieldOfViewStep", fieldOfViewStep, FieldRule::range(0.1, 90));
    v("noticeColor", noticeColor);
    v("failureColor", failureColor);
    v("noticeSeconds", noticeSeconds, rules::kSeconds);
    v("_active", _active);
    // The upper limit follows the list, so six filters allow 0 to 5.
    v("_filter", _filter, FieldRule::range(0, static_cast<double>(PhotoFilter::all().size() - 1)));
    v("_fieldOfView", _fieldOfView, kFieldOfView);
    v("_lastPhoto", _lastPhoto);
    v("_freeCamera", free_);
}
