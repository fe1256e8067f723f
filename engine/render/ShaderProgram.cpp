/*
 * Turns two GLSL bodies into one linked GL program. build() first drops any program it already
 * holds, runs each body through compile(), links the results and stores the id only on success.
 * After a failure id_ is therefore 0, so valid() is false, location() gives -1 and `error` says
 * which stage failed.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {
namespace {

// GLSL wants #version ahead of any other statement, so this goes first in compile()'s parts. The
// ES text also sets precisions, because ES fragment shaders have no default for float or
// sampler2DShadow.
const char* header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // An object without a log reports length 0; the one zeroed byte still makes a valid empty
    // string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum kind, const char* body, bool gles, const char* defines, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[3] = {header(gles), defines, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool ShaderProgram::build(const std::string& name, const char* vertexBody, const char* fragmentBody, bool gles,
                          std::string& error, const char* defines) {
    release();
    std::string what;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, gles, defines, what);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentBody, gles, defines, what) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = name + ": " + what;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it along with the program, so the link
    // failure path deletes just the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = name + ": link: " + infoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void ShaderProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

void ShaderProgram::use() const { glUseProgram(id_); }

int ShaderProgram::location(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

} // namespace engine
