#pragma once
// Writes a mono buffer as an Ogg Vorbis file (libvorbisenc, variable bit rate).

#include <string>

#include "synth.h"

namespace audiogen {

/// Encodes `samples` (mono, kRate) at Vorbis quality `quality` (-0.1 to 1) into `path`.
/// Returns an error text, empty on success.
std::string writeOgg(const std::string& path, const Buffer& samples, float quality);

}  // namespace audiogen
