#pragma once
// OpenGL with every core entry point declared; the library behind them dispatches to the
// context that is current.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace haulage {

/// A place `bytes` into the bound buffer, as the GL's calls take it: an offset passed as a pointer.
inline const void* bufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): the GL's API passes offsets so
}

}  // namespace haulage
