/*
 * Makes a first material on demand; the reference lasts until `materials` reallocates.
 */
#include "platform/media/mesh_renderer.h"

namespace haulage {

HAULAGE_REGISTER(MeshRenderer);

Material& MeshRenderer::material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

}  // namespace haulage
