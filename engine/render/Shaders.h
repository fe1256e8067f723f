#pragma once

// GLSL bodies for every pass, in the common subset of GLSL 3.30 core and GLSL ES 3.00 (the phone
// port): ShaderProgram::build puts the version line (and the ES precisions) on top.

namespace engine::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kBatchVertex;
extern const char* const kShadowBatchVertex;
extern const char* const kShadowFragment;
extern const char* const kDepthCopyFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kPostVertex;
extern const char* const kBloomFragment;
extern const char* const kCompositeFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace engine::shaders
