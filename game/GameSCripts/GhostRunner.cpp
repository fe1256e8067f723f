#include "game/GameSCripts/GhostRunner.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSCripts/GameManager.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;

void GhostRunner::Follow(std::vector<InputRecording::Sample> track) {
    track_ = std::move(track);
    step_ = 0;
}

// Copies what is drawn of the character as it stands now (its parts' meshes, materials and poses
// relative to it), see-through, glowing a cool blue and without shadows.
void GhostRunner::BuildLook(const GameObject& player) {
    built_ = true;
    const Transform& root = player.transform();
    const glm::quat toLocal = glm::inverse(root.rotation());
    for (MeshRenderer* part : player.getComponentsInChildren<MeshRenderer>()) {
        const Transform& t = part->gameObject().transform();
        GameObject* copy = World::current().createObject("GhostPart", &transform());
        copy->transform().setLocalPosition(toLocal * (t.position() - root.position()));
        copy->transform().setLocalRotation(toLocal * t.rotation());
        copy->transform().setLocalScale(t.lossyScale());
        auto* look = copy->addComponent<MeshRenderer>();
        look->mesh = part->mesh;
        look->material = part->material;
        // A cool glow of its own, so it reads as a ghost on warm floors and not as a second baby.
        look->material.emissive = glm::vec4(0.2f, 0.4f, 0.75f, 1.0f);
        look->castShadows = false;
        look->receiveShadows = false;
        look->setAlpha(alpha);
    }
}

void GhostRunner::fixedUpdate() {
    const GameManager* game = GameManager::Instance.get();
    if (!game || !game->_isGameRunning || track_.empty()) return;
    if (!built_)
        if (const GameObject* player = game->ActivePlayer.get()) BuildLook(*player);
    const auto& s = track_[std::min(step_, track_.size() - 1)];
    transform().setPosition(s.position);
    transform().setRotation(glm::angleAxis(glm::radians(s.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (step_ < track_.size()) ++step_;
}

void GhostRunner::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("alpha", alpha);
}
