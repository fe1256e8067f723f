/*
 * Poses a mesh by its bones on the CPU and hands the result out as ordinary mesh data. Loaded
 * skins live in a shared cache; each renderer keeps its own posed copies of the levels. Every mesh
 * request goes through posed, which first resolves the skin and its bones, then reads the bones'
 * transforms, then re-skins the requested level if its revision is behind. That order matters,
 * because skinning uses the matrices the bone step has just refreshed.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <map>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
// Each file is read once and shared by every character wearing it; a failure is kept as nullptr so
// it is reported once.
std::map<std::string, std::shared_ptr<const SkinnedMeshData>, std::less<>> g_skins;

// Holds the lock while reading the file, so two callers cannot load the same skin at once. A
// caller that passes problem gets the message there instead of in the log, and an empty string on
// success.
std::shared_ptr<const SkinnedMeshData> loadSkin(std::string_view name, std::string* problem) {
    std::lock_guard lock(g_mutex);
    // A caller asking why gets the message again, so the validator reports a bad file it already met.
    if (auto it = g_skins.find(name); it != g_skins.end() && (it->second || !problem)) return it->second;
    auto data = std::make_shared<SkinnedMeshData>();
    std::string error;
    const auto file = Assets::resolve(name);
    if (!file) {
        error = "skin '" + std::string(name) + "' leaves the assets folder";
        data = nullptr;
    } else if (!SkinnedMeshFile::load(*file, *data, error, Assets::label(*file))) {
        data = nullptr;
    }
    if (problem) *problem = error;
    if (!data && !problem) Log::error("SkinnedMeshRenderer: " + error);
    g_skins[std::string(name)] = data;
    return data;
}

// The validator reads every skin a template names: a missing or damaged file is an asset error.
std::string skinProblem(const Json& value) {
    // A skin may be left unset, so an empty name is no problem.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return {};
    if (std::string missing = Assets::fileProblem(value); !missing.empty()) return missing;
    std::string problem;
    loadSkin(value.get_ref<const std::string&>(), &problem);
    return problem;
}

// Compares the translation columns only; two bones at the same place with different rotations are
// at distance 0.
float distance(const glm::mat4& a, const glm::mat4& b) { return glm::length(glm::vec3(a[3]) - glm::vec3(b[3])); }

} // namespace

// Renderers that have already resolved a skin share ownership of its data and go on using it.
void SkinnedMeshRenderer::clearCache() {
    std::lock_guard lock(g_mutex);
    g_skins.clear();
}

void SkinnedMeshRenderer::start() {
    MeshRenderer::start();
    resolve();
}

// Works only when the skin name differs from the last one tried, so a failed load is not repeated
// on every request. tried_ covers the first call, when both names may be empty.
bool SkinnedMeshRenderer::resolve() {
    if (tried_ && loaded_ == skin) return source_ != nullptr;
    tried_ = true;
    loaded_ = skin;
    bones_.clear();
    missing_.clear();
    levels_.clear();
    source_ = skin.empty() ? nullptr : loadSkin(skin, nullptr);
    if (!source_) {
        return false;
    }
    const Transform* root = transform().parent();
    const glm::mat4 toRoot = root ? root->worldToLocalMatrix() : glm::mat4(1.0f);
    inverseBind_.clear();
    bindMismatch_ = 0.0f;
    for (size_t b = 0; b < source_->bones.size(); ++b) {
        Transform* bone = root ? root->find(source_->bones[b]) : nullptr;
        // Missing bones still get an entry, so bones_, inverseBind_ and the skin's bone indices
        // stay aligned.
        bones_.emplace_back(bone ? &bone->gameObject() : nullptr);
        inverseBind_.push_back(glm::inverse(source_->bindPoses[b]));
        if (!bone) {
            missing_.push_back(source_->bones[b]);
            Log::warningOnce("SkinnedMeshRenderer.bone." + skin + source_->bones[b],
                             "SkinnedMeshRenderer: " + gameObject().path() + " has no bone '" + source_->bones[b] +
                                 "' for " + skin + "; its part stays at rest");
            continue;
        }
        bindMismatch_ = std::max(bindMismatch_, distance(toRoot * bone->localToWorldMatrix(), source_->bindPoses[b]));
    }
    // The posed copy starts as the whole rest mesh because skinning rewrites only positions,
    // normals and bounds; uvs and indices carry over.
    levels_.push_back({&source_->mesh, &source_->boneIndices, &source_->boneWeights,
                       std::make_shared<MeshData>(source_->mesh), 0});
    for (const SkinnedLevel& l : source_->levels)
        levels_.push_back({&l.mesh, &l.boneIndices, &l.boneWeights, std::make_shared<MeshData>(l.mesh), 0});
    // A zero matrix differs from any real transform, so the first followBones sees every bone as
    // moved and raises revision_ above the levels' 0, which forces a first posing.
    lastPose_.assign(source_->bones.size(), glm::mat4(0.0f));
    skinning_.assign(source_->bones.size(), glm::mat4(1.0f));
    return true;
}

void SkinnedMeshRenderer::followBones() {
    // The bones in this object's space; the mesh is drawn at this object's transform.
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    bool moved = false;
    for (size_t b = 0; b < bones_.size(); ++b) {
        const GameObject* bone = bones_[b].get();
        // A bone that is gone uses its bind pose, which makes its skinning matrix the identity, up
        // to rounding.
        const glm::mat4 now = bone ? toLocal * bone->transform().localToWorldMatrix() : source_->bindPoses[b];
        if (now != lastPose_[b]) {
            lastPose_[b] = now;
            // Applied right to left: with a bone resting at height 1 and now at 1.5, a vertex at
            // 1.2 becomes 0.2 relative to the bone, then 1.7.
            skinning_[b] = now * inverseBind_[b];
            moved = true;
        }
    }
    if (moved) ++revision_;
}

void SkinnedMeshRenderer::skinLevel(const std::vector<glm::mat4>& skinning, Level& level) {
    const MeshData& rest = *level.rest;
    MeshData& out = *level.posed;
    for (size_t i = 0; i < rest.positions.size(); ++i) {
        const auto& idx = (*level.boneIndices)[i];
        const auto& w = (*level.boneWeights)[i];
        // Blend the matrices first: one transform per vertex whatever the number of bones.
        glm::mat4 m = skinning[idx[0]] * w[0];
        for (int k = 1; k < 4; ++k)
            if (w[k] > 0.0f) m += skinning[idx[k]] * w[k];
        out.positions[i] = glm::vec3(m * glm::vec4(rest.positions[i], 1.0f));
        // The 3x3 part leaves out translation, which must not affect a direction.
        const glm::vec3 n = glm::mat3(m) * rest.normals[i];
        const float len = glm::length(n);
        // Blended opposing rotations can cancel to almost nothing; the rest normal then avoids a
        // division by zero.
        out.normals[i] = len > 1e-6f ? n / len : rest.normals[i];
    }
    out.computeBounds();
}

SkinnedMeshRenderer::Level* SkinnedMeshRenderer::posed(size_t index) {
    if (!resolve()) return nullptr;
    followBones();
    Level& level = levels_[std::min(index, levels_.size() - 1)];
    if (level.revision != revision_) {
        skinLevel(skinning_, level);
        level.revision = revision_;
    }
    return &level;
}

const MeshData* SkinnedMeshRenderer::meshData() {
    Level* level = posed(0);
    return level ? level->posed.get() : nullptr;
}

// Shares the renderer's own posed copy, so a holder sees it rewritten when the bones move and the
// level is posed again.
std::shared_ptr<const MeshData> SkinnedMeshRenderer::sharedMeshData() {
    Level* level = posed(0);
    return level ? level->posed : nullptr;
}

const MeshData* SkinnedMeshRenderer::meshLod(int lod) {
    // Without the max, -1 would become a huge index and select the coarsest level instead of the
    // full mesh.
    Level* level = posed(static_cast<size_t>(std::max(lod, 0)));
    return level ? level->posed.get() : nullptr;
}

void SkinnedMeshRenderer::visitFields(FieldVisitor& v) {
    MeshRenderer::visitFields(v);
    v("skin", skin, FieldRule::checked(&skinProblem));
}

} // namespace engine
