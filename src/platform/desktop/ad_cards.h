#pragma once
// The simulated ad network on screen: each visible banner as a labelled strip where it was
// placed, and a full-screen ad as a labelled card over everything while it is up. The card
// goes when the simulated viewer is done with it.

#include <string>

#include "platform/core/math.h"

struct ImDrawList;

namespace haulage {

class Simulation;

/// Draws what `simulation` has on screen, for a window `window` units big laid out over a
/// screen of `screen` units.
void drawAdCards(ImDrawList& list, const Simulation& simulation, Vec2 screen, Vec2 window);

/// Draws the device's notice (Simulation::deviceNotice) as a strip across the top of a window
/// `window` units big.
void drawDeviceNotice(ImDrawList& list, const std::string& notice, Vec2 window);

}  // namespace haulage
