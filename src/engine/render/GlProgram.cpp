/*
 * Turns a pair of GLSL sources into one linked program and answers uniform lookups from a cache.
 * Build compiles the vertex stage, then the fragment stage, links both and stores the handle only
 * after the link succeeds. A failure at any step is logged under the given name, and the objects
 * made so far are deleted.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Every program of the backend is written for GLSL 3.30 core, the language of the GL 3.3 context
// the window asks for. The version line must come first, so it is put in front here and the
// sources start straight after it (each with its own line break).
constexpr const char* kGlslVersion = "#version 330 core";

// The reported length counts the closing zero, and is 0 when there is no log. The buffer therefore
// has at least one zero byte, and an empty log comes back as an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the pieces with nothing between them; the null lengths argument means each one ends
    // at its zero byte.
    const char* const pieces[] = {kGlslVersion, source};
    glShaderSource(shader, 2, pieces, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    log::Error("The " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " + name +
               " does not compile: " + ShaderLog(shader));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    name_ = name;
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked here and goes when the program does, so both
    // the success and the failure path are covered.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log::Error("The shaders of " + name + " do not link: " + ProgramLog(program));
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

// Ask only after Build has succeeded: without a program the answer is -1, and the cache keeps that
// answer like any other.
GLint GlProgram::Uniform(const char* name) {
    const auto found = uniforms_.find(name);
    if (found != uniforms_.end()) return found->second;
    const GLint location = program_ ? glGetUniformLocation(program_, name) : -1;
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace engine
