/*
 * Tests points, colours and plain numbers for infinities and NaN; the list and mesh tests stop at
 * the first bad value, and an empty list or mesh passes.
 */
#include "format/zv_WriteCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "shape/zv_IndexFaceSet.h"

namespace zv_WriteCheck {

bool Finite(const zv_Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const zv_Color& c) {
  return std::isfinite(c.getR()) && std::isfinite(c.getG()) && std::isfinite(c.getB());
}

bool AllFinite(const std::vector<zv_Vector>& points) {
  for (const zv_Vector& p : points) {
    if (!Finite(p)) return false;
  }
  return true;
}

bool AllFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool PositionsFinite(const zv_IndexFaceSet& set) {
  const std::vector<zv_FVector>& positions = set.getPositions();
  for (int i = 0; i < set.getPosSize(); ++i) {
    if (!Finite(positions[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// A position that no face names is not looked at, so a set can pass here and still fail
// PositionsFinite.
bool CornersFinite(const zv_IndexFaceSet& set) {
  const std::vector<zv_FVector>& positions = set.getPositions();
  const std::vector<std::uint32_t>& indices = set.getFaceIndices();
  // Multiplied as size_t so that a large mesh does not overflow int; 3 corners on 2 faces walk 6
  // indices.
  const size_t corners =
      static_cast<size_t>(set.getCornerCount()) * static_cast<size_t>(set.getFaceSize());
  for (size_t k = 0; k < corners && k < indices.size(); ++k) {
    if (!Finite(positions[indices[k]])) return false;
  }
  return true;
}

}  // namespace zv_WriteCheck
