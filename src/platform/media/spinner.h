#pragma once
// Spinner: turns its object about its own up axis at a steady rate, every frame by the frame's
// game time, so a paused game stops it and a scripted run turns it the same each time. A
// showroom's turntable, a slowly turning sign.

#include "platform/core/class_info.h"

namespace haulage {

class Spinner : public Behaviour {
    HAULAGE_CLASS(Spinner)
public:
    /// Degrees a second; positive turns +Z towards +X.
    float degreesPerSecond = 10;

    static void describe(Describe<Spinner>& d) { d.HL_FIELD(degreesPerSecond); }

    void everyFrame() override;
};

}  // namespace haulage
