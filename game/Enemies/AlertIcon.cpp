/*
 * Turns a human's alert state into a mark over its head, a restyled minimap marker and a shout.
 * start() builds the parts once; lateUpdate() then polls GrimanceMovement and calls Show() when
 * the state differs from shown_, while facing and pulsing run every frame off patrol. Show() also
 * feeds Count(), which keeps the static chasers_ and after_ that ChaseWarning and DangerEdgeTint
 * read through Chasers() and ChaserPositions(). Disabling an icon takes it back out of both.
 */
#include "game/Enemies/AlertIcon.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/Shared/AccessibilityOptions.h"

#include <cmath>

using namespace engine;
using Alert = GrimanceMovement::Alert;

namespace {

constexpr glm::vec4 kNoticed{1.0f, 0.82f, 0.1f, 1.0f};
constexpr glm::vec4 kChasing{0.95f, 0.18f, 0.15f, 1.0f};
constexpr glm::vec4 kLooking{0.75f, 0.78f, 0.85f, 1.0f};
constexpr float kChasingMarkerScale = 1.5f;

} // namespace

// Creates one coloured mesh under `parent`, placed and sized in the parent's local space. The
// emissive colour is 60% of the RGB with alpha held at 1, so kNoticed glows at (0.6, 0.492, 0.06).
GameObject* AlertIcon::MakePart(GameObject& parent, const char* name, const char* mesh, glm::vec3 at, glm::vec3 size,
                                glm::vec4 color) {
    GameObject* part = gameObject().world().createObject(name, &parent.transform());
    part->transform().setLocalPosition(at);
    part->transform().setLocalScale(size);
    auto* renderer = part->addComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material.color = color;
    renderer->material.emissive = glm::vec4(glm::vec3(color) * 0.6f, 1.0f);
    return part;
}

void AlertIcon::start() {
    human_ = gameObject().getComponent<GrimanceMovement>();
    marker_ = gameObject().getComponentInChildren<MinimapMarker>(true);
    if (MinimapMarker* m = marker_.get()) {
        // Show() overwrites both values while the human hunts, so the originals are kept here for
        // the way back.
        markerColor_ = m->color;
        markerSize_ = m->size;
    }
    GameObject* root = gameObject().world().createObject("AlertIcon", &transform());
    root->transform().setLocalPosition(glm::vec3(0.0f, height, 0.0f));
    root_ = root;
    // "!": a bar over a dot.
    GameObject* bang = gameObject().world().createObject("Bang", &root->transform());
    MakePart(*bang, "Bar", "box", {0.0f, 0.2f, 0.0f}, {0.09f, 0.3f, 0.09f}, kNoticed);
    MakePart(*bang, "Dot", "sphere", {0.0f, -0.03f, 0.0f}, {0.1f, 0.1f, 0.1f}, kNoticed);
    bang_ = bang;
    // "…": three dots in a row, turned to the camera.
    GameObject* dots = gameObject().world().createObject("Dots", &root->transform());
    for (int i = 0; i < 3; ++i)
        MakePart(*dots, "Dot", "sphere", {static_cast<float>(i - 1) * 0.16f, 0.05f, 0.0f}, {0.1f, 0.1f, 0.1f}, kLooking);
    dots_ = dots;
    // shown_ already starts as Patrolling, so lateUpdate() would not call Show() for it; this call
    // hides the freshly built parts.
    Show(Alert::Patrolling);
}

void AlertIcon::Count(bool after) {
    // Repeated calls with the same value must change nothing: Noticed followed by Chasing calls
    // Count(true) twice but adds one to chasers_.
    if (after == counted_) return;
    counted_ = after;
    chasers_ += after ? 1 : -1;
    // Dropping this icon's own handle along with the dead ones keeps it in the list at most once.
    std::erase_if(after_, [this](const Handle<AlertIcon>& h) { return !h || h.get() == this; });
    if (after) after_.emplace_back(this);
}

std::vector<glm::vec3> AlertIcon::ChaserPositions() {
    std::vector<glm::vec3> out;
    for (const Handle<AlertIcon>& h : after_)
        if (const AlertIcon* icon = h.get()) out.push_back(icon->transform().position());
    return out;
}

void AlertIcon::onDisable() {
    Count(false);
    // If the icon is enabled again while the human still hunts, the state differs from this value,
    // so Show() runs and counts it anew.
    shown_ = Alert::Patrolling;
}

void AlertIcon::Show(Alert alert) {
    // A human that notices the player shouts: heard (and captioned) from where it stands.
    const auto hunting = [](Alert a) { return a == Alert::Noticed || a == Alert::Chasing; };
    // Noticed to Chasing stays silent, while LostTrack back to Chasing shouts again.
    if (hunting(alert) && !hunting(shown_))
        if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySoundAt("HumanShout", transform().position());
    shown_ = alert;
    Count(alert == Alert::Noticed || alert == Alert::Chasing);
    if (GameObject* b = bang_.get()) {
        b->setActive(alert == Alert::Noticed || alert == Alert::Chasing);
        const glm::vec4 color = alert == Alert::Chasing ? kChasing : kNoticed;
        for (Transform* part : b->transform().children())
            if (auto* r = part->gameObject().getComponent<MeshRenderer>()) {
                r->material.color = color;
                r->material.emissive = glm::vec4(glm::vec3(color) * 0.6f, 1.0f);
            }
    }
    if (GameObject* d = dots_.get()) d->setActive(alert == Alert::LostTrack);
    if (MinimapMarker* m = marker_.get()) {
        const bool after = alert == Alert::Noticed || alert == Alert::Chasing;
        m->shape = after ? MinimapMarker::Shape::Square : MinimapMarker::Shape::Circle;
        m->size = after ? markerSize_ * kChasingMarkerScale : markerSize_;
        m->color = alert == Alert::Chasing ? kChasing : alert == Alert::Noticed ? kNoticed : markerColor_;
    }
}

void AlertIcon::Face() {
    GameObject* root = root_.get();
    const Camera* cam = Camera::main();
    if (!root || !cam) return;
    const glm::vec3 here = root->transform().position();
    glm::vec3 there = cam->transform().position();
    // Levelling the target with the icon keeps it upright; the length test then skips a camera
    // straight above, which leaves no direction to look in.
    there.y = here.y;
    if (glm::length(there - here) > 0.01f) root->transform().lookAt(there);
}

void AlertIcon::lateUpdate() {
    const GrimanceMovement* human = human_.get();
    const GameManager* gm = GameManager::Instance.get();
    const bool inPlay = human && human->isActiveAndEnabled() && gm && gm->_isGameRunning;
    // Outside play the state counts as Patrolling, so a level that stops clears the marks and the
    // chaser count.
    const Alert alert = inPlay ? human->alert() : Alert::Patrolling;
    if (alert != shown_) Show(alert);
    if (alert == Alert::Patrolling) return;
    Face();
    if (GameObject* b = bang_.get()) {
        // A chase beats: the mark grows and shrinks a little, twice a second.
        pulse_ += Time::deltaTime();
        // Reduced motion keeps the larger mark and drops the beat.
        const float beat = AccessibilityOptions::reducedMotion() ? 0.0f : 0.12f * std::sin(pulse_ * 12.566f);
        // The chase scale swings between 1.13 and 1.37, and holds at 1.25 under reduced motion.
        const float s = alert == Alert::Chasing ? 1.25f + beat : 1.0f;
        b->transform().setLocalScale(glm::vec3(s));
    }
}

void AlertIcon::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("height", height);
}
