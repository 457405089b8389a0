/*
 * Lays out a world's widgets as boxes in window pixels, draws them with ImGui and turns pointer,
 * key and text input into actions on them. layout() comes first: it fills boxes_ from back to
 * front, and drawing runs through that list forwards while hit() searches it backwards, so what is
 * seen on top is what gets the press. Buttons can also be reached by focus, by a default press or
 * by a back press, each working from the buttons that nothing covers. A press, a slider drag, an
 * open dropdown and a text edit are remembered between calls through handles that are checked
 * before use.
 */
#include "platform/desktop/widget_layer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <imgui.h>

#include "platform/core/world.h"
#include "platform/desktop/scene_view.h"
#include "platform/input/hold_button.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/input/steering_wheel.h"
#include "platform/desktop/sprite_book.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace haulage {

// Clamps first because each channel is shifted into its own byte, and a value above 255 would
// spill into the next one. Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
std::uint32_t packedColor(const Vec4& c) {
    const Vec4 k = glm::clamp(c, Vec4(0), Vec4(1));
    return IM_COL32(static_cast<int>(k.x * 255 + 0.5f), static_cast<int>(k.y * 255 + 0.5f),
                    static_cast<int>(k.z * 255 + 0.5f), static_cast<int>(k.w * 255 + 0.5f));
}

namespace {

ImU32 packed(const Vec4& c) { return packedColor(c); }
ImVec2 im(Vec2 v) { return ImVec2(v.x, v.y); }

/// The colour an image shows: its tint over its sprite's own colour (a plain rectangle has none).
Vec4 imageColor(const Image& image) {
    if (image.sprite.empty()) return image.color;
    return glm::mix(colorForName(image.sprite), Vec4(1), 0.2f) * image.color;
}

// Text is left out on purpose of the search in hit(): a label lets the pointer through to the
// widget under it.
bool takesPointer(const Object& o) {
    return o.getComponent<Image>() || o.getComponent<Button>() || o.getComponent<Slider>() ||
           o.getComponent<InputField>() || o.getComponent<Dropdown>();
}

/// The control `o` belongs to: the nearest one on it or above it, up to its canvas.
template <class T>
T* controlOf(Object& o) {
    for (Object* at = &o; at; at = at->transform().parent() ? &at->transform().parent()->object() : nullptr) {
        if (auto* c = at->getComponent<T>()) return c;
        // Tested after the component, so a control on the canvas object itself is still found, but
        // nothing above the canvas is.
        if (at->getComponent<Canvas>()) break;
    }
    return nullptr;
}

bool usable(const Component& c) { return c.object().activeInHierarchy(); }

/// The corners of `b` turned `degrees` counter-clockwise about its centre, in window pixels
/// (y down): top-left, top-right, bottom-right, bottom-left.
std::array<ImVec2, 4> turnedCorners(const WidgetBox& b, float degrees) {
    const Vec2 c = b.center(), half = (b.max - b.min) * 0.5f;
    const float r = glm::radians(degrees), cs = std::cos(r), sn = std::sin(r);
    std::array<ImVec2, 4> out;
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = corners[i];  // counter-clockwise on screen, where y runs down
        // With y running down, these signs give the counter-clockwise turn: at 90 degrees a
        // top-left corner at (-10, -5) from the centre goes to (-5, 10), the lower left.
        out[static_cast<std::size_t>(i)] = ImVec2(c.x + p.x * cs + p.y * sn, c.y - p.x * sn + p.y * cs);
    }
    return out;
}

/// A steering wheel drawn in `b`, turned `degrees` clockwise: a rim, three spokes and a mark at
/// the top of the rim, so the turn shows.
void drawWheel(ImDrawList& list, const WidgetBox& b, float degrees, const Vec4& tint, bool held) {
    const Vec2 c = b.center();
    const float radius = std::min(b.max.x - b.min.x, b.max.y - b.min.y) * 0.5f;
    const float rim = radius * 0.14f;
    const ImU32 dark = packed(Vec4(0.12f, 0.12f, 0.14f, 0.9f * tint.w));
    const ImU32 light = packed(held ? Vec4(0.95f, 0.75f, 0.2f, tint.w) : Vec4(0.85f, 0.85f, 0.88f, 0.95f * tint.w));
    // The circle's line is centred on its radius, so drawing it half a rim inwards keeps the outer
    // edge within the box.
    list.AddCircle(im(c), radius - rim * 0.5f, dark, 64, rim);
    list.AddCircle(im(c), radius - rim * 0.5f, light, 64, rim * 0.45f);
    const float turn = glm::radians(degrees);
    for (const float spoke : {90.0f, 210.0f, 330.0f}) {  // screen degrees, y down: 90 points down
        // Adding to an angle turns clockwise on screen, because y runs down.
        const float a = glm::radians(spoke) + turn;
        const ImVec2 end(c.x + std::cos(a) * (radius - rim), c.y + std::sin(a) * (radius - rim));
        list.AddLine(im(c), end, dark, rim * 0.9f);
    }
    list.AddCircleFilled(im(c), radius * 0.22f, dark, 32);
    list.AddCircle(im(c), radius * 0.22f, light, 32, rim * 0.3f);
    const float top = glm::radians(-90.0f) + turn;
    list.AddCircleFilled(ImVec2(c.x + std::cos(top) * (radius - rim * 0.5f), c.y + std::sin(top) * (radius - rim * 0.5f)),
                         rim * 0.75f, packed(Vec4(0.95f, 0.3f, 0.2f, tint.w)), 16);
}

/// Whether `o` is drawn round: an on-screen joystick's pad, or the knob it moves.
bool round(const Object& o) {
    if (o.getComponent<OnScreenJoystick>()) return true;
    const Transform* up = o.transform().parent();
    const auto* stick = up ? up->object().getComponent<OnScreenJoystick>() : nullptr;
    // The handle is tested for null first; otherwise an unset handle would match an object that
    // has no RectTransform.
    return stick && stick->handle.get() && stick->handle.get() == o.getComponent<RectTransform>();
}

ImTextureID textureId(std::uint32_t t) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t)); }

/// The sprite look of the image on `o`, when the book gives it an icon.
const SpriteLook* iconLook(const Object& o, const SpriteBook* sprites) {
    const auto* image = sprites ? o.getComponent<Image>() : nullptr;
    const SpriteLook* look = image ? sprites->find(image->sprite) : nullptr;
    // An icon whose texture is 0 counts as no icon, so the label then keeps the whole box.
    return look && look->icon ? look : nullptr;
}

bool hasLabel(const Object& o) {
    if (o.getComponent<Text>()) return true;
    // Looks one level down, which matches draw(), where a label makes room for an icon on its own
    // object or on its direct parent.
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (o.transform().child(i).object().getComponent<Text>()) return true;
    return false;
}

/// Where an icon goes in its widget's box `b`: above the label, left of it, or in the middle.
WidgetBox iconBox(const WidgetBox& b, const SpriteLook& look, bool labelled) {
    // In a labelled box 100 wide and 100 high, an icon on top is min(80, 58) = 58 across and runs
    // from y = 6 to 64. The label's strip from labelBoxBesideIcon() is the lowest 36, so it begins
    // exactly where the icon ends. Without a label the icon is centred, whatever iconAt says.
    const float w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    if (labelled && look.iconAt == SpriteLook::IconAt::Left) {
        const float s = h * 0.8f;
        return {b.object, Vec2(b.min.x + h * 0.12f, b.min.y + h * 0.1f), Vec2(b.min.x + h * 0.12f + s, b.min.y + h * 0.1f + s), b.pixelsPerUnit};
    }
    if (labelled && look.iconAt == SpriteLook::IconAt::Top) {
        const float s = std::min(w * 0.8f, h * 0.58f);
        const float x = (b.min.x + b.max.x - s) * 0.5f, y = b.min.y + h * 0.06f;
        return {b.object, Vec2(x, y), Vec2(x + s, y + s), b.pixelsPerUnit};
    }
    const float s = std::min(w, h) * 0.7f;
    const Vec2 c = b.center();
    return {b.object, c - Vec2(s * 0.5f), c + Vec2(s * 0.5f), b.pixelsPerUnit};
}

/// Where a label goes in its widget's box `b` when the widget shows an icon, and how high it may be.
WidgetBox labelBoxBesideIcon(const WidgetBox& b, const SpriteLook& look, float& pixels) {
    // `pixels` is lowered for an icon on top, where the strip is low, and left alone otherwise. A
    // centred icon leaves the label the full box, so the two overlap.
    const float h = b.max.y - b.min.y;
    if (look.iconAt == SpriteLook::IconAt::Left) return {b.object, Vec2(b.min.x + h * 0.9f, b.min.y), b.max, b.pixelsPerUnit};
    if (look.iconAt == SpriteLook::IconAt::Top) {
        pixels = std::min(pixels, h * 0.24f);
        return {b.object, Vec2(b.min.x, b.max.y - h * 0.36f), b.max, b.pixelsPerUnit};
    }
    return b;
}

/// The names of the buttons that go back, the most particular first.
constexpr std::string_view kBackNames[] = {"Close", "Back", "Resume", "NoThanks", "Later", "Pause"};

}  // namespace

void drawLabel(ImDrawList& list, const WidgetBox& b, const std::string& text, float pixels, const Vec4& color,
               bool centred) {
    if (text.empty() || pixels < 1) return;
    ImFont* font = ImGui::GetFont();
    // Kept at 1 or more because ImGui takes a wrap width of 0 to mean no wrapping.
    const float wrap = std::max(b.max.x - b.min.x, 1.0f);
    // Measured with the same wrap width as it is drawn with, so a label of several lines is
    // centred by its full height.
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, wrap, text.c_str());
    const float x = centred ? (b.min.x + b.max.x - size.x) * 0.5f : b.min.x + pixels * 0.3f;
    const float y = (b.min.y + b.max.y - size.y) * 0.5f;
    list.AddText(font, pixels, ImVec2(x, y), packedColor(color), text.c_str(), nullptr, wrap);
}

/// Where a widget's parent sits: its rectangle in canvas units (y up), and how canvas units
/// map to window pixels, scale included.
struct WidgetLayer::Space {
    RectTransform::Rect rect;
    Vec2 scale{1};    ///< canvas units to window pixels, the widgets' own scales included
    Vec2 offset{0};   ///< window position of canvas point (0, 0), before the flip below
    float windowHeight = 0;
    // Scales and shifts with y up, then flips: with scale 2, no offset and a window 600 high, (10,
    // 20) becomes (20, 560).
    Vec2 toWindow(Vec2 p) const {
        const Vec2 w = p * scale + offset;
        return {w.x, windowHeight - w.y};
    }
};

// Rebuilds every box from the active canvases. Until the next call, drawing and input work from
// these boxes, so a widget that moves is drawn and hit at its old place until then. Pointers from
// hit() and boxOf() lead into the list and do not outlast a new layout.
void WidgetLayer::layout(World& world, Vec2 screen, Vec2 window) {
    boxes_.clear();
    window_ = window;
    std::vector<Canvas*> canvases;
    world.visitLoaded([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<Canvas>()) canvases.push_back(c);
    });
    // A higher sortOrder comes later and so lies on top; the stable sort leaves canvases of equal
    // order as they were visited.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) {
        Space space;
        const auto* own = canvas->object().getComponent<RectTransform>();
        const Vec2 size = own && own->width > 0 && own->height > 0 ? Vec2(own->width, own->height) : screen;
        space.rect = {Vec2(0), size};
        // A canvas of 1920 by 1080 in a window of 960 by 540 gets a scale of 0.5 each way. The
        // lower bound of 1 avoids dividing by zero when the screen size is empty.
        space.scale = window / glm::max(size, Vec2(1));
        space.windowHeight = window.y;
        walk(canvas->object(), space, true);
    }
}

// Adds a widget's box before those of its children, so children are drawn over their parent and
// are hit first. An object without a RectTransform passes its parent's space on unchanged and gets
// the same box as its parent. An inactive object drops out with everything under it.
void WidgetLayer::walk(Object& o, const Space& parent, bool root) {
    if (!o.activeInHierarchy()) return;
    if (!root && o.getComponent<Canvas>()) return;  // laid out as a canvas of its own
    Space space = parent;
    if (!root) {
        if (const auto* rt = o.getComponent<RectTransform>()) {
            space.rect = rt->rectIn(parent.rect);
            // The widget's own scale works about its pivot, on it and everything under it.
            const Vec2 pivot = space.rect.min + space.rect.size * rt->pivot;
            const Vec2 own(o.transform().localScale());
            // Chosen so that the pivot stays put: with a pivot at 100, a parent scale of 1 and an
            // own scale of 2, the offset is -100. The pivot maps to 100 * 2 - 100 = 100 again,
            // while a point at 80 moves out to 60.
            space.offset = parent.offset + pivot * (Vec2(1) - own) * parent.scale;
            space.scale = parent.scale * own;
        }
    }
    const Vec2 a = space.toWindow(space.rect.min), b = space.toWindow(space.rect.max());
    // The flip to y down, or a negative scale, swaps corners, so min and max are sorted out again
    // here.
    boxes_.push_back(WidgetBox{Handle<Object>(&o), glm::min(a, b), glm::max(a, b), std::abs(space.scale.y)});
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) walk(t.child(i).object(), space, false);
}

// Takes in buttons that are covered or not interactable, unlike reachableButtons(). Empty boxes
// are left out.
std::vector<WidgetBox> WidgetLayer::buttonBoxes() const {
    std::vector<WidgetBox> out;
    for (const WidgetBox& b : boxes_) {
        const Object* o = b.object.get();
        if (o && o->activeInHierarchy() && o->getComponent<Button>() && b.max.x > b.min.x && b.max.y > b.min.y) out.push_back(b);
    }
    return out;
}

const WidgetBox* WidgetLayer::boxOf(const Object& object) const {
    for (const WidgetBox& b : boxes_)
        if (b.object.get() == &object) return &b;
    return nullptr;
}

// Draws box by box, back to front. For each one a single branch chooses the body, in this order: a
// texture from the caller, the book's picture, a wheel, a round pad or knob, a turned rectangle,
// an upright one. Marks for controls, text and button states follow on top, so a later step may
// cover an earlier one.
void WidgetLayer::draw(ImDrawList& list, const std::function<std::uint32_t(std::string_view)>& texture,
                       const SpriteBook* sprites) const {
    for (const WidgetBox& b : boxes_) {
        Object* o = b.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const float rounding = 6 * b.pixelsPerUnit;
        const auto* image = o->getComponent<Image>();
        const float turn = o->transform().localEulerAngles().z;  // a widget turned about its centre (a wheel)
        const auto* wheel = o->getComponent<SteeringWheel>();
        const SpriteLook* look = image && sprites ? sprites->find(image->sprite) : nullptr;
        const std::uint32_t picture = image && texture ? texture(image->sprite) : 0;
        if (picture && turn != 0) {
            const auto q = turnedCorners(b, turn);  // textures cameras draw into: rows run bottom to top
            // The v coordinate runs from 1 at the top corners to 0 at the bottom ones, which puts
            // a bottom-to-top texture upright.
            list.AddImageQuad(textureId(picture), q[0], q[1], q[2], q[3], ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0),
                              ImVec2(0, 0), packed(image->color));
        } else if (picture) {
            // Textures cameras draw into: their rows run bottom to top.
            list.AddImageRounded(textureId(picture), im(b.min), im(b.max), ImVec2(0, 1), ImVec2(1, 0), packed(image->color), rounding);
        } else if (look && look->picture) {
            list.AddImageRounded(textureId(look->picture), im(b.min), im(b.max), ImVec2(0, 0), ImVec2(1, 1), packed(image->color), rounding);
        } else if (wheel) {
            // The transform's angle runs counter-clockwise and drawWheel() takes a clockwise one,
            // hence the minus.
            drawWheel(list, b, -turn, image ? image->color : Vec4(1), wheel->pressed);
        } else if (image && round(*o) && !(look && look->icon)) {
            const float radius = std::min(b.max.x - b.min.x, b.max.y - b.min.y) * 0.5f;
            list.AddCircleFilled(im(b.center()), radius, packed(imageColor(*image)), 48);
            list.AddCircle(im(b.center()), radius - 1.5f, packed(Vec4(1, 1, 1, 0.5f * image->color.w)), 48, 3);
        } else if (image && image->fillAmount() > 0 && turn != 0 && !look) {
            const auto q = turnedCorners(b, turn);
            list.AddQuadFilled(q[0], q[1], q[2], q[3], packed(imageColor(*image)));
        } else if (image && image->fillAmount() > 0) {
            // The fill cuts the rectangle from the right: an amount of 0.25 on a box 200 wide
            // draws its first 50 pixels.
            const Vec2 end(b.min.x + (b.max.x - b.min.x) * image->fillAmount(), b.max.y);
            // A sprite with an icon but no plate gets no background; the colour made from its name
            // is for sprites the book does not know.
            if (look && look->hasPlate) {
                // The game's plate: its colour with a darker rim.
                const Vec4 plate = look->plate * image->color;
                list.AddRectFilled(im(b.min), im(end), packed(plate), rounding);
                const float rim = std::max(1.0f, 2.5f * b.pixelsPerUnit);
                list.AddRect(im(b.min), im(end), packed(Vec4(Vec3(plate) * 0.62f, plate.w)), rounding, 0, rim);
            } else if (!look) {
                list.AddRectFilled(im(b.min), im(end), packed(imageColor(*image)), image->sprite.empty() ? 0 : rounding);
            }
            if (look && look->icon) {
                const WidgetBox at = iconBox(b, *look, hasLabel(*o));
                // The icon takes the image's alpha but not its tint, so it fades with the widget
                // and keeps its own colours.
                list.AddImage(textureId(look->icon), im(at.min), im(at.max), ImVec2(0, 0), ImVec2(1, 1),
                              packed(Vec4(1, 1, 1, image->color.w)));
            }
        }
        if (const auto* hold = o->getComponent<HoldButton>(); hold && hold->pressed)
            list.AddRectFilled(im(b.min), im(b.max), packed(Vec4(0, 0, 0, 0.35f)), rounding);
        const auto* button = o->getComponent<Button>();
        // A button without an image would otherwise be invisible, so it gets a light plate.
        if (button && !o->getComponent<Image>())
            list.AddRectFilled(im(b.min), im(b.max), packed(Vec4(0.85f, 0.85f, 0.88f, 1)), rounding);
        if (const auto* slider = o->getComponent<Slider>()) {
            const float span = slider->maxValue() - slider->minValue();
            // A slider whose limits are equal shows its knob at the left end instead of dividing
            // by zero.
            const float f = span != 0 ? std::clamp((slider->value() - slider->minValue()) / span, 0.0f, 1.0f) : 0;
            const float mid = (b.min.y + b.max.y) * 0.5f, h = std::max((b.max.y - b.min.y) * 0.2f, 2.0f);
            const float x = b.min.x + (b.max.x - b.min.x) * f;
            list.AddRectFilled(ImVec2(b.min.x, mid - h), ImVec2(b.max.x, mid + h), packed(Vec4(0.2f, 0.2f, 0.22f, 0.9f)), h);
            list.AddRectFilled(ImVec2(b.min.x, mid - h), ImVec2(x, mid + h), packed(Vec4(0.95f, 0.75f, 0.2f, 1)), h);
            list.AddCircleFilled(ImVec2(x, mid), h * 2.2f, packed(Vec4(1, 1, 1, 1)));
        }
        if (const auto* field = o->getComponent<InputField>()) {
            const bool here = editing_.get() == field;
            // The field being edited shows the draft with a bar as its caret; the field's own text
            // does not change until confirm().
            const std::string shown = here ? draft_ + "|" : field->text();
            const auto* label = o->getComponentInChildren<Text>();
            // A label found in the field sets the text size; without one the text takes 45 percent
            // of the box's height.
            const float pixels = (label ? static_cast<float>(label->fontSize) * b.pixelsPerUnit : (b.max.y - b.min.y) * 0.45f);
            drawLabel(list, b, shown, pixels, Vec4(0.1f, 0.1f, 0.1f, 1), false);
            if (here) list.AddRect(im(b.min), im(b.max), packed(Vec4(0.95f, 0.75f, 0.2f, 1)), 0, 0, 3);
        }
        if (o->getComponent<Dropdown>()) {
            const float s = (b.max.y - b.min.y) * 0.18f;
            const ImVec2 c(b.max.x - 3 * s, (b.min.y + b.max.y) * 0.5f);
            list.AddTriangleFilled(ImVec2(c.x - s, c.y - s * 0.5f), ImVec2(c.x + s, c.y - s * 0.5f), ImVec2(c.x, c.y + s * 0.7f),
                                   packed(Vec4(0.15f, 0.15f, 0.15f, 1)));
        }
        if (const auto* text = o->getComponent<Text>()) {
            // A label inside an input field is its placeholder, shown in grey until there is text.
            const Transform* up = o->transform().parent();
            const InputField* field = up ? up->object().getComponent<InputField>() : nullptr;
            float pixels = static_cast<float>(text->fontSize) * b.pixelsPerUnit;
            // A label on an image with an icon, or filling one (no rectangle of its own), makes
            // room for the icon; a badge placed on its own keeps its place.
            const SpriteLook* icon = iconLook(*o, sprites);
            if (!icon && up && !o->getComponent<RectTransform>()) icon = iconLook(up->object(), sprites);
            // A text on the image's own object uses its own box, and a child label uses its
            // parent's. If the parent has no box, the label falls back to its own.
            const WidgetBox* owner = icon && !o->getComponent<Image>() && up ? boxOf(up->object()) : &b;
            const WidgetBox labelBox = icon && owner ? labelBoxBesideIcon(*owner, *icon, pixels) : b;
            // Text that is not directly under an input field is drawn as a plain centred label.
            if (!field) drawLabel(list, labelBox, text->text, pixels, text->color, true);
            else if (field->text().empty() && editing_.get() != field)
                drawLabel(list, b, text->text, pixels, Vec4(0.5f, 0.5f, 0.5f, 1), false);
        }
        if (button && !button->interactable) list.AddRectFilled(im(b.min), im(b.max), packed(Vec4(0, 0, 0, 0.4f)), rounding);
        if (button && button->interactable) {
            // Held down: darker; under the pointer: lighter; focused: a ring round it.
            const bool held = pressed_.get() == button;
            // A held button tests its own centre instead of the pointer, so it stays dark while
            // the pointer slides off it. For the others the search is made just when the pointer
            // is inside their box, and it rules out a button with something else on top at that
            // point.
            const WidgetBox* top = held || b.contains(hover_) ? hit(held ? b.center() : hover_) : nullptr;
            const bool over = top && top->object.get() && controlOf<Button>(*top->object.get()) == button;
            if (held && over) list.AddRectFilled(im(b.min), im(b.max), packed(Vec4(0, 0, 0, 0.3f)), rounding);
            else if (over) list.AddRectFilled(im(b.min), im(b.max), packed(Vec4(1, 1, 1, 0.25f)), rounding);
            if (focus_.get() == button && &button->object() == o) {
                const float ring = std::max(3.0f, 4 * b.pixelsPerUnit);
                list.AddRect(ImVec2(b.min.x - ring, b.min.y - ring), ImVec2(b.max.x + ring, b.max.y + ring),
                             packed(Vec4(1, 0.8f, 0.1f, 1)), rounding + ring, 0, ring);
            }
        }
    }
    // Drawn after all the boxes, so the open list lies over every widget; pointerDown() likewise
    // offers the press to the list first.
    if (const Dropdown* drop = open_.get()) {
        const auto options = optionBoxes();
        for (std::size_t i = 0; i < options.size(); ++i) {
            const WidgetBox& b = options[i];
            const bool chosen = static_cast<std::int32_t>(i) == drop->value();
            list.AddRectFilled(im(b.min), im(b.max), packed(chosen ? Vec4(0.95f, 0.8f, 0.35f, 1) : Vec4(0.96f, 0.96f, 0.96f, 1)));
            list.AddRect(im(b.min), im(b.max), packed(Vec4(0.3f, 0.3f, 0.3f, 1)));
            drawLabel(list, b, drop->options()[i], (b.max.y - b.min.y) * 0.45f, Vec4(0.1f, 0.1f, 0.1f, 1), true);
        }
    }
}

// Rows hang below the dropdown, each as high as it is: for a box from y = 100 to 140, option 2
// spans 220 to 260. Row i stands for option i both when drawn and when pressed. The result is
// empty when no list is open or its dropdown has no box.
std::vector<WidgetBox> WidgetLayer::optionBoxes() const {
    std::vector<WidgetBox> out;
    const Dropdown* drop = open_.get();
    const WidgetBox* at = drop ? boxOf(drop->object()) : nullptr;
    if (!at) return out;
    const float h = at->max.y - at->min.y;
    for (std::size_t i = 0; i < drop->options().size(); ++i) {
        const float top = at->max.y + h * static_cast<float>(i);
        out.push_back(WidgetBox{at->object, Vec2(at->min.x, top), Vec2(at->max.x, top + h), at->pixelsPerUnit});
    }
    return out;
}

// Searches from the top down and passes over labels and bare containers, so the result is the
// uppermost widget that takes the pointer. It may be a child of a control, which is why callers go
// on to controlOf().
const WidgetBox* WidgetLayer::hit(Vec2 at) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        const Object* o = it->object.get();
        if (o && o->activeInHierarchy() && it->contains(at) && takesPointer(*o)) return &*it;
    }
    return nullptr;
}

// A button counts as reachable when a press at its centre would arrive at it or at something
// inside it. That keeps focus and key presses away from buttons behind a panel.
std::vector<Button*> WidgetLayer::reachableButtons() const {
    struct Placed {
        Button* button;
        Vec2 center;
    };
    std::vector<Placed> found;
    for (const WidgetBox& b : boxes_) {
        Object* o = b.object.get();
        Button* button = o ? o->getComponent<Button>() : nullptr;
        if (!button || !usable(*button) || !button->interactable || b.max.x <= b.min.x || b.max.y <= b.min.y) continue;
        const WidgetBox* top = hit(b.center());
        Object* over = top ? top->object.get() : nullptr;
        if (over && controlOf<Button>(*over) == button) found.push_back({button, b.center()});
    }
    // Reading order: rows from the top (a row is as tall as a small button), left to right.
    std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
        // Fixed bands of 24 pixels keep the order consistent for the sort, which a test for
        // "nearly the same height" would not. Centres at y = 30 and 40 share row 1 and are then
        // ordered by x.
        const int rowA = static_cast<int>(a.center.y / 24), rowB = static_cast<int>(b.center.y / 24);
        return rowA != rowB ? rowA < rowB : a.center.x < b.center.x;
    });
    std::vector<Button*> out;
    for (const Placed& p : found) out.push_back(p.button);
    return out;
}

// A focused button that is covered or disabled is not reported, but focus_ keeps it, so it is
// focused again once it can be reached.
Button* WidgetLayer::focused() const {
    Button* button = focus_.get();
    if (!button) return nullptr;
    const auto reachable = reachableButtons();
    return std::find(reachable.begin(), reachable.end(), button) != reachable.end() ? button : nullptr;
}

void WidgetLayer::moveFocus(int step) {
    const auto reachable = reachableButtons();
    if (reachable.empty()) {
        focus_ = nullptr;
        return;
    }
    const auto at = std::find(reachable.begin(), reachable.end(), focus_.get());
    const int n = static_cast<int>(reachable.size());
    int next = 0;
    // With no reachable button focused, a step forward starts at the first and a step back at the
    // last. Otherwise the index wraps; the second modulo is needed because a remainder can be
    // negative in C++: from 0 by -1 among 5 gives (-1 + 5) % 5 = 4.
    if (at == reachable.end()) next = step > 0 ? 0 : n - 1;
    else next = ((static_cast<int>(at - reachable.begin()) + step) % n + n) % n;
    focus_ = reachable[static_cast<std::size_t>(next)];
}

// The focused button wins. Failing that, the widget at the window's centre is taken as the panel,
// and its button is clicked if exactly one reachable button lies on it or below it in the
// hierarchy. With two or more the choice is unclear and nothing is pressed.
bool WidgetLayer::pressDefault() {
    Button* button = focused();
    if (!button) {
        // The panel in the middle of the screen, when one is up: its only button is the default.
        const WidgetBox* middle = hit(window_ * 0.5f);
        const Object* panel = middle ? middle->object.get() : nullptr;
        std::vector<Button*> onPanel;
        for (Button* b : reachableButtons())
            for (const Object* at = &b->object(); panel && at; at = at->transform().parent() ? &at->transform().parent()->object() : nullptr)
                if (at == panel) {
                    onPanel.push_back(b);
                    break;
                }
        if (onPanel.size() == 1) button = onPanel[0];
    }
    if (!button) return false;
    button->click();
    return true;
}

// Names are the outer loop, so a "Close" button anywhere is preferred to a "Back" one; among
// buttons of the same name the first in reading order is clicked. The start of the name is
// compared, so "CloseShop" matches too.
bool WidgetLayer::pressBack() {
    const auto reachable = reachableButtons();
    for (std::string_view name : kBackNames)
        for (Button* button : reachable)
            if (button->object().name().starts_with(name)) {
                button->click();
                return true;
            }
    return false;
}

// An open list gets the press first: a hit on a row sets the value and ends there, while a press
// elsewhere closes the list and goes on as an ordinary one. Then the topmost widget's control
// decides what begins: a button press, a slider drag, a text edit or an open list.
void WidgetLayer::pointerDown(Vec2 at) {
    if (Dropdown* drop = open_.get()) {
        // Worked out before open_ is cleared, because optionBoxes() reads it.
        const auto options = optionBoxes();
        open_ = nullptr;
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].contains(at)) {
                if (usable(*drop)) drop->setValue(static_cast<std::int32_t>(i));
                return;
            }
    }
    const WidgetBox* box = hit(at);
    Object* target = box ? box->object.get() : nullptr;
    InputField* field = target ? controlOf<InputField>(*target) : nullptr;
    // Comes before the return for an empty target, so pressing the bare background also finishes
    // an edit. Pressing the field being edited keeps its draft.
    if (editing() && editing_.get() != field) confirm();
    hover_ = at;
    if (!target) return;
    if (EventSystem* events = EventSystem::current(target->world())) events->setSelected(target);
    if (Button* button = controlOf<Button>(*target)) {
        pressed_ = button;
    } else if (Slider* slider = controlOf<Slider>(*target)) {
        dragging_ = slider;
        // The slider jumps to the pointer at once, without waiting for a move.
        dragSlider(*slider, at);
    } else if (field && field != editing_.get() && usable(*field) && field->interactable) {
        editing_ = field;
        draft_ = field->text();
    } else if (Dropdown* drop = controlOf<Dropdown>(*target); drop && usable(*drop)) {
        open_ = drop;
    }
}

void WidgetLayer::pointerMoved(Vec2 at) {
    hover_ = at;
    if (Slider* slider = dragging_.get()) dragSlider(*slider, at);
}

// A click needs the release to land on the button that was pressed, or on something inside it;
// sliding off and letting go does nothing. The press is cleared before click() runs, so whatever
// the click sets off finds no button held.
void WidgetLayer::pointerUp(Vec2 at) {
    dragging_ = nullptr;
    Button* button = pressed_.get();
    pressed_ = nullptr;
    if (!button) return;
    const WidgetBox* box = hit(at);
    Object* over = box ? box->object.get() : nullptr;
    if (over && controlOf<Button>(*over) == button) button->click();
}

void WidgetLayer::dragSlider(Slider& slider, Vec2 at) const {
    const WidgetBox* box = boxOf(slider.object());
    if (!box || !usable(slider) || box->max.x <= box->min.x) return;
    // Clamped, so dragging past an end holds the limit. In a box from x = 100 to 300, a pointer at
    // 150 gives 0.25, which is 2.5 on a slider from 0 to 10.
    const float f = std::clamp((at.x - box->min.x) / (box->max.x - box->min.x), 0.0f, 1.0f);
    slider.setValue(slider.minValue() + f * (slider.maxValue() - slider.minValue()));
}

void WidgetLayer::type(std::string_view utf8) {
    if (editing()) draft_ += utf8;
}

void WidgetLayer::backspace() {
    if (!editing() || draft_.empty()) return;
    // Steps back over continuation bytes to the one that begins the character: for a two-byte "é"
    // (C3 A9) it moves from A9 to C3 and removes both.
    std::size_t cut = draft_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(draft_[cut]) & 0xC0) == 0x80) --cut;  // a whole UTF-8 character
    draft_.erase(cut);
}

void WidgetLayer::confirm() {
    InputField* field = editing_.get();
    // Cleared before the text is handed over, so whatever enterText() sets off sees the edit as
    // finished. If the field is gone by now, the draft is dropped.
    editing_ = nullptr;
    if (field) field->enterText(std::move(draft_));
    // A string that has been moved from may hold anything, so it is emptied for the next edit.
    draft_.clear();
}

// The field keeps the text it had, since typing changed just the draft.
void WidgetLayer::cancel() {
    editing_ = nullptr;
    draft_.clear();
}

}  // namespace haulage
