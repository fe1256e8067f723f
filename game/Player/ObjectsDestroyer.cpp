/*
 * The first contact with an object tagged "Player" sets a latch, then the effect, the sound and
 * the delayed destroy follow in one pass. A missing pool or audio manager is logged and costs only
 * its own part; the prop is still destroyed.
 */
#include "game/Player/ObjectsDestroyer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/Player/B_ObjectPooler.h"

using namespace engine;

void ObjectsDestroyer::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.object.get();
    if (!other || !other->compareTag("Player") || _exploded) return;
    _exploded = true;

    GameObject* effect = nullptr;
    if (B_ObjectPooler* pool = B_ObjectPooler::instance.get())
        effect = pool->SpawnFromPool("CarExplosion", transform().position() + glm::vec3(0.0f, 1.0f, 0.0f),
                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    else
        Log::errorOnce("ObjectsDestroyer.pool",
                       "ObjectsDestroyer: no B_ObjectPooler for the \"CarExplosion\" effect");
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlaySoundAt("Crash", transform().position());
    else
        Log::errorOnce("ObjectsDestroyer.audio", "ObjectsDestroyer: no AudioManager to play \"Crash\"");
    // Unparented, the effect no longer depends on any object it may have hung under, so it can
    // outlast the prop.
    if (effect) effect->transform().setParent(nullptr);
    gameObject().world().destroy(&gameObject(), kDestroyDelay);
}

void ObjectsDestroyer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_exploded", _exploded);
}
