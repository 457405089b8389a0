/*
 * Builds one text, line by line, from the build's own version and commit, then from each library's
 * version call or header macros, with the window libraries included only in desktop builds.
 */
#include "version.h"

#include <LinearMath/btScalar.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <glm/detail/setup.hpp>
#include <nlohmann/json.hpp>

#ifdef HAULAGE_DESKTOP
#include <SDL.h>
#include <imgui.h>
#endif

#include "build_commit.h"

#ifndef HAULAGE_VERSION
// Used only when the build passes no version of its own.
#define HAULAGE_VERSION "0.0.0"
#endif

namespace haulage {

std::string versionText() {
    std::string text = fmt::format("haulage {} (commit {})\n", HAULAGE_VERSION, HAULAGE_COMMIT);
    // The shared libraries say which version is loaded; the others were compiled in.
    text += fmt::format("SQLite {}\n", sqlite3_libversion());
    // Bullet packs its version as major * 100 + minor, so 325 prints as 3.25; the two-digit
    // padding keeps 305 from reading as 3.5.
    text += fmt::format("Bullet {}.{:02}\n", btGetVersion() / 100, btGetVersion() % 100);
    // One packed number again: 90100 gives 9, 1 and 0.
    text += fmt::format("fmt {}.{}.{}\n", FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100);
    text += fmt::format("nlohmann_json {}.{}.{}\n", NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR,
                        NLOHMANN_JSON_VERSION_PATCH);
    text += fmt::format("GLM {}.{}.{}.{}\n", GLM_VERSION_MAJOR, GLM_VERSION_MINOR, GLM_VERSION_PATCH, GLM_VERSION_REVISION);
#ifdef HAULAGE_DESKTOP
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    text += fmt::format("SDL2 {}.{}.{}\n", sdl.major, sdl.minor, sdl.patch);
    text += fmt::format("Dear ImGui {}\n", ImGui::GetVersion());
#else
    text += "no desktop window (SDL2, Dear ImGui) in this build\n";
#endif
    return text;
}

}  // namespace haulage
