#pragma once
// The simulated ad network on screen: each visible banner as a labelled strip where it was
// placed, and a full-screen ad as a labelled card over everything while it is up. The card
// goes when the simulated viewer is done with it.
//
// A banner never covers a button: where the place it asked for would, it goes to the first other
// slot with room (top, bottom, the corners, the middle), smaller if it must, and is left off the
// screen when there is no room at all.

#include <vector>

#include <string>

#include "platform/core/math.h"
#include "platform/desktop/widget_layer.h"

struct ImDrawList;

namespace haulage {

class Simulation;

/// Where the visible banners of `simulation` go on a window `window` units big laid out over a
/// screen of `screen` units, kept clear of `buttons` (window boxes): one box per visible banner,
/// in order, empty (pixelsPerUnit 0) for a banner left off for want of room.
std::vector<WidgetBox> placeAdCards(const Simulation& simulation, Vec2 screen, Vec2 window,
                                    const std::vector<WidgetBox>& buttons);

/// Draws what `simulation` has on screen, banners placed by placeAdCards.
void drawAdCards(ImDrawList& list, const Simulation& simulation, Vec2 screen, Vec2 window,
                 const std::vector<WidgetBox>& buttons);

/// Draws the device's notice (Simulation::deviceNotice) as a strip across the top of a window
/// `window` units big.
void drawDeviceNotice(ImDrawList& list, const std::string& notice, Vec2 window);

}  // namespace haulage
