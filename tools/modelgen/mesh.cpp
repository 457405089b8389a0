/*
 * Builds flat-shaded triangle batches from simple shapes and later removes the faces nobody can
 * see. Each primitive reduces to tri, which fixes the winding, applies the top of the transform
 * stack and appends to the batch of its material. While a primitive is open, its triangles are
 * also collected, and endSolid keeps the closed convex ones as occluders for cullHidden. Culling
 * and snow rework triangles already emitted, so they belong after the geometry they should affect.
 * The detail setting is shared by all meshes and is read as shapes are emitted.
 */
#include "mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180.0f; }
constexpr float kFineBevel = 0.016f;
// Far off, a part thinner than this in two directions is under a pixel: a rod, a sliver.
constexpr float kFarThinnest = 0.06f, kFarNarrowest = 0.12f;
Detail gDetail = Detail::Full;
std::vector<std::string> gGlowing;
bool far() { return gDetail == Detail::Far; }
bool glows(const std::string& mat) { return std::find(gGlowing.begin(), gGlowing.end(), mat) != gGlowing.end(); }
// Halves a segment count, rounding up, but keeps at least 3 so that a ring still encloses an area:
// 12 becomes 6, 7 becomes 4 and 4 becomes 3.
int farSegments(int segments) { return far() ? std::max(3, (segments + 1) / 2) : segments; }
}  // namespace

// Replaces the glowing list as well as the level, so a call without a list clears it. Triangles
// already emitted are not revisited, so set this before running the builders.
void setDetail(Detail d, std::vector<std::string> glowing) {
  gDetail = d;
  gGlowing = std::move(glowing);
}
Detail detail() { return gDetail; }

// Multiplies on the right, so the new matrix acts in the space of the current one. translate,
// rotate and scale change the top entry in place, and their effect lasts until that entry is
// popped.
void Mesh::push(const mat4& m) { stack_.push_back(stack_.back() * m); }
void Mesh::pop() {
  // The bottom identity matrix has to stay, because every emit and every transform call reads
  // stack_.back().
  if (stack_.size() <= 1) throw std::logic_error("Mesh::pop without push");
  stack_.pop_back();
}
void Mesh::translate(vec3 t) { stack_.back() = glm::translate(stack_.back(), t); }
void Mesh::rotate(float degrees, vec3 axis) {
  stack_.back() = glm::rotate(stack_.back(), rad(degrees), glm::normalize(axis));
}
void Mesh::scale(vec3 s) { stack_.back() = glm::scale(stack_.back(), s); }

// Finds the batch by name or appends an empty one. The reference is good only until the next
// append to batches_, which may move the elements.
Batch& Mesh::batch(const std::string& mat) {
  for (auto& b : batches_)
    if (b.material == mat) return b;
  batches_.push_back(Batch{mat, {}, {}});
  return batches_.back();
}

void Mesh::snowOver(const std::string& snow, float minUp, const std::vector<std::string>& materials) {
  std::vector<vec3> positions, normals;
  for (auto& b : batches_) {
    if (std::find(materials.begin(), materials.end(), b.material) == materials.end()) continue;
    std::vector<vec3> keptP, keptN;
    for (size_t i = 0; i + 2 < b.positions.size(); i += 3) {
      // One normal decides for the whole triangle, since tri stores the same one at all three
      // corners. It is the normal after the transform, so "up" is meant in the mesh's own space,
      // not the primitive's.
      const bool up = b.normals[i].y > minUp;
      for (size_t k = 0; k < 3; ++k) {
        (up ? positions : keptP).push_back(b.positions[i + k]);
        (up ? normals : keptN).push_back(b.normals[i + k]);
      }
    }
    b.positions = std::move(keptP);
    b.normals = std::move(keptN);
  }
  // Fetched only after the loop, because adding a batch while iterating over batches_ would
  // invalidate the loop. Doing it last also works when the snow material is itself in the list.
  Batch& white = batch(snow);
  white.positions.insert(white.positions.end(), positions.begin(), positions.end());
  white.normals.insert(white.normals.end(), normals.begin(), normals.end());
  std::erase_if(batches_, [](const Batch& b) { return b.positions.empty(); });
}

// Only the outermost call clears the collection. A tube, for instance, opens a solid, then calls
// cylinderY and lathe, which open their own, and all their triangles count as one shape.
void Mesh::beginSolid() {
  if (solidDepth_++ > 0) return;
  solidTris_.clear();
  solidMats_.clear();
}

void Mesh::endSolid() {
  if (--solidDepth_ > 0) return;
  // Twelve corners are four triangles, the fewest that can close a volume. A part skipped in far
  // detail also ends here, with nothing collected.
  if (solidTris_.size() < 12) return;
  // Only a closed surface (its face areas sum to nothing) that is convex (no corner in front of
  // any face) bounds a solid that the tests below may trust.
  Solid s{{}, vec3(1e30f), vec3(-1e30f), solidMats_};
  vec3 vectorArea{0};
  float totalArea = 0;
  for (size_t i = 0; i < solidTris_.size(); i += 3) {
    const vec3 &a = solidTris_[i], &b = solidTris_[i + 1], &c = solidTris_[i + 2];
    vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    vectorArea += n;
    totalArea += len;
    n /= len;
    // With w = -dot(n, a), dot(n, p) + w is the signed distance of p from the face: positive in
    // front, negative behind.
    vec4 plane(n, -glm::dot(n, a));
    bool known = false;
    // Coplanar triangles share one plane, so the 12 triangles of a plain box leave 6 planes to
    // test against.
    for (const vec4& q : s.planes) known = known || (glm::dot(vec3(q), n) > 0.99999f && std::fabs(q.w - plane.w) < 1e-4f);
    if (!known) s.planes.push_back(plane);
  }
  // Returning here only means the shape hides nothing; its triangles are already in their batches.
  // A lathe swept through less than a full turn typically ends this way, and it also skips the
  // winding check below, which means nothing for an open surface.
  if (glm::length(vectorArea) > 1e-3f * totalArea) return;
  // A closed surface wound the wrong way round encloses a negative volume: every primitive
  // must face out, or the renderer's back-face culling would show its inside.
  float volume = 0;
  // Sums the signed tetrahedra between the origin and each face. This comes before the convexity
  // test so that closed shapes with dents, or a torus, have their winding checked too.
  for (size_t i = 0; i < solidTris_.size(); i += 3)
    volume += glm::dot(solidTris_[i], glm::cross(solidTris_[i + 1], solidTris_[i + 2])) / 6.0f;
  if (volume < 0) throw std::logic_error("a primitive of " + solidMats_.front() + " faces inwards");
  for (const vec3& p : solidTris_) {
    for (const vec4& q : s.planes)
      if (glm::dot(vec3(q), p) + q.w > 1e-3f) return;
    s.lo = glm::min(s.lo, p);
    s.hi = glm::max(s.hi, p);
  }
  solids_.push_back(std::move(s));
}

// Tests triangles against the stored solids, not against the surviving triangles, so neither batch
// order nor earlier removals change the outcome. One see-through material is enough to stop a
// whole solid from hiding anything.
void Mesh::cullHidden(const std::vector<std::string>& seeThrough) {
  std::vector<const Solid*> occluders;
  for (const Solid& s : solids_) {
    bool clear = false;
    for (const auto& m : s.materials) clear = clear || std::find(seeThrough.begin(), seeThrough.end(), m) != seeThrough.end();
    if (!clear) occluders.push_back(&s);
  }
  constexpr float kOn = 1e-3f, kAhead = 2e-3f;
  auto hidden = [&](const vec3* t, vec3 n) {
    if (hasGround_ && n.y < -0.99f && t[0].y < ground_ + kOn && t[1].y < ground_ + kOn && t[2].y < ground_ + kOn) return true;
    vec3 lo = glm::min(t[0], glm::min(t[1], t[2])), hi = glm::max(t[0], glm::max(t[1], t[2]));
    // The probe point sits 2 mm in front of the triangle's centre and must lie at least 0.5 mm
    // behind every plane. A solid's own face puts the probe 2 mm outside, so it never hides
    // itself, while a face pressed against a neighbour puts it 2 mm inside and is dropped.
    vec3 ahead = (t[0] + t[1] + t[2]) / 3.0f + n * kAhead;
    for (const Solid* s : occluders) {
      // Cheap rejection by bounding box before the planes are tried; the triangle must fit within
      // the solid's box, give or take 1 mm.
      if (glm::any(glm::lessThan(lo, s->lo - kOn)) || glm::any(glm::greaterThan(hi, s->hi + kOn))) continue;
      bool inside = true;
      for (const vec4& q : s->planes) {
        vec3 qn(q);
        if (glm::dot(qn, ahead) + q.w > -kAhead * 0.25f || glm::dot(qn, t[0]) + q.w > kOn || glm::dot(qn, t[1]) + q.w > kOn ||
            glm::dot(qn, t[2]) + q.w > kOn) {
          inside = false;
          break;
        }
      }
      if (inside) return true;
    }
    return false;
  };
  for (auto& b : batches_) {
    std::vector<vec3> keptP, keptN;
    for (size_t i = 0; i + 2 < b.positions.size(); i += 3) {
      if (hidden(&b.positions[i], b.normals[i])) continue;
      keptP.insert(keptP.end(), b.positions.begin() + long(i), b.positions.begin() + long(i) + 3);
      keptN.insert(keptN.end(), b.normals.begin() + long(i), b.normals.begin() + long(i) + 3);
    }
    b.positions = std::move(keptP);
    b.normals = std::move(keptN);
  }
  std::erase_if(batches_, [](const Batch& b) { return b.positions.empty(); });
}

// The winding is settled in local space, where outward is given, and the normal is then recomputed
// from the transformed corners, so uneven scaling does not skew it.
void Mesh::tri(const std::string& mat, vec3 a, vec3 b, vec3 c, vec3 outward) {
  vec3 n = glm::cross(b - a, c - a);
  if (glm::length(n) < 1e-9f) return;  // degenerate (a pole of a lathe)
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  const mat4& m = stack_.back();
  vec3 A = vec3(m * vec4(a, 1)), B = vec3(m * vec4(b, 1)), C = vec3(m * vec4(c, 1));
  // A mirroring transform, such as a scale of (-1, 1, 1), has a negative determinant and turns the
  // triangle inside out, so two corners are swapped back.
  if (glm::determinant(glm::mat3(m)) < 0) std::swap(B, C);
  vec3 N = glm::cross(B - A, C - A);
  if (glm::length(N) < 1e-12f) return;
  N = glm::normalize(N);
  // Collected only after both degenerate checks, so endSolid never divides by a zero-length
  // normal.
  if (solidDepth_ > 0) {
    solidTris_.insert(solidTris_.end(), {A, B, C});
    if (std::find(solidMats_.begin(), solidMats_.end(), mat) == solidMats_.end()) solidMats_.push_back(mat);
  }
  Batch& bt = batch(mat);
  for (vec3 p : {A, B, C}) {
    bt.positions.push_back(p);
    bt.normals.push_back(N);
  }
}

// The fan starts at pts[0], so it fills the outline exactly only if every corner can be reached
// from there by a straight line inside it. Convex outlines always qualify.
void Mesh::poly(const std::string& mat, const std::vector<vec3>& pts, vec3 outward) {
  if (pts.size() < 3) return;
  // Newell's normal of the whole polygon decides the winding once for every fan triangle.
  vec3 n{0};
  for (size_t i = 0; i < pts.size(); ++i) {
    const vec3& p = pts[i];
    const vec3& q = pts[(i + 1) % pts.size()];
    n += vec3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
  }
  vec3 dir = glm::dot(n, outward) >= 0 ? n : -n;
  for (size_t i = 1; i + 1 < pts.size(); ++i) tri(mat, pts[0], pts[i], pts[i + 1], dir);
}

void Mesh::face(const std::string& mat, const std::vector<vec3>& pts, vec3 centre) {
  vec3 c{0};
  for (auto& p : pts) c += p;
  c /= float(pts.size());
  poly(mat, pts, c - centre);
}

void Mesh::box(const std::string& mat, vec3 centre, vec3 size, float bevel) {
  if (far()) {
    // Its sides as placed, smallest first.
    const mat4& m = stack_.back();
    // The lengths of the matrix columns are the scales along each local axis, so the test uses the
    // size the box really has in the mesh.
    std::array<float, 3> side{size.x * glm::length(vec3(m[0])), size.y * glm::length(vec3(m[1])), size.z * glm::length(vec3(m[2]))};
    std::sort(side.begin(), side.end());
    // Two sides must be small: a 0.05 x 0.1 x 3 bar is dropped, but a 0.02 x 2 x 2 panel stays.
    // Returning before beginSolid keeps the depth counter balanced.
    if (side[0] < kFarThinnest && side[1] < kFarNarrowest && !glows(mat)) return;
    bevel = 0;
  }
  beginSolid();
  vec3 h = size * 0.5f;
  // Staying under half the shortest side stops opposite chamfers from crossing. A panel 0.02 thick
  // is held to 0.0098, which then falls below kFineBevel and gives a plain box.
  bevel = std::min(bevel, 0.49f * std::min(size.x, std::min(size.y, size.z)));
  // A chamfer narrower than kFineBevel cannot be told from a sharp edge at the distance the
  // game shows a part from, and costs 32 triangles: such a box is built plain.
  if (bevel < kFineBevel) {
    // Corners run round the bottom as (-,-), (+,-), (+,+), (-,+) in x and z, then the same round
    // the top, which is the order hexa expects.
    std::array<vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
      float sx = (i == 1 || i == 2 || i == 5 || i == 6) ? 1.f : -1.f;
      float sz = (i % 4 >= 2) ? 1.f : -1.f;
      float sy = i >= 4 ? 1.f : -1.f;
      c[i] = centre + vec3(sx, sy, sz) * h;
    }
    hexa(mat, c);
    endSolid();
    return;
  }
  // P(s, a): the corner with signs s, pulled in by the bevel on every axis but a.
  auto P = [&](vec3 s, int a) {
    vec3 p;
    for (int k = 0; k < 3; ++k) p[k] = s[k] * (k == a ? h[k] : h[k] - bevel);
    return centre + p;
  };
  const float cyc[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int a = 0; a < 3; ++a) {
    int u = (a + 1) % 3, v = (a + 2) % 3;
    for (float s : {-1.f, 1.f}) {
      std::vector<vec3> f;
      for (auto& q : cyc) {
        vec3 sg;
        sg[a] = s;
        sg[u] = q[0];
        sg[v] = q[1];
        f.push_back(P(sg, a));
      }
      face(mat, f, centre);
    }
    // Edges along axis a.
    for (auto& q : cyc) {
      vec3 lo, hi;
      lo[u] = hi[u] = q[0];
      lo[v] = hi[v] = q[1];
      lo[a] = -1;
      hi[a] = 1;
      // Joins the edge of the face across u to the edge of the face across v. Listing the corners
      // in this order walks round the strip instead of crossing it.
      face(mat, {P(lo, u), P(lo, v), P(hi, v), P(hi, u)}, centre);
    }
  }
  // The three low bits of i choose the signs, and each small triangle joins the nearest corners of
  // the three faces that meet there.
  for (int i = 0; i < 8; ++i) {
    vec3 s((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    face(mat, {P(s, 0), P(s, 1), P(s, 2)}, centre);
  }
  endSolid();
}

// c[i + 4] must be the top corner over c[i], since the side faces pair them by index. The mean of
// the corners must lie inside, because face uses it to tell which way is out.
void Mesh::hexa(const std::string& mat, const std::array<vec3, 8>& c) {
  beginSolid();
  vec3 centre{0};
  for (auto& p : c) centre += p;
  centre /= 8.0f;
  face(mat, {c[0], c[1], c[2], c[3]}, centre);
  face(mat, {c[4], c[5], c[6], c[7]}, centre);
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    face(mat, {c[i], c[j], c[j + 4], c[i + 4]}, centre);
  }
  endSolid();
}

// Works for either winding, as the sign of the area picks the inner side. For a counter-clockwise
// unit square and d = 0.1, corner (0, 0) moves to (0.1, 0.1). Neighbouring points must differ, or
// an edge has no direction.
std::vector<vec2> inset(const std::vector<vec2>& poly, float d) {
  size_t n = poly.size();
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const vec2& p = poly[i];
    const vec2& q = poly[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
  }
  float orient = area > 0 ? 1.f : -1.f;
  // Each edge moved inwards: a point on it and its direction.
  std::vector<vec2> pt(n), dir(n);
  for (size_t i = 0; i < n; ++i) {
    vec2 e = glm::normalize(poly[(i + 1) % n] - poly[i]);
    vec2 inward = orient * vec2(-e.y, e.x);
    pt[i] = poly[i] + inward * d;
    dir[i] = e;
  }
  std::vector<vec2> out(n);
  for (size_t i = 0; i < n; ++i) {
    size_t prev = (i + n - 1) % n;
    // Intersect edge prev and edge i.
    vec2 p = pt[prev], r = dir[prev], q = pt[i], s = dir[i];
    float den = r.x * s.y - r.y * s.x;
    // Neighbouring edges in one line have no single crossing, so the corner simply moves with its
    // own edge.
    if (std::fabs(den) < 1e-6f) {
      out[i] = q;
    } else {
      float t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
      out[i] = p + r * t;
    }
  }
  return out;
}

// Returns steps + 1 points with both ends included, so a full 360 degrees repeats the first point.
// steps must be at least 1.
std::vector<vec2> arc(vec2 centre, float radius, float fromDeg, float toDeg, int steps) {
  std::vector<vec2> out;
  for (int i = 0; i <= steps; ++i) {
    float a = rad(fromDeg + (toDeg - fromDeg) * float(i) / float(steps));
    out.push_back(centre + radius * vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

void Mesh::prismX(const std::string& mat, const std::vector<vec2>& prof, float x0, float x1,
                  float bevel) {
  // Needs x0 < x1, because the end caps are given fixed directions, -X and +X. The bevel is taken
  // out of the length between them, so the overall extent remains x0 to x1.
  beginSolid();
  size_t n = prof.size();
  auto P = [](const vec2& zy, float x) { return vec3(x, zy.y, zy.x); };
  // Each side faces away from the profile's inside, whichever way round the profile runs, so
  // a profile with a dent in it still gets every side facing out.
  float area = 0;
  for (size_t i = 0; i < n; ++i) area += prof[i].x * prof[(i + 1) % n].y - prof[(i + 1) % n].x * prof[i].y;
  float orient = area >= 0 ? 1.f : -1.f;
  if (far()) bevel = 0;
  // The ends are the profile moved in by the bevel, joined to the sides by chamfers.
  std::vector<vec2> in = bevel > 0 ? inset(prof, bevel) : prof;
  float xa = x0 + std::max(bevel, 0.0f), xb = x1 - std::max(bevel, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    vec2 e = prof[j] - prof[i];
    // For a counter-clockwise profile, a bottom edge running towards +z, e = (1, 0), gives (0, -1,
    // 0), which points down and out.
    vec3 out(0, -orient * e.x, orient * e.y);  // (z, y) edge turned to its outer side
    poly(mat, {P(prof[i], xa), P(prof[j], xa), P(prof[j], xb), P(prof[i], xb)}, out);
    if (bevel <= 0) continue;
    poly(mat, {P(in[i], x0), P(in[j], x0), P(prof[j], xa), P(prof[i], xa)}, out + vec3(-glm::length(out), 0, 0));
    poly(mat, {P(in[i], x1), P(in[j], x1), P(prof[j], xb), P(prof[i], xb)}, out + vec3(glm::length(out), 0, 0));
  }
  std::vector<vec3> a, b;
  for (auto& p : in) {
    a.push_back(P(p, x0));
    b.push_back(P(p, x1));
  }
  poly(mat, a, {-1, 0, 0});
  poly(mat, b, {1, 0, 0});
  endSolid();
}

// Profile points are (radius, y); walking along the profile, the outside is on the right
// (radius to the right, y up): a solid goes from the bottom of the axis out, up and back in.
void Mesh::lathe(const std::string& mat, const std::vector<vec2>& prof, int segments, bool closed,
                 float startDeg, float sweepDeg) {
  beginSolid();
  segments = farSegments(segments);
  size_t n = prof.size();
  // A closed profile also joins its last point to its first; an open one leaves that gap, which
  // vanishes when both ends lie on the axis.
  size_t edges = closed ? n : n - 1;
  for (int s = 0; s < segments; ++s) {
    float t0 = rad(startDeg + sweepDeg * float(s) / float(segments));
    float t1 = rad(startDeg + sweepDeg * float(s + 1) / float(segments));
    float tm = 0.5f * (t0 + t1);
    for (size_t i = 0; i < edges; ++i) {
      vec2 p = prof[i], q = prof[(i + 1) % n];
      vec2 d = q - p;
      // An edge going straight up, d = (0, h), gives (h, 0), away from the axis. Running the
      // profile the other way would turn every face inwards.
      vec2 n2(d.y, -d.x);  // (radial, y) outward
      vec3 outward = n2.x * vec3(std::cos(tm), 0, std::sin(tm)) + vec3(0, n2.y, 0);
      auto at = [](vec2 rp, float t) { return vec3(rp.x * std::cos(t), rp.y, rp.x * std::sin(t)); };
      vec3 a = at(p, t0), b = at(p, t1), c = at(q, t1), e = at(q, t0);
      // On the axis the two angles give the same point, so one triangle of the quad collapses and
      // tri discards it, leaving a plain fan.
      tri(mat, a, b, c, outward);
      tri(mat, a, c, e, outward);
    }
  }
  endSolid();
}

void Mesh::cylinderY(const std::string& mat, vec3 centre, float r, float h, int segments,
                     float chamfer) {
  if (far()) {
    const mat4& m = stack_.back();
    // Only the columns for local X and Z count, as the height runs along Y. A rod of radius 0.025
    // is 0.05 across and is dropped whatever its length.
    const float across = 2 * r * std::max(glm::length(vec3(m[0])), glm::length(vec3(m[2])));
    if (across < kFarThinnest && !glows(mat)) return;  // a rod
    chamfer = 0;
  }
  beginSolid();
  float y0 = -h * 0.5f, y1 = h * 0.5f;
  std::vector<vec2> prof;
  prof.push_back({0, y0});
  if (chamfer >= kFineBevel) {
    prof.push_back({r - chamfer, y0});
    prof.push_back({r, y0 + chamfer});
    prof.push_back({r, y1 - chamfer});
    prof.push_back({r - chamfer, y1});
  } else {
    prof.push_back({r, y0});
    prof.push_back({r, y1});
  }
  prof.push_back({0, y1});
  push(glm::translate(mat4(1), centre));
  lathe(mat, prof, segments);
  pop();
  endSolid();
}

void Mesh::tube(const std::string& mat, vec3 a, vec3 b, float r, int segments, float chamfer) {
  beginSolid();
  vec3 d = b - a;
  float len = glm::length(d);
  if (len < 1e-6f) {
    endSolid();
    return;
  }
  vec3 y = d / len;
  // The cross product with a parallel axis would vanish, so a nearly vertical tube uses X as its
  // reference instead. Taking z as cross(x, y) keeps the frame right-handed, so tri sees no
  // mirroring.
  vec3 ref = std::fabs(y.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
  vec3 x = glm::normalize(glm::cross(ref, y));
  vec3 z = glm::cross(x, y);
  mat4 m(1);
  m[0] = vec4(x, 0);
  m[1] = vec4(y, 0);
  m[2] = vec4(z, 0);
  m[3] = vec4(a, 1);
  push(m);
  cylinderY(mat, vec3(0, len * 0.5f, 0), r, len, segments, chamfer);
  pop();
  endSolid();
}

void Mesh::sphere(const std::string& mat, vec3 centre, float r, int segments, int rings) {
  beginSolid();
  // Only the rings are reduced here; lathe reduces the segments itself, and doing it here as well
  // would quarter them. The same split applies to the sides of torusY.
  rings = farSegments(rings);
  std::vector<vec2> prof;
  for (int i = 0; i <= rings; ++i) {
    float phi = kPi * float(i) / float(rings);
    prof.push_back({r * std::sin(phi), -r * std::cos(phi)});
  }
  push(glm::translate(mat4(1), centre));
  lathe(mat, prof, segments);
  pop();
  endSolid();
}

void Mesh::torusY(const std::string& mat, vec3 centre, float major, float minor, int segments,
                  int sides) {
  beginSolid();
  sides = farSegments(sides);
  std::vector<vec2> prof;
  // Stops before a full turn because the closed lathe joins the last point to the first. The
  // circle runs counter-clockwise, which puts the outside on the right as lathe requires.
  for (int i = 0; i < sides; ++i) {
    float t = 2 * kPi * float(i) / float(sides);
    prof.push_back({major + minor * std::cos(t), minor * std::sin(t)});
  }
  push(glm::translate(mat4(1), centre));
  lathe(mat, prof, segments, true);
  pop();
  endSolid();
}

void Mesh::frustumY(const std::string& mat, vec3 centre, float r0, float r1, float y0, float y1,
                    int segments) {
  // y0 and y1 are measured from centre, and y0 must be the lower, or the faces turn inwards and
  // endSolid throws. A zero r1 makes a cone, whose collapsed top tri discards.
  beginSolid();
  push(glm::translate(mat4(1), centre));
  lathe(mat, {{0, y0}, {r0, y0}, {r1, y1}, {0, y1}}, segments);
  pop();
  endSolid();
}

// The name matters only when the first node is created. The reference points into nodes, so a
// later add may invalidate it.
Mesh& Model::root(const std::string& name) {
  if (nodes.empty()) nodes.push_back(Node{name, -1, {0, 0, 0}, {}});
  return nodes.front().mesh;
}

// Returns an index, which stays valid as nodes grows, for use as the parent of further nodes. The
// parent given is stored unchecked.
int Model::add(const std::string& name, int parent, vec3 translation) {
  nodes.push_back(Node{name, parent, translation, {}});
  return int(nodes.size()) - 1;
}

}  // namespace modelgen
