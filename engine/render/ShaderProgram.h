#pragma once

#include <string>

namespace engine {

/// One linked GL program made of a vertex and a fragment shader. The sources are bodies written in
/// the common subset of GLSL 3.30 and GLSL ES 3.00; build() puts the right version line on top.
/// Needs a current GL context for every call. The destructor frees nothing (the context may be gone
/// by then): call release() while it is current.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with `error` holding the driver's log (prefixed by `name`). `defines`
    /// ("#define X 1\n" lines) go right after the version line of both shaders.
    bool build(const std::string& name, const char* vertexBody, const char* fragmentBody, bool gles,
               std::string& error, const char* defines = "");
    /// Frees the GL program (the context must be current).
    void release();
    bool valid() const { return id_ != 0; }
    unsigned int id() const { return id_; }
    void use() const;
    /// Location of a uniform, −1 when the program has none of that name (the driver may drop unused ones).
    int location(const char* name) const;

private:
    unsigned int id_ = 0;
};

} // namespace engine
