#pragma once
// Who drove into a trigger: the driving levels' checkpoints and drop-off markers count the
// player's truck and the trailer coupled to it, never the walking character (also tagged
// "Player") or a loose object.

#include "platform/core/object.h"

namespace haulage::game {

/// Whether `other` (or an object above it) is the player's truck or the trailer coupled to it.
bool isPlayerTruckOrTrailer(const Object& other);

}  // namespace haulage::game
