#pragma once
// Draws a SceneView with OpenGL 3.3: each shape as a lit solid (one directional light and an
// even ambient share), translucent ones last, over the sky's colour. Needs a current OpenGL
// context for its whole life.

#include <cstdint>

#include "platform/desktop/scene_view.h"

namespace haulage {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Clears the viewport (`width` by `height` pixels) to the sky and draws the shapes.
    void draw(const SceneView& view, int width, int height);

private:
    struct Mesh {
        std::uint32_t vertexArray = 0, buffer = 0;
        int vertexCount = 0;
    };
    Mesh& mesh(ShapeKind kind);

    std::uint32_t program_ = 0;
    int modelAt_ = -1, viewProjectionAt_ = -1, colorAt_ = -1, lightDirectionAt_ = -1, lightColorAt_ = -1;
    Mesh box_, sphere_, cylinder_;
};

}  // namespace haulage
