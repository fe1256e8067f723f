/*
 * Caches programs by the exact text of their defines, so the same lines in another order build a
 * second program; get() falls back on prebuild() for a miss.
 */
#include "engine/render/ShaderVariants.h"

#include "engine/core/Log.h"

namespace engine {

void ShaderVariants::setup(std::string name, const char* vertexBody, const char* fragmentBody, bool gles) {
    // Programs built from the old sources must not answer for the new ones.
    release();
    name_ = std::move(name);
    vertex_ = vertexBody;
    fragment_ = fragmentBody;
    gles_ = gles;
}

bool ShaderVariants::prebuild(const std::string& defines, std::string& error) {
    auto it = programs_.find(defines);
    if (it != programs_.end()) {
        if (!it->second) error = name_ + ": the variant '" + defines + "' did not build";
        return it->second != nullptr;
    }
    // Returns before anything is cached, so the same defines can still build after setup().
    if (!vertex_ || !fragment_) {
        error = name_ + ": no sources";
        return false;
    }
    auto program = std::make_unique<ShaderProgram>();
    const bool ok = program->build(name_, vertex_, fragment_, gles_, error, defines.c_str());
    // A failed build is kept as null, so asking again costs a lookup, not another compile.
    programs_.emplace(defines, ok ? std::move(program) : nullptr);
    return ok;
}

const ShaderProgram* ShaderVariants::get(const std::string& defines) {
    auto it = programs_.find(defines);
    if (it != programs_.end()) return it->second.get();
    std::string error;
    if (!prebuild(defines, error)) {
        Log::errorOnce("shader-variant:" + name_ + defines, "A shader variant does not build; its surfaces are not drawn: " + error);
        return nullptr;
    }
    return programs_.at(defines).get();
}

void ShaderVariants::release() {
    // Destroying a ShaderProgram frees no GL program, so each is released before the map drops it.
    for (auto& [defines, program] : programs_)
        if (program) program->release();
    programs_.clear();
}

} // namespace engine
