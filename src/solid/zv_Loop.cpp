#include "solid/zv_Loop.h"

#include <cmath>
#include <utility>

#include "base/zv_ErrorQueue.h"
#include "math/zv_Geometry.h"
#include "solid/zv_HalfEdge.h"

namespace {

// Coordinates in the plane through the origin with the given unit normal,
// as points of z = 0, where the segment tests are plain 2D tests.
struct PlaneProjector {
  explicit PlaneProjector(const zv_Vector& normal) {
    // Any axis not along the normal gives an in-plane direction; the least
    // aligned one gives the best conditioned one.
    const double ax = std::fabs(normal.x);
    const double ay = std::fabs(normal.y);
    const double az = std::fabs(normal.z);
    zv_Vector axis = ax <= ay && ax <= az ? zv_Vector(1, 0, 0)
                     : ay <= az           ? zv_Vector(0, 1, 0)
                                          : zv_Vector(0, 0, 1);
    u = normal ^ axis;
    u.normalize();
    v = normal ^ u;
  }
  zv_Vector operator()(const zv_Vector& p) const { return zv_Vector(p * u, p * v, 0); }
  zv_Vector u;
  zv_Vector v;
};

}  // namespace

// A new loop has no edits to count: its pool numbers its home only after
// the constructor.
zv_Loop::zv_Loop(int id) { Reset(id); }

void zv_Loop::init(int id) {
  Reset(id);
  m_home.noteEdit(this);
}

void zv_Loop::Reset(int id) {
  initTopology(id, ZV_TOPO_LOOP);
  m_oneHalf = nullptr;
  m_normal.setZero();
  m_normalValid = false;
  m_normalFailed = false;
  m_tesselated = false;
  m_tesselateEnabled = true;
  m_drawSkip = 0;
  m_tesselateVertex.clear();
  m_tesselateIndex.clear();
  m_indexTag = -1;
}

zv_Half* zv_Loop::setOneHalf(zv_Half* half) {
  m_home.noteEdit(this);
  return std::exchange(m_oneHalf, half);
}

void zv_Loop::invalidateNormal() {
  m_normalValid = false;
  m_tesselated = false;
  m_home.noteEdit(this);
}

void zv_Loop::ClearTesselation() {
  m_tesselateVertex.clear();
  m_tesselateIndex.clear();
  m_tesselated = false;
}

int zv_Loop::getVertexNum() const {
  if (m_normalFailed || !m_oneHalf) return -1;
  int count = 0;
  const zv_Half* half = m_oneHalf;
  do {
    ++count;
    half = half->getNext();
  } while (half && half != m_oneHalf);
  return count;
}

bool zv_Loop::SetNormal() {
  if (!m_oneHalf) return false;
  std::vector<zv_Vector> p;
  const zv_Half* half = m_oneHalf;
  do {
    if (!half->getVertex()) return false;
    p.push_back(half->getVertex()->getPosition());
    half = half->getNext();
    if (!half) return false;
  } while (half != m_oneHalf);
  if (!RingNormal(p, &m_normal)) {
    zv_ReportError("zv_Loop", "SetNormal", 1, "Normal Undefined Error");
    return false;
  }
  m_home.noteEdit(this);
  return true;
}

bool zv_Loop::RingNormal(const std::vector<zv_Vector>& p, zv_Vector* normal) {
  if (p.empty()) return false;
  const size_t n = p.size();

  // Corner i turns from edge (i-1, i) into edge (i, i+1); reflex corners of
  // a concave loop point against the loop's orientation.
  std::vector<zv_Vector> corners;
  corners.reserve(n);
  zv_Vector cornerSum;
  for (size_t i = 1; i <= n; ++i) {
    const zv_Vector& prev = p[i - 1];
    const zv_Vector& at = p[i % n];
    const zv_Vector& next = p[(i + 1) % n];
    corners.push_back((at - prev) ^ (next - at));
    cornerSum += corners.back();
  }

  // The orientation comes from the Newell sum (twice the loop's area vector):
  // the corner sum alone is outweighed by long reflex corners. The corner sum
  // stands in only where the Newell sum vanishes.
  zv_Vector newell;
  for (size_t i = 0; i < n; ++i) {
    const zv_Vector& a = p[i];
    const zv_Vector& b = p[(i + 1) % n];
    newell += zv_Vector((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                        (a.x - b.x) * (a.y + b.y));
  }
  const zv_Vector& orientation = newell.lengthSquared() > 0 ? newell : cornerSum;

  zv_Vector sum;
  for (const zv_Vector& c : corners) {
    if (c * orientation < 0) {
      sum -= c;
    } else {
      sum += c;
    }
  }
  if (!sum.normalize()) return false;
  *normal = sum;
  return true;
}

const zv_Vector* zv_Loop::getNormal() {
  if (m_normalFailed) return nullptr;
  if (m_normalValid || SetNormal()) {
    m_normalValid = true;
    return &m_normal;
  }
  zv_ReportError("zv_Loop", "getNormal", 1, "Normal Vector Error.");
  m_normalFailed = true;
  // Triangles of an earlier shape would be drawn for a loop without normal.
  ClearTesselation();
  m_home.noteEdit(this);
  return nullptr;
}

bool zv_Loop::IsTouchSegment(const zv_Vector& x, const zv_Vector& y, const zv_Vector& a,
                             const zv_Vector& b) {
  return zv_IsCrossSegment(x, y, a, b, false) || zv_IsOnSegment(x, y, a, false) ||
         zv_IsOnSegment(x, y, b, false) || zv_IsOnSegment(a, b, x, false) ||
         zv_IsOnSegment(a, b, y, false);
}

void zv_Loop::MakeTesselateData() {
  if (!m_tesselateEnabled) return;
  const zv_Vector* normalPtr = getNormal();
  if (!normalPtr) return;
  const zv_Vector normal = *normalPtr;

  // The lists are made again, or emptied, or tessellation is switched off.
  m_home.noteEdit(this);
  ClearTesselation();
  const zv_Half* half = m_oneHalf;
  do {
    if (!half->getVertex()) return ClearTesselation();
    m_tesselateVertex.push_back(half->getVertex());
    half = half->getNext();
  } while (half && half != m_oneHalf);
  const int n = static_cast<int>(m_tesselateVertex.size());
  if (!half || n < 3) return ClearTesselation();

  // The diagonal tests run in the loop's own plane: in space, the segment
  // test misses crossings in planes that contain the direction (1, 1, 1).
  const PlaneProjector project(normal);
  std::vector<zv_Vector> pos(n);
  std::vector<zv_Vector> flat(n);
  for (int i = 0; i < n; ++i) {
    pos[i] = m_tesselateVertex[i]->getPosition();
    flat[i] = project(pos[i]);
  }

  std::vector<int> remaining(n);
  for (int i = 0; i < n; ++i) remaining[i] = i;
  size_t at = 0;  // position of the current corner in remaining
  int attempts = 0;
  while (remaining.size() > 3) {
    ++attempts;
    const size_t m = remaining.size();
    const int c = remaining[at];
    const int p = remaining[(at + m - 1) % m];
    const int q = remaining[(at + 1) % m];
    const int pp = remaining[(at + m - 2) % m];
    const zv_Vector e0 = pos[c] - pos[p];
    const zv_Vector e1 = pos[q] - pos[c];
    const zv_Vector e2 = pos[p] - pos[pp];
    const zv_Vector d = pos[q] - pos[p];

    bool ear = normal * (e0 ^ e1) > 1e-8;
    if (ear) {
      const zv_Vector fd = flat[q] - flat[p];
      const zv_Vector a = flat[p] + 0.0001 * fd;
      const zv_Vector b = flat[q] - 0.0001 * fd;
      for (size_t k = 0; k < m && ear; ++k) {
        ear = !IsTouchSegment(flat[remaining[k]], flat[remaining[(k + 1) % m]], a, b);
      }
    }
    if (ear) {
      const double convexAtP = (e2 ^ e0) * normal;
      const double b = (e2 ^ d) * normal;
      const double cc = (e0 ^ d) * normal;
      ear = convexAtP > 0 ? (b > 0 && cc > 0) : (b > 0 || cc > 0);
    }

    if (ear) {
      m_tesselateIndex.push_back(p);
      m_tesselateIndex.push_back(c);
      m_tesselateIndex.push_back(q);
      remaining.erase(remaining.begin() + static_cast<long>(at));
      attempts = 0;
      if (at >= remaining.size()) at = 0;  // q now stands at the freed position
      continue;
    }
    if (attempts >= static_cast<int>(m)) {
      zv_ReportError("zv_Loop", "MakeTesselateData", 1, "Tesselate Error");
      m_tesselateEnabled = false;
      return ClearTesselation();
    }
    at = (at + 1) % m;
  }
  const size_t m = remaining.size();
  m_tesselateIndex.push_back(remaining[(at + m - 1) % m]);
  m_tesselateIndex.push_back(remaining[at]);
  m_tesselateIndex.push_back(remaining[(at + 1) % m]);
  m_tesselated = true;
}

bool zv_Loop::isTesselated() {
  if (!m_tesselateEnabled) return false;
  if (!m_tesselated) MakeTesselateData();
  return !m_tesselateVertex.empty();
}

int zv_Loop::crossLine(const zv_Vector& start, const zv_Vector& end, zv_Vector* out) {
  if (m_normalFailed || !m_oneHalf) return 5;
  const zv_Half* h0 = m_oneHalf;
  const zv_Half* h1 = h0->getNext();
  const zv_Half* h2 = h1 ? h1->getNext() : nullptr;
  if (!h1 || !h2 || h1 == h0 || h2 == h0 || h2->getNext() != h0) return 5;
  if (!h0->getVertex() || !h1->getVertex() || !h2->getVertex()) return 5;

  zv_Vector uvt;
  if (!zv_IntersectLineTriangle(start, end, h0->getVertex()->getPosition(),
                                h1->getVertex()->getPosition(), h2->getVertex()->getPosition(),
                                &uvt)) {
    return 4;
  }
  if (out) out->set(uvt.x, uvt.y, uvt.z);
  const double u = uvt.x;
  const double v = uvt.y;
  const double t = uvt.z;
  if (u <= 1e-8 || v <= 1e-8 || u + v >= 0.99999999) return 2;
  if (t <= 1e-8 || t >= 0.99999999) return 3;
  const zv_Vector* normal = getNormal();
  if (!normal) return 5;
  return *normal * (end - start) < 0 ? 0 : 1;
}

bool zv_Loop::compare(const zv_Loop* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (getID() != other->getID()) return false;
  if (getID() == -1) return true;
  if (!m_oneHalf || !other->m_oneHalf) return !m_oneHalf && !other->m_oneHalf;
  return m_oneHalf->getID() == other->m_oneHalf->getID();
}

void zv_Loop::Print() const {
  zv_ReportPrintf("Loop[%d] = {", getID());
  if (m_oneHalf) {
    zv_ReportPrintf("\t1H = %d", m_oneHalf->getID());
  } else {
    zv_ReportMessage("\t1H = NULL");
  }
  zv_ReportMessage("}");
}

bool zv_Loop::Check() const { return Check(nullptr); }

bool zv_Loop::Check(size_t* ringSize) const {
  auto fail = [this](int code, const zv_Half* half) {
    zv_ReportError("zv_Loop", "Check", code,
                   zv_StrPrintf("Loop[%d] ... Half[%d] ERROR", getID(), zv_IDOf(half)));
    return false;
  };
  // A missing link is a broken loop like any other, never a half to follow.
  if (!m_oneHalf) return fail(1, nullptr);
  // An erased half keeps its links, which may still name this loop.
  if (zv_IsErased(m_oneHalf)) return fail(5, m_oneHalf);
  if (m_oneHalf->getParentLoop() != this) return fail(1, m_oneHalf);
  const zv_Half* next = m_oneHalf->getNext();
  if (!next || next->getPrev() != m_oneHalf) return fail(2, next);
  // Every step checks that next and prev agree, so the walk cannot enter a
  // cycle that misses the one half.
  size_t size = 1;
  for (const zv_Half* half = next; half != m_oneHalf; half = half->getNext()) {
    if (zv_IsErased(half)) return fail(5, half);
    if (half->getParentLoop() != this) return fail(3, half);
    const zv_Half* after = half->getNext();
    if (!after || after->getPrev() != half) return fail(4, after);
    ++size;
  }
  if (ringSize) *ringSize = size;
  return true;
}
