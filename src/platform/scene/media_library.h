#pragma once
// Media content: audio clips (names and lengths), animation clips and animator controllers,
// read from every JSON file under assets/media/:
//
//   { "audio": [ { "name": "click", "length": 0.25 } ],
//     "clips": [ { "name": "Finale", "length": 3, "wrap": "Once",
//                  "tracks": [ { "path": "Cab", "property": "LocalPosition",
//                                "keys": [ [0, [0, 0, 0]], [1.5, [0, 2, 0]] ] } ],
//                  "events": [ { "time": 3, "call": "ShowPanel", "args": [] } ] } ],
//     "controllers": [ { "name": "Driver",
//                        "parameters": [ { "name": "Speed", "type": "Float", "default": 0 } ],
//                        "layers": [ { "name": "Base", "defaultState": "Idle", "weight": 1,
//                                      "states": [ { "name": "Idle", "length": 1, "loop": true,
//                                                    "transitions": [ TRANSITION... ] } ],
//                                      "anyState": [ TRANSITION... ] } ] } ] }
//   TRANSITION { "to": "Walk", "exitTime": 0.9 (optional), "canTransitionToSelf": false,
//                "conditions": [ { "parameter": "Speed", "kind": "FloatGreater", "threshold": 0.1 } ] }
//
// Each audio clip's sound is the file audio/NAME.ogg (Ogg Vorbis) or audio/NAME.wav beside the
// media folder; its "length" is the file's length in seconds.

#include <filesystem>
#include <string>
#include <string_view>

namespace haulage {

class MediaSystem;

/// Reads every media file under `assetsRoot`/media into `media`. Throws ContentError naming
/// the file and line of the first problem.
void loadMediaLibrary(const std::filesystem::path& assetsRoot, MediaSystem& media);

/// The sound file of the named clip in `audioFolder` (NAME.ogg or NAME.wav), or an empty path
/// when it has none.
std::filesystem::path audioFileOf(const std::filesystem::path& audioFolder, std::string_view clip);

/// "file:line: ..." for the first clip of `media` without a sound file under `assetsRoot`, or "".
std::string missingAudioFile(const std::filesystem::path& assetsRoot, const MediaSystem& media);

}  // namespace haulage
