/*
 * Turns the animator's "Charge" flag into the trail's emission rate each frame: `rate` scaled by
 * the particle share while it is set, zero otherwise or without an animator.
 */
#include "game/Player/BoostTrail.h"

#include "engine/core/Fields.h"
#include "game/Player/MotionSettings.h"

using namespace engine;

void BoostTrail::update() {
    const Animator* a = animator.get();
    boosting = a && a->hasParameter("Charge") && a->getBool("Charge");
    if (ParticleSystem* t = trail.get()) t->rateOverTime = boosting ? rate * MotionSettings::ParticleShare() : 0.0f;
}

void BoostTrail::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("animator", animator);
    v("trail", trail);
    v("rate", rate);
    v("boosting", boosting);
}
