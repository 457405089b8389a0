#pragma once
// The widget model as the window shows it and as a mouse and keyboard work it.
//
// Every canvas on an active object is laid out in its own space: its rectangle transform's size
// when it has one, otherwise the input's screen size (the space touches are given in). That
// space is stretched over the window. Canvases are drawn in increasing sort order (a canvas
// inside another is drawn as a canvas of its own); within a canvas, each active widget after its
// parent, in hierarchy order. The layout of the last drawn frame is the one the pointer works,
// so a click lands on what the player saw.
//
// A press goes to the topmost image or control under the pointer; the control it belongs to (on
// that object or above it) takes it: a button is pressed when the pointer is let go over it, a
// slider follows the pointer while held, an input field takes the keyboard until it is left
// (return or a click elsewhere enters the typed text, escape drops it), and a drop-down opens its
// options to choose from.
//
// The keyboard works the buttons a click could reach (none covered by a panel over them): the
// focus moves among them in reading order (Tab and the arrows, see moveFocus) and is drawn as a
// ring; Return presses the focused one, or the only one on the panel in the middle of the
// screen; Escape presses the way back
// (a button named Close, Back, Resume, NoThanks or Later, else Pause). A button shows when the
// pointer is over it and while it is held down.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"

struct ImDrawList;

namespace haulage {

class SpriteBook;

class World;

/// A widget's place in the window, in window pixels (x right, y down).
struct WidgetBox {
    Handle<Object> object;
    Vec2 min{0}, max{0};
    float pixelsPerUnit = 1;  ///< window pixels per canvas unit, vertically (text sizes)
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

/// A colour as Dear ImGui's draw lists take it.
std::uint32_t packedColor(const Vec4& color);
/// Writes `text` in `box`, `pixels` high, wrapped to its width: centred, or from its left edge.
void drawLabel(ImDrawList& list, const WidgetBox& box, const std::string& text, float pixels, const Vec4& color,
               bool centred);

class WidgetLayer {
public:
    /// Lays out the active widgets of `world` for a window of `window` pixels.
    void layout(World& world, Vec2 screen, Vec2 window);
    const std::vector<WidgetBox>& boxes() const { return boxes_; }
    /// The boxes of the shown buttons (what nothing may cover).
    std::vector<WidgetBox> buttonBoxes() const;
    /// The laid-out box of an object, or null when it was not laid out.
    const WidgetBox* boxOf(const Object& object) const;
    /// Draws the last layout. An image whose sprite names a texture `texture` knows (a camera's
    /// picture, the minimap) shows that texture; one `sprites` knows shows its plate, icon or
    /// picture.
    void draw(ImDrawList& list, const std::function<std::uint32_t(std::string_view)>& texture = {},
              const SpriteBook* sprites = nullptr) const;

    // ---- the pointer, in window pixels ----------------------------------------------------
    void pointerDown(Vec2 at);
    void pointerMoved(Vec2 at);
    void pointerUp(Vec2 at);

    /// Where the pointer is without a button held (hover); nowhere: outside the window.
    void pointerHover(Vec2 at) { hover_ = at; }

    // ---- the keyboard on the buttons -------------------------------------------------------
    /// Moves the focus to the next (+1) or previous (-1) reachable button; the first move shows
    /// the focus on the first (or last) one.
    void moveFocus(int step);
    /// Presses the focused button, or else the only button of the panel in the middle of the
    /// screen (the topmost widget there and what it holds); whether one was pressed.
    bool pressDefault();
    /// Presses the way back; whether there was one.
    bool pressBack();
    /// The focused button while it is reachable, or null.
    Button* focused() const;
    /// The buttons a click could reach now, in reading order.
    std::vector<Button*> reachableButtons() const;

    // ---- the keyboard, while an input field is being edited --------------------------------
    bool editing() const { return editing_.get() != nullptr; }
    void type(std::string_view utf8);
    void backspace();
    /// Leaves the field, entering what was typed.
    void confirm();
    /// Leaves the field, keeping its text as it was.
    void cancel();

private:
    struct Space;
    void walk(Object& o, const Space& space, bool root);
    /// The topmost box under `at` that takes the pointer, or null.
    const WidgetBox* hit(Vec2 at) const;
    std::vector<WidgetBox> optionBoxes() const;
    void dragSlider(Slider& slider, Vec2 at) const;

    std::vector<WidgetBox> boxes_;
    Vec2 window_{0};
    Vec2 hover_{-1};
    Handle<Button> focus_;
    Handle<Button> pressed_;
    Handle<Slider> dragging_;
    Handle<InputField> editing_;
    std::string draft_;
    Handle<Dropdown> open_;
};

}  // namespace haulage
