/*
 * Gives a toy a random look and turns it into a carried object. Each switch-on runs onEnable,
 * which sorts the toy's kind into one of two groups and swaps either the mesh or the material of
 * the first renderer found below it. PickedDone is the other half: it strips physics, finder
 * target and glow, then sets the pose. The caller must parent the toy to its carrier first,
 * because that pose is local.
 */
#include "game/Player/RandomizeSkin.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;

void RandomizeSkin::onEnable() {
    const bool byMesh = collectableType == CollectableType::Ball || collectableType == CollectableType::Car;
    const bool bySkin =
        collectableType == CollectableType::Pumpkin || collectableType == CollectableType::Wood;
    // A kind in neither group keeps the look it was authored with, and no warning is logged.
    if (!byMesh && !bySkin) return;
    MeshRenderer* renderer =
        gameObject().getComponentInChildren<MeshRenderer>(true); // children wake after this callback
    if (!renderer) {
        // The key holds the object's name, so toys sharing a name share one warning, while the
        // text gives the full path of the first.
        Log::warningOnce("RandomizeSkin.renderer." + gameObject().name(),
                         "RandomizeSkin: " + gameObject().path() + " has no mesh to give a look");
        return;
    }
    if (byMesh) {
        if (PickMesh.empty()) {
            Log::warningOnce("RandomizeSkin.PickMesh." + gameObject().name(),
                             "RandomizeSkin: " + gameObject().path() + " has no PickMesh; it keeps its mesh");
            return;
        }
        // The upper bound is excluded: with three entries the draw gives 0, 1 or 2. The empty list
        // has to be turned away above, since there would be no valid index to draw.
        renderer->mesh = PickMesh[static_cast<size_t>(Random::range(0, static_cast<int>(PickMesh.size())))];
    } else {
        if (PickSkins.empty()) {
            Log::warningOnce("RandomizeSkin.PickSkins." + gameObject().name(),
                             "RandomizeSkin: " + gameObject().path() +
                                 " has no PickSkins; it keeps its material");
            return;
        }
        renderer->material =
            PickSkins[static_cast<size_t>(Random::range(0, static_cast<int>(PickSkins.size())))];
    }
}

// Each part is optional, so a toy lacking a body, detector, box or glow still gets its pose.
void RandomizeSkin::PickedDone(const glm::vec3& Pos, const glm::vec3& Rot) {
    World& world = gameObject().world();
    if (Rigidbody* body = gameObject().getComponent<Rigidbody>()) {
        // Removal waits for the end of the frame; held still until then so it cannot fall off its carrier.
        body->setKinematic(true);
        world.destroy(body);
    }
    if (GameObject* d = Detector.get()) {
        d->setActive(false); // out of every finder's search at once; gone at the end of the frame
        world.destroy(d);
    }
    if (BoxCollider* box = gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
    if (GameObject* glow = GlowPar.get()) glow->setActive(false);
    // Local to the carrier: a Pos of (0, 1, 0) puts the toy one unit along the carrier's own y
    // axis, before the carrier's scale.
    gameObject().transform().setLocalPosition(Pos);
    gameObject().transform().setLocalEulerAngles(Rot);
}

void RandomizeSkin::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("collectableType", collectableType);
    v("Detector", Detector);
    v("GlowPar", GlowPar);
    v("ParEffect", ParEffect);
    v("PickSkins", PickSkins);
    v("PickMesh", PickMesh);
}
