/*
 * Resolves a renderer's mesh name to shared mesh data, computes its world bounds and enrols the
 * component with the Renderer while it is live. The name is a public field that can change at any
 * time, so the accessors go through meshData(), which notices a change and refreshes the cached
 * pointers.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cmath>

namespace engine {

const MeshData* MeshRenderer::meshData() {
    // A failed lookup sets resolved_ too, so a bad name is not looked up again until it changes.
    if (!resolved_ || loaded_ != mesh) {
        data_ = MeshLibrary::get(mesh);
        // Coarser versions belong to the old name and are fetched again on demand.
        lods_[0] = lods_[1] = nullptr;
        loaded_ = mesh;
        resolved_ = true;
    }
    return data_.get();
}

const MeshData* MeshRenderer::meshLod(int lod) {
    const MeshData* full = meshData();
    if (lod <= 0 || !full) return full;
    // Slot 0 holds level 1; slot 1 holds level 2, which also serves anything higher.
    auto& slot = lods_[lod >= 2 ? 1 : 0];
    if (!slot) slot = MeshLibrary::get(mesh, lod >= 2 ? 2 : 1);
    return slot.get();
}

std::shared_ptr<const MeshData> MeshRenderer::sharedMeshData() {
    meshData();
    return data_;
}

bool MeshRenderer::worldBounds(glm::vec3& min, glm::vec3& max) {
    return worldBounds(transform().localToWorldMatrix(), min, max);
}

bool MeshRenderer::worldBounds(const glm::mat4& world, glm::vec3& min, glm::vec3& max) {
    const MeshData* m = meshData();
    if (!m) return false;
    const glm::vec3 centre = 0.5f * (m->boundsMin + m->boundsMax);
    const glm::vec3 extent = 0.5f * (m->boundsMax - m->boundsMin);
    const glm::vec3 c = glm::vec3(world * glm::vec4(centre, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute matrix entries give the tightest axis-aligned box around the transformed one
    // without visiting its eight corners. A cube with half extents of 0.5 turned 45° about y gets
    // 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x and z.
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) e[axis] += std::abs(world[k][axis]) * extent[k];
    min = c - e;
    max = c + e;
    return true;
}

void MeshRenderer::setAlpha(float alpha) { material.color.a = std::clamp(alpha, 0.0f, 1.0f); }

namespace {
// A primitive's name, or a mesh file of the assets folder; empty draws nothing.
std::string meshProblem(const Json& value) {
    // Only strings are judged here; any other type reports no problem.
    if (!value.is_string()) return {};
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty() || Primitives::isPrimitive(name)) return {};
    return Assets::fileProblem(value);
}
} // namespace

void MeshRenderer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("mesh", mesh, FieldRule::checked(&meshProblem));
    v("material", material);
    v("castShadows", castShadows);
    v("receiveShadows", receiveShadows);
}

void MeshRenderer::onLiveChanged(bool live) {
    gameObject().world().enrol<Renderer>(*this, live);
}

} // namespace engine
