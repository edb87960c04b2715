#include "format/zv_STLOut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/zv_ErrorQueue.h"
#include "format/zv_FileWriter.h"
#include "format/zv_WriteCheck.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Loop.h"
#include "format/zv_SolidWalk.h"

namespace {

void putTriple(zv_FileWriter* out, const zv_Vector& v) {
  out->putExp(v.x);
  out->put(' ');
  out->putExp(v.y);
  out->put(' ');
  out->putExp(v.z);
  out->put('\n');
}

void putFacetHead(zv_FileWriter* out, const zv_Vector& normal) {
  out->put(" facet normal ");
  putTriple(out, normal);
  out->put("  outer loop\n");
}

void putVertex(zv_FileWriter* out, const zv_Vector& p) {
  out->put("   vertex ");
  putTriple(out, p);
}

constexpr const char* kFacetTail = "  endloop\n endfacet\n";

void reportPosition() {
  zv_ReportError("zv_STLOut", "WriteSTLFile", 4, "Vertex Position Error.");
}

// The loop's normal as zv_Loop computes it, for a ring where its sums
// overflow: the corners are moved to the first one and scaled by a power of
// two to coordinates below 1, so the ring is judged as the loop judges one
// of unit size. False where that finds no normal either.
bool scaledNormal(const std::vector<zv_Vector>& positions, const int* ids, size_t count,
                  zv_Vector* normal) {
  // Halved first: the difference of two finite coordinates may overflow.
  const zv_Vector first = positions[ids[0]] * 0.5;
  std::vector<zv_Vector> p(count);
  double largest = 0;
  for (size_t k = 0; k < count; ++k) {
    p[k] = positions[ids[k]] * 0.5 - first;
    largest = std::max({largest, std::fabs(p[k].x), std::fabs(p[k].y), std::fabs(p[k].z)});
  }
  int exponent;
  std::frexp(largest, &exponent);
  for (zv_Vector& q : p) {
    q.x = std::ldexp(q.x, -exponent);
    q.y = std::ldexp(q.y, -exponent);
    q.z = std::ldexp(q.z, -exponent);
  }
  return zv_Loop::RingNormal(p, normal);
}

}  // namespace

zv_STLOut::zv_STLOut(zv_Solid* solid) : m_solid(solid) {}

zv_STLOut::zv_STLOut(zv_IndexFaceSet* set) : m_set(set) {}

zv_STLOut::~zv_STLOut() = default;

bool zv_STLOut::WriteSTLFile(const std::string& fileName) {
  if (!m_solid && !m_set) return false;
  // Only the faces' corners are written.
  if (m_set && !zv_WriteCheck::CornersFinite(*m_set)) {
    reportPosition();
    return false;
  }
  zv_FileWriter out;
  if (!out.open(fileName)) return false;
  out.put("solid design\n");
  if (m_solid) {
    const zv_SolidWalk walk(*m_solid);
    const std::vector<zv_Vector>& positions = walk.positions();
    const std::vector<zv_Loop*>& loops = walk.loops();
    for (size_t l = 0; l < loops.size(); ++l) {
      const int* ids;
      size_t count;
      if (!walk.ring(l, &ids, &count)) {
        zv_ReportError("zv_STLOut", "WriteSTLFile", 2, "Loop Vertex Error.");
        return false;
      }
      // A loop of fewer than three corners (an edit may leave one of two) is
      // no facet, whatever normal the loop still holds.
      if (count < 3) {
        zv_ReportError("zv_STLOut", "WriteSTLFile", 3, "Loop Vertex Number Error.");
        return false;
      }
      for (size_t k = 0; k < count; ++k) {
        if (!zv_WriteCheck::Finite(positions[ids[k]])) {
          reportPosition();
          return false;
        }
      }
      const zv_Vector* normal = loops[l]->getNormal();
      zv_Vector scaled;
      // A loop far out gets no unit normal: its sums overflow to a normal
      // that is not a number (edges beyond about 1e154) or its length does
      // and the normal comes out zero (beyond about 1e77).
      if (normal && !(std::fabs(normal->lengthSquared() - 1.0) < 1e-6))
        normal = scaledNormal(positions, ids, count, &scaled) ? &scaled : nullptr;
      if (!normal) {
        zv_ReportError("zv_STLOut", "WriteSTLFile", 1, "Loop Normal Error.");
        return false;
      }
      putFacetHead(&out, *normal);
      for (size_t k = 0; k < count; ++k) putVertex(&out, positions[ids[k]]);
      out.put(kFacetTail);
    }
  } else {
    const std::vector<zv_FVector>& positions = m_set->getPositions();
    const std::vector<std::uint32_t>& indices = m_set->getFaceIndices();
    const size_t corners = static_cast<size_t>(m_set->getCornerCount());
    const int faceCount = m_set->getFaceSize();
    for (int f = 0; f < faceCount; ++f) {
      const std::uint32_t* ids = indices.data() + corners * f;
      // Single-precision positions: the product cannot overflow.
      const zv_Vector p0 = positions[ids[0]], p1 = positions[ids[1]], p2 = positions[ids[2]];
      zv_Vector normal = (p1 - p0) ^ (p2 - p1);
      normal.normalize();
      putFacetHead(&out, normal);
      for (size_t k = 0; k < corners; ++k) putVertex(&out, positions[ids[k]]);
      out.put(kFacetTail);
    }
  }
  out.put("endsolid design\n");
  return out.commit();
}
