#pragma once

#include "engine/render/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// One shader's programs, each built from the same sources with its own "#define" lines. Software GL
/// runs both sides of every branch for each pixel block, so a branch on a uniform costs as much as
/// the feature it switches off; a variant without the feature costs nothing for it. Variants are
/// built on first use and kept until release(). Needs a current GL context.
class ShaderVariants {
public:
    ShaderVariants() = default;
    ShaderVariants(const ShaderVariants&) = delete;
    ShaderVariants& operator=(const ShaderVariants&) = delete;

    /// The sources (they must outlive this object) and the GL flavour every variant is built for.
    void setup(std::string name, const char* vertexBody, const char* fragmentBody, bool gles);
    /// Builds `defines` now; false with the driver's log in `error` (for checking at start-up).
    bool prebuild(const std::string& defines, std::string& error);
    /// The program for `defines`, built the first time it is asked for; nullptr, logged once, when it
    /// does not build.
    const ShaderProgram* get(const std::string& defines);
    void release();
    size_t builtCount() const { return programs_.size(); }

private:
    std::string name_;
    const char* vertex_ = nullptr;
    const char* fragment_ = nullptr;
    bool gles_ = false;
    std::map<std::string, std::unique_ptr<ShaderProgram>> programs_; ///< null entries failed to build
};

} // namespace engine
