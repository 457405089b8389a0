#pragma once
// Showcase orbit: while its object is active, its camera circles the player's vehicle (the
// scene's vehicle manager's), looking at it from `radius` metres out and `height` up, turning
// `degreesPerSecond`; after `duration` seconds of game time it switches its object off, which
// hands the view back to the driving camera. Activating the object again starts a new orbit.

#include "platform/core/class_info.h"

namespace haulage {

class ShowcaseOrbit : public Behaviour {
    HAULAGE_CLASS(ShowcaseOrbit)
public:
    float radius = 9;
    float height = 3.5f;
    float degreesPerSecond = 30;
    float startAngle = 40;  ///< degrees from the vehicle's front, towards its right
    float duration = 6;     ///< seconds; 0 orbits until something else switches it off

    static void describe(Describe<ShowcaseOrbit>& d) {
        d.HL_FIELD(radius).HL_FIELD(height).HL_FIELD(degreesPerSecond).HL_FIELD(startAngle).HL_FIELD(duration);
    }

    void onEnabled() override;
    void afterEveryFrame() override;

private:
    float elapsed_ = 0;
    void place();
};

}  // namespace haulage
