// Interface icons: white glyphs with a soft shadow on a transparent ground, 128 x 128 RGBA,
// drawn from signed distance shapes (pause, headlights, camera, sky, coin, padlock, timer, the
// four skies' sun, snowflake, rain cloud and moon, the showcase camera's circling arrow, and the
// controls: steering wheel, arrows, joystick pad and knob, jump and aim; and the tutorial's tap).
#include "models.h"

#include <glm/glm.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace modelgen {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
constexpr int kIcon = 128;
constexpr float kPi = 3.14159265358979f;

// Signed distances in icon units (the icon spans -1..1, y up); negative inside.
float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// w is half the band's width: r = 0.6 and w = 0.05 cover radii 0.55 to 0.65.
float ring(vec2 p, vec2 c, float r, float w) { return std::fabs(glm::length(p - c) - r) - w; }
// half is the outer half size, corners included: the box is shrunk by round and grown back by it,
// so rounding leaves the straight edges in place. The first term measures outside the shrunk box;
// the second, at most zero, measures inside it.
float rect(vec2 p, vec2 c, vec2 half, float round = 0) {
  vec2 d = glm::abs(p - c) - half + vec2(round);
  return glm::length(glm::max(d, vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A stroke from a to b with round ends, w being its radius. h is how far along the stroke the
// nearest point lies, clamped to the ends. a and b must differ, as their squared distance is the
// divisor.
float segment(vec2 p, vec2 a, vec2 b, float w) {
  vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - w;
}
// Joining takes the smaller distance; cutting takes the larger of a and b turned inside out. A
// union built in a loop can therefore start from a huge distance such as 1e9, which acts as an
// empty shape.
float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

// A five-pointed star round the middle, one point up: tips at `outer`, notches at `inner`.
float star(vec2 p, float outer, float inner) {
  float a = std::atan2(p.y, p.x) + kPi / 2;
  float k = 2 * kPi / 5;
  // Folds the angle into one 72 degree sector, -36 to 36 degrees about its tip. Adding 100 sectors
  // keeps fmod's input positive. Straight up gives a = 180 degrees, which folds to 36 - 36 = 0, a
  // tip.
  float m = std::fmod(a + 100 * k, k) - k / 2;
  float r = glm::length(p);
  vec2 q(r * std::cos(m), std::fabs(r * std::sin(m)));
  // In the folded sector the outline is a single edge from tip to notch, so one segment distance
  // serves all ten edges.
  vec2 tip(outer, 0), notch(inner * std::cos(k / 2), inner * std::sin(k / 2));
  vec2 e = notch - tip, w = q - tip;
  float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
  // The cross product tells the side of the edge: positive is the side of the star's middle, which
  // makes the distance negative.
  return glm::length(w - e * t) * ((e.x * w.y - e.y * w.x) > 0 ? -1.0f : 1.0f);
}

// A shape gives the glyph's distance and, where it has one, an accent colour region.
struct Shape {
  std::function<float(vec2)> glyph;
  std::function<float(vec2)> accent;  // drawn in `tint` over the glyph, may be empty
  vec3 colour{1, 1, 1};
  vec3 tint{1, 1, 1};
};

Shape pause() {
  return {[](vec2 p) { return unite(rect(p, {-0.3f, 0}, {0.14f, 0.55f}, 0.06f), rect(p, {0.3f, 0}, {0.14f, 0.55f}, 0.06f)); }, {}};
}

Shape lights() {
  return {[](vec2 p) {
            // The rectangle covers x from -1.15 to -0.25 and takes off the disc's left half,
            // leaving a D with its flat side to the left.
            float lamp = cut(circle(p, {-0.25f, 0}, 0.45f), rect(p, {-0.7f, 0}, {0.45f, 0.6f}));
            lamp = unite(lamp, rect(p, {-0.25f, 0}, {0.06f, 0.45f}));
            float beams = 1e9f;
            for (int i = -2; i <= 2; ++i) beams = unite(beams, segment(p, {0.35f, 0.2f * float(i)}, {0.85f, 0.2f * float(i) - 0.1f}, 0.05f));
            return unite(lamp, beams);
          },
          {}};
}

Shape camera() {
  return {[](vec2 p) {
            float body = rect(p, {0, -0.05f}, {0.75f, 0.45f}, 0.12f);
            body = unite(body, rect(p, {-0.25f, 0.45f}, {0.22f, 0.12f}, 0.05f));
            body = cut(body, circle(p, {0.05f, -0.05f}, 0.3f));
            // Put back after the cut: the 0.18 disc inside the 0.3 hole leaves a clear ring 0.12
            // wide. Joined earlier, it would be cut away with the hole.
            return unite(body, circle(p, {0.05f, -0.05f}, 0.18f));
          },
          {}};
}

float cloudAt(vec2 p) {
  return unite(unite(circle(p, {-0.25f, -0.25f}, 0.3f), circle(p, {0.15f, -0.15f}, 0.38f)),
               unite(circle(p, {0.5f, -0.32f}, 0.25f), rect(p, {0.1f, -0.45f}, {0.6f, 0.12f}, 0.1f)));
}

Shape sky() {
  Shape s;
  s.glyph = [](vec2 p) {
    // The same figures as cloudAt, which the accent below uses to cut the sun; change both
    // together or the gap between sun and cloud turns uneven.
    float cloud = unite(unite(circle(p, {-0.25f, -0.25f}, 0.3f), circle(p, {0.15f, -0.15f}, 0.38f)),
                        unite(circle(p, {0.5f, -0.32f}, 0.25f), rect(p, {0.1f, -0.45f}, {0.6f, 0.12f}, 0.1f)));
    return cloud;
  };
  s.accent = [](vec2 p) {
    float sun = circle(p, {-0.3f, 0.3f}, 0.28f);
    for (int i = 0; i < 8; ++i) {
      float a = 2 * kPi * float(i) / 8.0f;
      vec2 d(std::cos(a), std::sin(a));
      sun = unite(sun, segment(p, vec2(-0.3f, 0.3f) + d * 0.38f, vec2(-0.3f, 0.3f) + d * 0.52f, 0.045f));
    }
    return cut(sun, cloudAt(p) - 0.06f);  // the cloud in front, with a gap round it
  };
  s.tint = {1.0f, 0.82f, 0.2f};
  return s;
}

Shape coin() {
  Shape s;
  s.glyph = [](vec2 p) { return circle(p, {0, 0}, 0.78f); };
  s.accent = [](vec2 p) {
    float d = ring(p, {0, 0}, 0.6f, 0.05f);
    return unite(d, star(p, 0.38f, 0.16f));  // embossed in the middle
  };
  s.colour = {0.98f, 0.78f, 0.18f};
  s.tint = {0.80f, 0.52f, 0.05f};
  return s;
}

Shape padlock() {
  return {[](vec2 p) {
            float body = rect(p, {0, -0.3f}, {0.55f, 0.42f}, 0.1f);
            float shackle = cut(ring(p, {0, 0.2f}, 0.36f, 0.1f), rect(p, {0, -0.1f}, {0.6f, 0.3f}));
            // The cut above leaves just the arch over y = 0.2. The legs carry it down to -0.1,
            // past the body's top edge at 0.12, so no gap shows.
            shackle = unite(shackle, unite(rect(p, {-0.36f, 0.05f}, {0.1f, 0.15f}), rect(p, {0.36f, 0.05f}, {0.1f, 0.15f})));
            float hole = unite(circle(p, {0, -0.22f}, 0.1f), rect(p, {0, -0.38f}, {0.04f, 0.14f}));
            return unite(cut(body, hole), shackle);
          },
          {}};
}

Shape timer() {
  Shape s;
  s.glyph = [](vec2 p) {
    float face = ring(p, {0, -0.08f}, 0.62f, 0.09f);
    face = unite(face, rect(p, {0, 0.68f}, {0.12f, 0.08f}, 0.02f));
    face = unite(face, rect(p, {0, 0.6f}, {0.05f, 0.08f}));
    face = unite(face, segment(p, {0.45f, 0.45f}, {0.58f, 0.58f}, 0.06f));
    return unite(face, circle(p, {0, -0.08f}, 0.07f));
  };
  s.accent = [](vec2 p) { return segment(p, {0, -0.08f}, {0.28f, 0.22f}, 0.055f); };
  s.tint = {1.0f, 0.35f, 0.25f};
  return s;
}

// The four skies' buttons: a sun, a snowflake, a rain cloud and a moon with stars.
Shape sun() {
  Shape s;
  s.glyph = [](vec2 p) {
    float d = circle(p, {0, 0}, 0.36f);
    for (int i = 0; i < 8; ++i) {
      float a = 2 * kPi * float(i) / 8.0f;
      vec2 r(std::cos(a), std::sin(a));
      d = unite(d, segment(p, r * 0.52f, r * 0.78f, 0.07f));
    }
    return d;
  };
  s.colour = {1.0f, 0.84f, 0.25f};
  return s;
}

Shape snow() {
  return {[](vec2 p) {
            float d = circle(p, {0, 0}, 0.1f);
            for (int i = 0; i < 6; ++i) {
              float a = 2 * kPi * float(i) / 6.0f + kPi / 2;
              // n is r turned a quarter, so r + n and r - n lean 45 degrees outward to either side
              // of the arm.
              vec2 r(std::cos(a), std::sin(a)), n(-r.y, r.x);
              d = unite(d, segment(p, {0, 0}, r * 0.8f, 0.065f));
              for (float t : {0.45f, 0.65f}) {
                vec2 at = r * t;
                d = unite(d, segment(p, at, at + (r + n) * 0.16f, 0.05f));
                d = unite(d, segment(p, at, at + (r - n) * 0.16f, 0.05f));
              }
            }
            return d;
          },
          {}};
}

Shape rain() {
  Shape s;
  // Lowering the sample by 0.45 raises the cloud by 0.45; its underside moves from -0.57 to -0.12,
  // just above the drops.
  s.glyph = [](vec2 p) { return cloudAt(p + vec2(0, -0.45f)); };
  s.accent = [](vec2 p) {
    float d = 1e9f;
    for (int i = -1; i <= 1; ++i) {
      vec2 top(0.35f * float(i) + 0.1f, -0.2f);
      d = unite(d, segment(p, top, top + vec2(-0.14f, -0.45f), 0.055f));
    }
    return d;
  };
  s.tint = {0.45f, 0.75f, 1.0f};
  return s;
}

Shape night() {
  Shape s;
  s.glyph = [](vec2 p) { return cut(circle(p, {-0.1f, 0}, 0.62f), circle(p, {0.2f, 0.2f}, 0.5f)); };
  // The stars are accent, not glyph, so they cast no shadow; the tint equals the moon's colour to
  // match.
  s.accent = [](vec2 p) {
    float d = 1e9f;
    for (vec2 c : {vec2(0.55f, 0.55f), vec2(0.72f, -0.05f), vec2(0.3f, -0.55f)}) {
      d = unite(d, segment(p, c - vec2(0.11f, 0), c + vec2(0.11f, 0), 0.03f));
      d = unite(d, segment(p, c - vec2(0, 0.11f), c + vec2(0, 0.11f), 0.03f));
    }
    return d;
  };
  s.colour = {1.0f, 0.93f, 0.7f};
  s.tint = {1.0f, 0.93f, 0.7f};
  return s;
}

// The showcase camera's button: a circling arrow round a star.
Shape showcase() {
  Shape s;
  s.glyph = [](vec2 p) {
    // The square from 0.15 to 0.75 on both axes opens the ring at the upper right, where the
    // arrowhead goes.
    float d = cut(ring(p, {0, 0}, 0.62f, 0.07f), rect(p, {0.45f, 0.45f}, {0.3f, 0.3f}));
    vec2 tip(0.62f, 0.32f);
    d = unite(d, unite(segment(p, tip, tip + vec2(-0.2f, 0.05f), 0.06f), segment(p, tip, tip + vec2(0.08f, -0.2f), 0.06f)));
    return d;
  };
  s.accent = [](vec2 p) { return star(p, 0.36f, 0.15f); };
  s.tint = {1.0f, 0.82f, 0.2f};
  return s;
}

// The driving and walking controls: the steering wheel, the left and right arrows, the
// on-foot joystick's pad and knob, jump and aim.
Shape steering() {
  return {[](vec2 p) {
            float d = ring(p, {0, 0}, 0.66f, 0.11f);
            d = unite(d, circle(p, {0, 0}, 0.17f));
            d = unite(d, segment(p, {0, 0}, {-0.62f, 0.08f}, 0.08f));
            d = unite(d, segment(p, {0, 0}, {0.62f, 0.08f}, 0.08f));
            return unite(d, segment(p, {0, 0}, {0, -0.62f}, 0.08f));
          },
          {}};
}

Shape arrows() {
  return {[](vec2 p) {
            float d = 1e9f;
            for (float side : {-1.f, 1.f}) {
              vec2 tip(side * 0.82f, 0), back(side * 0.3f, 0);
              d = unite(d, segment(p, tip, back + vec2(0, 0.42f), 0.09f));
              d = unite(d, segment(p, tip, back - vec2(0, 0.42f), 0.09f));
            }
            return d;
          },
          {}};
}

Shape joystickPad() {
  Shape s;
  s.glyph = [](vec2 p) {
    float d = ring(p, {0, 0}, 0.82f, 0.05f);
    for (int i = 0; i < 4; ++i) {
      float a = kPi / 2 * float(i);
      vec2 r(std::cos(a), std::sin(a)), n(-r.y, r.x);
      // Each mark is a chevron pointing outward: its tip at 0.7 plus the stroke's radius 0.04 ends
      // at 0.74, short of the ring's inner edge at 0.77.
      d = unite(d, segment(p, r * 0.7f, r * 0.58f + n * 0.1f, 0.04f));
      d = unite(d, segment(p, r * 0.7f, r * 0.58f - n * 0.1f, 0.04f));
    }
    return d;
  };
  return s;
}

Shape joystickKnob() {
  Shape s;
  s.glyph = [](vec2 p) { return circle(p, {0, 0}, 0.8f); };
  s.accent = [](vec2 p) { return ring(p, {0, 0}, 0.55f, 0.05f); };
  s.colour = {0.93f, 0.95f, 0.98f};
  s.tint = {0.7f, 0.76f, 0.84f};
  return s;
}

Shape jump() {
  return {[](vec2 p) {
            float d = segment(p, {0, -0.6f}, {0, 0.35f}, 0.11f);
            d = unite(d, segment(p, {0, 0.62f}, {-0.45f, 0.15f}, 0.11f));
            d = unite(d, segment(p, {0, 0.62f}, {0.45f, 0.15f}, 0.11f));
            return unite(d, rect(p, {0, -0.72f}, {0.5f, 0.05f}, 0.03f));
          },
          {}};
}

Shape aim() {
  return {[](vec2 p) {
            float d = ring(p, {0, 0}, 0.5f, 0.06f);
            d = unite(d, circle(p, {0, 0}, 0.08f));
            for (int i = 0; i < 4; ++i) {
              float a = kPi / 2 * float(i);
              vec2 r(std::cos(a), std::sin(a));
              d = unite(d, segment(p, r * 0.3f, r * 0.82f, 0.05f));
            }
            return d;
          },
          {}};
}

// A tap: a fingertip's dot in two ripples, for the tutorial's pointer.
Shape tap() {
  Shape s;
  s.glyph = [](vec2 p) { return unite(circle(p, {0, 0}, 0.26f), ring(p, {0, 0}, 0.5f, 0.06f)); };
  // This ripple lies outside the glyph; write still paints it, in the paler tint and without a
  // shadow.
  s.accent = [](vec2 p) { return ring(p, {0, 0}, 0.76f, 0.05f); };
  s.colour = {1.0f, 0.86f, 0.3f};
  s.tint = {1.0f, 0.93f, 0.6f};
  return s;
}

// Rasterises one shape and returns the PNG's path. Each pixel averages 16 samples, and each sample
// is plainly in or out of the glyph, so its smooth edges come from the averaging alone.
std::string write(const std::string& assets, const std::string& name, const Shape& s) {
  std::vector<unsigned char> px(size_t(kIcon) * kIcon * 4);
  const int ss = 4;  // samples per axis
  for (int y = 0; y < kIcon; ++y)
    for (int x = 0; x < kIcon; ++x) {
      vec4 acc(0);
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // Samples sit in the middle of their sub-cells, and y is flipped because rows run
          // downward: the first sample is at x = -0.998, y = 0.998.
          vec2 p((float(x) + (float(sx) + 0.5f) / ss) / kIcon * 2 - 1, 1 - (float(y) + (float(sy) + 0.5f) / ss) / kIcon * 2);
          // Widens the view to -1.1..1.1, which leaves a margin: a shape reaching 1 ends at 0.91
          // of the half width.
          p *= 1.1f;
          float g = s.glyph(p);
          // Looking up the glyph to the left and above places its shadow to the right and below.
          float shadow = s.glyph(p + vec2(-0.05f, 0.06f));
          vec4 c(0);
          // Shadow opacity rises from 0 at distance 0.04 to 0.45 at -0.02, so it fades out just
          // past the shifted outline; at 0.01 it is halfway, 0.225.
          if (shadow < 0.04f) c = vec4(0.05f, 0.07f, 0.1f, 0.45f * std::clamp((0.04f - shadow) / 0.06f, 0.0f, 1.0f));
          if (g < 0) {
            vec3 col = s.colour;
            if (s.accent && s.accent(p) < 0) col = s.tint;
            c = vec4(col, 1);
          } else if (s.accent && s.accent(p) < 0) {
            c = vec4(s.tint, 1);
          }
          // Colours are weighted by alpha, so clear samples, stored as black, don't darken the
          // edges.
          acc += vec4(vec3(c) * c.a, c.a);
        }
      acc /= float(ss * ss);
      // Back to straight alpha, as PNG stores it: with 8 of 16 samples opaque white and the rest
      // clear, colour and alpha both average 0.5, giving white at alpha 128. Fully clear pixels
      // skip the division by zero.
      vec3 rgb = acc.a > 0 ? vec3(acc) / acc.a : vec3(0);
      for (int k = 0; k < 3; ++k) px[(size_t(y) * kIcon + x) * 4 + k] = (unsigned char)(std::clamp(rgb[k], 0.0f, 1.0f) * 255 + 0.5f);
      px[(size_t(y) * kIcon + x) * 4 + 3] = (unsigned char)(std::clamp(acc.a, 0.0f, 1.0f) * 255 + 0.5f);
    }
  std::string dir = assets + "/textures/icons";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/" + name + ".png";
  if (!stbi_write_png(path.c_str(), kIcon, kIcon, 4, px.data(), kIcon * 4)) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace

// Writes the icons in list order and returns their paths in that order. A failed write throws and
// leaves the earlier files on disk. A new icon needs its Shape function and an entry here, whose
// name becomes the file name.
std::vector<std::string> buildIcons(const std::string& assets) {
  return {write(assets, "pause", pause()),   write(assets, "lights", lights()), write(assets, "camera", camera()),
          write(assets, "sky", sky()),       write(assets, "coin", coin()),     write(assets, "padlock", padlock()),
          write(assets, "timer", timer()),   write(assets, "sun", sun()),       write(assets, "snow", snow()),
          write(assets, "rain", rain()),     write(assets, "night", night()),   write(assets, "showcase", showcase()),
          write(assets, "steering", steering()), write(assets, "arrows", arrows()), write(assets, "joystick_pad", joystickPad()),
          write(assets, "joystick_knob", joystickKnob()), write(assets, "jump", jump()), write(assets, "aim", aim()),
          write(assets, "tap", tap())};
}

}  // namespace modelgen
