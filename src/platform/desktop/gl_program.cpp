/*
 * Compiles two shader stages, links them into a program and records where its active uniforms are.
 * A failure at compiling or linking becomes an exception carrying the driver's log, and a program
 * that is returned has its lookup table filled.
 */
#include "platform/desktop/gl_program.h"

#include <stdexcept>

#include "platform/desktop/gl.h"

namespace haulage {

namespace {

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("a shader does not compile: ") + message);
    }
    return shader;
}

}  // namespace

GlProgram GlProgram::link(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    GlProgram p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Shaders still attached to a program are just marked for deletion, and go when the program
    // does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char message[2048] = {};
        glGetProgramInfoLog(p.id, sizeof message, nullptr, message);
        glDeleteProgram(p.id);
        throw std::runtime_error(std::string("the scene's shaders do not link: ") + message);
    }
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string n = name;
        // The GL reports an array with its first index, so "lights[0]", say, is stored as
        // "lights", while the location is asked for under the full name.
        if (auto bracket = n.find('['); bracket != std::string::npos) n = n.substr(0, bracket);
        p.at[n] = glGetUniformLocation(p.id, name);
    }
    return p;
}

int GlProgram::operator[](std::string_view name) const {
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    auto it = at.find(name);
    return it == at.end() ? -1 : it->second;
}

}  // namespace haulage
