/*
 * Swings named parts of a model on springs, on top of the animated pose. At start each configured
 * bone is looked up below `look` and paired with a spring. Each late update feeds the character's
 * position and rotation to one shared motion sample, turns the result into a target angle per
 * bone, steps the springs and writes the local rotations. It has to tell its own rotation of the
 * last frame from a new pose, or the swing would pile up.
 */
#include "game/Player/SecondaryMotion.h"

#include "engine/animation/PoseRig.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Player/MotionSettings.h"

#include <cmath>
#include <glm/common.hpp>

using namespace engine;

void SecondaryMotion::Bone::visitFields(FieldVisitor& v) {
    v("bone", bone);
    v("gain", gain);
    v("turnGain", turnGain);
    v("stiffness", stiffness);
    v("damping", damping);
    v("limit", limit);
}

// With a gain of 0.15, speeding up forward at 4 m/s² gives -0.6 degrees about x; with a turnGain
// of 0.04, turning at 200 degrees a second gives -8 about y.
glm::vec3 SecondaryMotion::Target(const Bone& b, const glm::vec3& a, float yawRate) {
    // Speeding up tips the part back, a fall lifts it, a turn swings it out of the turn.
    const glm::vec3 t{(-a.z + 0.5f * a.y) * b.gain, -yawRate * b.turnGain, a.x * b.gain};
    return glm::clamp(t, glm::vec3(-b.limit), glm::vec3(b.limit));
}

void SecondaryMotion::start() {
    _live.clear();
    GameObject* root = look.get();
    if (!root) {
        Log::errorOnce("SecondaryMotion.look." + gameObject().path(),
                       "SecondaryMotion: look is not set on " + gameObject().path());
        return;
    }
    // An entry is added even when the part is not found, so that _live[i] keeps matching bones[i]
    // in lateUpdate.
    for (const Bone& b : bones) {
        Live l;
        if (Transform* t = PoseRig::findPart(root->transform(), b.bone)) l.part = &t->gameObject();
        else
            Log::warningOnce("SecondaryMotion.bone." + root->path() + "/" + b.bone,
                             "SecondaryMotion: no part \"" + b.bone + "\" below " + root->path());
        // Copied once: a later change to a bone's stiffness or damping waits for the next start,
        // while Target reads the gains every frame.
        l.spring.stiffness = b.stiffness;
        l.spring.damping = b.damping;
        l.spring.limit = b.limit;
        _live.push_back(l);
    }
}

int SecondaryMotion::boundCount() const {
    int n = 0;
    for (const Live& l : _live) n += l.part ? 1 : 0;
    return n;
}

void SecondaryMotion::lateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    _motion.Feed(transform().position(), transform().rotation(), dt);
    const glm::vec3 a = _motion.localAcceleration();
    const float scale = MotionSettings::MotionScale();
    for (size_t i = 0; i < _live.size() && i < bones.size(); ++i) {
        Live& l = _live[i];
        GameObject* part = l.part.get();
        if (!part) continue;
        Transform& t = part->transform();
        // A part the animator posed this frame starts from that pose; one it leaves alone still holds
        // what was written here last frame, and starts from the pose it had before.
        const glm::quat now = t.localRotation();
        // A quaternion and its negative are the same rotation, hence the absolute value. The
        // threshold treats anything within about 0.16 degrees of the last written rotation as
        // untouched.
        if (!l.hasApplied || std::abs(glm::dot(now, l.applied)) < 0.999999f) l.base = now;
        l.spring.Step(Target(bones[i], a, _motion.yawRate()), dt);
        // The scale is applied after the spring, so a scale of 0 shows the plain pose while the
        // spring keeps running.
        l.applied = glm::normalize(l.base * glm::quat(glm::radians(l.spring.angle() * scale)));
        l.hasApplied = true;
        t.setLocalRotation(l.applied);
    }
}

void SecondaryMotion::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("look", look);
    v("bones", bones);
}
