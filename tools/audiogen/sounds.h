#pragma once
// What the generator makes: named mono buffers and the Vorbis quality each is kept at.

#include <string>
#include <vector>

#include "synth.h"

namespace audiogen {

struct Sound {
    std::string name;  ///< the clip's name; the file is NAME.ogg
    Buffer samples;
    float quality;     ///< Vorbis quality, -0.1 to 1
};

/// The engine loops are made at this many revolutions per minute; the game pitches them by
/// the engine's revolutions over this.
inline constexpr double kEngineBaseRpm = 1000;

std::vector<Sound> effects();
std::vector<Sound> songs();

}  // namespace audiogen
