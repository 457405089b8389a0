#pragma once
// A linked OpenGL shader program and its uniforms' locations by name. Needs a current context.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace haulage {

struct GlProgram {
    std::uint32_t id = 0;
    std::map<std::string, int, std::less<>> at;  ///< active uniforms (arrays by their bare name)

    /// Compiles and links the two stages; throws std::runtime_error with the driver's message.
    static GlProgram link(const char* vertexSource, const char* fragmentSource);
    /// The uniform's location, -1 when the program has none by that name (setting -1 does nothing).
    int operator[](std::string_view name) const;
};

}  // namespace haulage
