#pragma once
// A touch area of the screen that turns one finger's (or the mouse's) drag into a per-frame
// movement in screen pixels. The first pointer down starts the drag; other pointers are
// ignored until that one comes up. The pointers are the input's touches (in a window the left
// mouse button is one): each frame, before the drag is read, a touch that begins inside the
// field's rectangle is its pointer going down, and a touch that ends, its pointer coming up.

#include <cstdint>
#include <functional>

#include "platform/core/class_info.h"
#include "platform/core/math.h"

namespace haulage::game {

/// A pointer going down or up on the field.
struct PointerEvent {
    std::int32_t pointerId = -1;  ///< a touch's id; -1 for the mouse
    Vec2 position{0};             ///< screen pixels
};

class TouchFeild : public Behaviour {
    HAULAGE_CLASS(TouchFeild)
public:
    /// The mouse position in screen pixels, one hook for the whole process; while it is empty
    /// the mouse reads as standing still.
    static std::function<Vec2()> mousePosition;

    /// The drag since the last frame, in screen pixels.
    Vec2 TouchDist{0};
    Vec2 pointerOld{0};
    std::int32_t pointerId = -1;
    bool pressed = false;

    static void describe(Describe<TouchFeild>& d) {
        d.HL_FIELD(TouchDist).HL_FIELD(pointerOld).HL_FIELD(pointerId).HL_FIELD(pressed);
    }

    void OnPointerDown(const PointerEvent& event);
    void OnPointerUp(const PointerEvent& event);

    void everyFrame() override;

private:
    void deliverPointerEvents();
};

}  // namespace haulage::game
