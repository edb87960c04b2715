// Small meshes and comparisons shared by the face-set tests.
#ifndef ZV_TESTS_SHAPE_TEST_UTIL_H
#define ZV_TESTS_SHAPE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/zv_IndexFaceSet.h"

namespace zvtest {

using Faces = std::vector<std::vector<int>>;
using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

inline ::testing::AssertionResult near(const zv_Vector& a, const zv_Vector& b,
                                       double tolerance = 1e-6) {
  const zv_Vector d = a - b;
  if (d.x * d.x + d.y * d.y + d.z * d.z <= tolerance * tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

inline Pairs edgePairs(const zv_IndexFaceSet& s) {
  Pairs pairs;
  const std::vector<std::uint32_t>& e = s.getEdgeList();
  for (size_t i = 0; i + 1 < e.size(); i += 2) pairs.emplace_back(e[i], e[i + 1]);
  return pairs;
}

// A w x h grid of unit squares in the XY plane, each split into two
// triangles; vertex (i, j) is j * (w + 1) + i, 1-based in the faces.
struct Grid {
  std::vector<zv_Vector> vertices;
  Faces faces;
};

inline Grid makeGrid(int w, int h) {
  Grid g;
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) g.vertices.emplace_back(i, j, 0);
  auto id = [&](int i, int j) { return j * (w + 1) + i + 1; };
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      g.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      g.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  return g;
}

// What a vertex normal must be: the normalised sum, one per corner, of the
// unit normals of the faces that use the vertex, each worked out here from
// the corner positions (first three corners), never from the normals the
// set keeps.
inline zv_Vector expectedVertexNormal(const zv_IndexFaceSet& s, int vertex) {
  zv_Vector sum;
  for (int f = 0; f < s.getFaceSize(); ++f) {
    const std::vector<int> c = s.getFaceData(f);
    const zv_Vector a = s.getPosVec(c[0]), b = s.getPosVec(c[1]), d = s.getPosVec(c[2]);
    const zv_Vector u = b - a, w = d - a;
    zv_Vector n(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0) n = zv_Vector(n.x / length, n.y / length, n.z / length);
    for (int id : c)
      if (id == vertex) sum = sum + n;
  }
  const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  return length > 0 ? zv_Vector(sum.x / length, sum.y / length, sum.z / length) : zv_Vector();
}

}  // namespace zvtest

#endif
