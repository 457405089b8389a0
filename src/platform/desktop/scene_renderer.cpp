#include "platform/desktop/scene_renderer.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl.h"

namespace haulage {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
out vec3 worldNormal;
void main() {
    worldNormal = mat3(transpose(inverse(model))) * normal;
    gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 color;
uniform vec3 lightDirection;
uniform vec3 lightColor;
out vec4 fragment;
void main() {
    vec3 n = normalize(worldNormal);
    float facing = max(dot(n, -lightDirection), 0.0);
    vec3 lit = color.rgb * (vec3(0.42) + 0.58 * facing * lightColor);
    fragment = vec4(min(lit, vec3(1.0)), color.a);
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("a shader does not compile: ") + message);
    }
    return shader;
}

/// Position and normal, three floats each, per vertex of a triangle list.
using Vertices = std::vector<float>;

void vertex(Vertices& out, const Vec3& p, const Vec3& n) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

Vertices boxVertices() {
    Vertices out;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), w(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 1;
            w[(axis + 2) % 3] = 1;
            const Vec3 c = n * 0.5f;
            const Vec3 corners[4] = {c - (u + w) * 0.5f, c + (u - w) * 0.5f, c + (u + w) * 0.5f, c - (u - w) * 0.5f};
            for (int i : {0, 1, 2, 0, 2, 3}) vertex(out, corners[i], n);
        }
    return out;
}

constexpr int kSegments = 20, kRings = 12;
constexpr float kPi = 3.14159265358979f;

Vec3 around(int segment, float y, float radius) {
    const float a = 2 * kPi * static_cast<float>(segment) / kSegments;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

Vertices sphereVertices() {
    Vertices out;
    auto point = [](int segment, int ring) {
        const float polar = kPi * static_cast<float>(ring) / kRings;
        return around(segment, 0.5f * std::cos(polar), 0.5f * std::sin(polar));
    };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const Vec3 q[4] = {point(s, r), point(s + 1, r), point(s + 1, r + 1), point(s, r + 1)};
            for (int i : {0, 1, 2, 0, 2, 3}) vertex(out, q[i], glm::normalize(q[i] + Vec3(1e-6f)));
        }
    return out;
}

Vertices cylinderVertices() {
    Vertices out;
    for (int s = 0; s < kSegments; ++s) {
        const Vec3 a0 = around(s, -0.5f, 0.5f), a1 = around(s + 1, -0.5f, 0.5f);
        const Vec3 b0 = around(s, 0.5f, 0.5f), b1 = around(s + 1, 0.5f, 0.5f);
        const Vec3 n0 = around(s, 0, 1), n1 = around(s + 1, 0, 1);
        vertex(out, a0, n0), vertex(out, a1, n1), vertex(out, b1, n1);
        vertex(out, a0, n0), vertex(out, b1, n1), vertex(out, b0, n0);
        for (float y : {-0.5f, 0.5f}) {
            const Vec3 n(0, y * 2, 0);
            vertex(out, Vec3(0, y, 0), n), vertex(out, around(s, y, 0.5f), n), vertex(out, around(s + 1, y, 0.5f), n);
        }
    }
    return out;
}

}  // namespace

SceneRenderer::SceneRenderer() {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("the scene's shaders do not link");
    modelAt_ = glGetUniformLocation(program_, "model");
    viewProjectionAt_ = glGetUniformLocation(program_, "viewProjection");
    colorAt_ = glGetUniformLocation(program_, "color");
    lightDirectionAt_ = glGetUniformLocation(program_, "lightDirection");
    lightColorAt_ = glGetUniformLocation(program_, "lightColor");

    auto upload = [](Mesh& m, const Vertices& v) {
        glGenVertexArrays(1, &m.vertexArray);
        glGenBuffers(1, &m.buffer);
        glBindVertexArray(m.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        m.vertexCount = static_cast<int>(v.size() / 6);
    };
    upload(box_, boxVertices());
    upload(sphere_, sphereVertices());
    upload(cylinder_, cylinderVertices());
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (Mesh* m : {&box_, &sphere_, &cylinder_}) {
        glDeleteBuffers(1, &m->buffer);
        glDeleteVertexArrays(1, &m->vertexArray);
    }
    glDeleteProgram(program_);
}

SceneRenderer::Mesh& SceneRenderer::mesh(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Sphere: return sphere_;
        case ShapeKind::Cylinder: return cylinder_;
        case ShapeKind::Box: break;
    }
    return box_;
}

void SceneRenderer::draw(const SceneView& view, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(view.sky.x, view.sky.y, view.sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // the eye's Z flip turns windings round; the shapes are cheap
    glUseProgram(program_);
    const Mat4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(lightDirectionAt_, 1, glm::value_ptr(view.lightDirection));
    glUniform3fv(lightColorAt_, 1, glm::value_ptr(view.lightColor));
    for (bool translucent : {false, true}) {
        if (translucent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        for (const Shape& s : view.shapes) {
            if (s.translucent != translucent) continue;
            const Mesh& m = mesh(s.kind);
            glUniformMatrix4fv(modelAt_, 1, GL_FALSE, glm::value_ptr(s.model));
            glUniform4fv(colorAt_, 1, glm::value_ptr(s.color));
            glBindVertexArray(m.vertexArray);
            glDrawArrays(GL_TRIANGLES, 0, m.vertexCount);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace haulage
