#include "platform/desktop/model_library.h"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace haulage {
namespace {

constexpr std::size_t kStride = 8;  // position, normal, texture coordinate

std::array<float, kStride> corner(float x, float z, float ny = 1) { return {x, 0, z, 0, ny, 0, x, z}; }

/// The triangles as lists of corner values, whatever the vertex numbering.
std::vector<std::array<float, kStride>> triangleCorners(const std::vector<float>& vertices,
                                                        const std::vector<std::uint32_t>& indices) {
    std::vector<std::array<float, kStride>> out;
    for (std::uint32_t i : indices) {
        std::array<float, kStride> c{};
        for (std::size_t k = 0; k < kStride; ++k) c[k] = vertices[i * kStride + k];
        out.push_back(c);
    }
    return out;
}

TEST(WeldCorners, JoinsOnlyCornersThatAreTheSameInEveryValueAndKeepsTheTriangles) {
    // A square of two triangles with corners of their own, and a third triangle on the same
    // spot whose normal points down: its corners share positions but not normals.
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    const std::array<std::array<float, kStride>, 9> corners = {corner(0, 0),     corner(1, 0),     corner(1, 1),
                                                               corner(0, 0),     corner(1, 1),     corner(0, 1),
                                                               corner(0, 0, -1), corner(1, 1, -1), corner(1, 0, -1)};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vertices.insert(vertices.end(), corners[i].begin(), corners[i].end());
        indices.push_back(static_cast<std::uint32_t>(i));
    }
    const auto before = triangleCorners(vertices, indices);

    weldCorners(vertices, indices, kStride);

    EXPECT_EQ(vertices.size() / kStride, 7u);  // the square's 4 corners and the other triangle's 3
    EXPECT_EQ(triangleCorners(vertices, indices), before);
}

}  // namespace
}  // namespace haulage
