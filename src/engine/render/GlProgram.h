#pragma once
// One linked GLSL program and the uniform locations it was asked for, looked up once and kept
// (-1 for a uniform the compiler left out, which GL then ignores). Needs a current GL context.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's or linker's words in the log. The sources
    // leave out the #version line: Build puts the one the backend writes for in front of both.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    // Forgets the program without deleting it: its context is gone and took it along.
    void Abandon() { program_ = 0; }

    bool valid() const { return program_ != 0; }
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
