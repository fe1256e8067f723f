/*
 * Holds, aims and fires a catapult arm, then launches the goat. The time of the "Load" animation
 * state carries the draw between calls: ride sets it to full draw, controllVehicleMain moves it,
 * and performShot reads it to set the start time of "Fire". performShot then schedules
 * shootRagdoll, which detaches the goat and gives it its impulse. The draw affects the swing only;
 * the launch impulse is constant.
 */
#include "game/Player/Catapult.h"

#include "engine/animation/Animation.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
glm::vec3 positionOf(const Handle<GameObject>& h) {
    GameObject* o = h.get();
    return o ? o->transform().position() : glm::vec3(0.0f);
}
} // namespace

void Catapult::start() {
    ShowLoadedGoat(true);
    inCatapult = false;
    // Until a rider enters, this holds the start time.
    lastClick = static_cast<float>(Time::time());
    _animation = gameObject().getComponent<Animation>();
    if (!_animation)
        Log::errorOnce("Catapult._animation." + gameObject().path(),
                       "Catapult: '" + gameObject().path() +
                           "' has no Animation; shots launch without the swing");
    shootVector = glm::vec2(0.0f, 0.5f);
}

void Catapult::ShowLoadedGoat(bool show) {
    if (GameObject* goat = GoatCatapulter.get())
        goat->setActive(show);
    else
        Log::errorOnce("Catapult.GoatCatapulter." + gameObject().path(),
                       "Catapult: '" + gameObject().path() + "' has no GoatCatapulter");
}

void Catapult::enterObject() {
    lastClick = static_cast<float>(Time::time());
    ride();
}

void Catapult::ride() {
    ShowLoadedGoat(true);
    Animation* anim = _animation.get();
    if (!anim) return;
    anim->clip = "Load_and_Fire";
    AnimationState& load = anim->state("Load");
    load.time = kLoadedPose;
    load.speed = 0.0f; // the pose is held
    anim->play("Load");
}

void Catapult::exitObject() {
    exitRide();
}

void Catapult::exitRide() {
    ShowLoadedGoat(false);
}

void Catapult::controllVehicleMain(glm::vec2 stick) {
    transform().rotate(glm::vec3(0.0f, stick.x * Time::deltaTime() * 30.0f, 0.0f));
    // A centred stick gives 0.092 + 0.1855 = 0.2775 s. Writing the time is enough to pose the arm,
    // because ride left the state's speed at zero and it does not run on by itself.
    if (Animation* anim = _animation.get()) anim->state("Load").time = (1.0f - stick.y) * 0.092f + 0.1855f;
}

void Catapult::controllVehicleThrottle(glm::vec2) {}

void Catapult::shoot() {
    performShot();
}

void Catapult::performShot() {
    Animation* anim = _animation.get();
    // Never loaded, the "Load" state reads 0: the shot starts "Fire" at 0.167 s.
    const float t = anim ? anim->state("Load").time : 0.0f;
    // The factor maps the "Load" time to a draw fraction: the full-draw time of 0.37 s gives about
    // 0.997, and 0.1855 s, the stick fully up, gives about 0.5.
    shootVector = glm::vec2(0.0f, t * 2.695f);
    if (anim) {
        anim->clip = "Fire";
        AnimationState& fire = anim->state("Fire");
        fire.speed = 1.0f;
        // A fuller draw starts "Fire" earlier: a fraction of 0.997 gives about 0.0005 s, and 0.5
        // gives 0.0835 s, which skips the first part of the swing.
        fire.time = (1.0f - shootVector.y) * 0.167f;
        anim->play("Load_and_Fire");
    }
    // Delayed so that the arm has time to swing before the goat leaves it. It is scheduled without
    // an Animation too, so a missing one does not stop the launch.
    invoke(&Catapult::shootRagdoll, kLaunchDelay);
}

void Catapult::shootRagdoll() {
    GameObject* goat = MainGoat.get();
    if (!goat) {
        Log::errorOnce("Catapult.MainGoat." + gameObject().path(),
                       "Catapult: '" + gameObject().path() + "' has no MainGoat to launch");
        return;
    }
    // Detached before the push, so the catapult's own motion no longer carries the goat. This
    // comes ahead of the Rigidbody check, so a goat that cannot fly still leaves the arm.
    goat->transform().setParent(nullptr);
    ShowLoadedGoat(true);
    inCatapult = false;
    Rigidbody* body = goat->getComponent<Rigidbody>();
    if (!body) {
        Log::errorOnce("Catapult.MainGoat.body." + gameObject().path(),
                       "Catapult: MainGoat '" + goat->name() + "' has no Rigidbody; it cannot fly");
        return;
    }
    GameObject* dirObject = CataDir.get();
    if (!dirObject)
        Log::errorOnce("Catapult.CataDir." + gameObject().path(),
                       "Catapult: '" + gameObject().path() +
                           "' has no CataDir; launching along its own forward axis");
    const glm::vec3 dir = dirObject ? dirObject->transform().forward() : transform().forward();
    if (body->isKinematic())
        Log::warningOnce("Catapult.MainGoat.kinematic." + gameObject().path(),
                         "Catapult: MainGoat '" + goat->name() + "' is kinematic; the launch cannot move it");
    body->setUseGravity(true);
    body->addForce(dir * kLaunchImpulse, ForceMode::Impulse);
    // The torque axis is the launch direction itself, so the goat rolls about its line of flight
    // instead of tumbling end over end.
    body->addTorque(dir * 1.0f, ForceMode::Impulse);
}

glm::vec3 Catapult::getCameraPosition() const {
    return positionOf(CameraPosition);
}
glm::vec3 Catapult::getLookPosition() const {
    return positionOf(LookPosition);
}
glm::vec3 Catapult::getShortPosition() const {
    return positionOf(ShortPosition);
}

void Catapult::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("GoatCatapulter", GoatCatapulter);
    v("_animation", _animation);
    v("inCatapult", inCatapult);
    v("MainGoat", MainGoat);
    v("lastClick", lastClick);
    v("shootVector", shootVector);
    v("CataDir", CataDir);
    v("CameraPosition", CameraPosition);
    v("LookPosition", LookPosition);
    v("ShortPosition", ShortPosition);
    v("isInside", isInside);
}
