/*
 * Builds the vertex and face tables of a block, circle, sphere, prism or cone from its sizes and,
 * for the round shapes, a subdivision count. Each maker refuses bad input before it touches the
 * mesh, empties it, lays down the vertices in a fixed order and then computes the face ids from
 * that order. A face id is a position in the vertex table plus one, so the vertex pushes and the
 * id arithmetic below them must change together.
 */
#include "shape/zv_PrimitiveMesh.h"

#include <climits>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// The counts (and the drawers' index counts) are ints.
bool fits(long long vertices, long long corners) {
  return vertices <= INT_MAX && corners <= INT_MAX;
}

zv_Vector rimPoint(double radius, double angle, double z) {
  return zv_Vector(radius * std::cos(angle), radius * std::sin(angle), z);
}

}  // namespace

// The bits of the index choose the signs: bit 0 makes x negative, bit 1 y and bit 2 z. Index 5
// (binary 101) is therefore (-0.5, 0.5, -0.5).
const double zv_UnitBlockCorners[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};

const int zv_BlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

bool zv_MakeBlockMesh(double x, double y, double z, zv_PrimitiveMesh* mesh) {
  if (!mesh) return false;
  mesh->vertices.clear();
  for (const auto& c : zv_UnitBlockCorners) mesh->vertices.emplace_back(c[0] * x, c[1] * y, c[2] * z);
  mesh->faces.clear();
  for (const auto& f : zv_BlockFaces) mesh->faces.push_back({f[0], f[1], f[2], f[3]});
  return true;
}

bool zv_MakeCircleMesh(int divide, double radius, zv_PrimitiveMesh* mesh) {
  // 4LL and 12LL widen before multiplying: a divide of 200 million needs 2.4 billion corners, more
  // than an int holds, and is refused while the old mesh is still whole.
  if (!mesh || divide < 1 || !fits(4LL * divide + 1, 12LL * divide)) return false;
  const int rim = 4 * divide;
  mesh->vertices.clear();
  mesh->vertices.reserve(static_cast<size_t>(rim) + 1);
  mesh->vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < rim; ++k) mesh->vertices.push_back(rimPoint(radius, k * kPi / (2 * divide), 0));
  mesh->faces.clear();
  mesh->faces.reserve(static_cast<size_t>(rim));
  // The last triangle closes the fan. With divide 1 the rim ids are 2 to 5, and k = 3 gives 1, 5,
  // 2.
  for (int k = 0; k < rim; ++k) mesh->faces.push_back({1, k + 2, k + 1 < rim ? k + 3 : 2});
  return true;
}

bool zv_MakeSphereMesh(int divide, double radius, bool bandQuads, zv_PrimitiveMesh* mesh) {
  const long long d = divide;
  const long long cells = 4 * d * (2 * d - 2);  // the band cells between the rings
  // Divide 2 has 3 rings of 8, so 26 vertices, 16 cells and 48 cap corners. Divide 1 has one ring
  // and no cells, which leaves an octahedron.
  if (!mesh || divide < 1 ||
      !fits(4 * d * (2 * d - 1) + 2, 24 * d + (bandQuads ? 4 : 6) * cells)) {
    return false;
  }
  const int ring = 4 * divide;  // vertices per ring
  const int rings = 2 * divide - 1;
  mesh->vertices.clear();
  mesh->vertices.reserve(static_cast<size_t>(ring) * rings + 2);
  mesh->vertices.emplace_back(0, radius, 0);
  for (int j = 0; j < rings; ++j) {
    const double phi = (j + 1) * kPi / (2 * divide);
    const double r = radius * std::sin(phi), y = radius * std::cos(phi);
    for (int k = 0; k < ring; ++k) {
      const double t = k * kPi / (2 * divide);
      mesh->vertices.emplace_back(r * std::cos(t), y, r * std::sin(t));
    }
  }
  mesh->vertices.emplace_back(0, -radius, 0);

  std::vector<std::vector<int>>& faces = mesh->faces;
  faces.clear();
  faces.reserve(static_cast<size_t>(8 * d + (bandQuads ? 1 : 2) * cells));
  // Ring j's vertex k has the 1-based id 2 + ring * j + k, wrapping in k.
  auto id = [&](int j, int k) { return 2 + ring * j + (k % ring); };
  const int south = static_cast<int>(mesh->vertices.size());
  auto southCap = [&] {
    for (int k = 0; k < ring; ++k) faces.push_back({south, id(rings - 1, k), id(rings - 1, k + 1)});
  };
  // The ring angle turns from +x towards +z, clockwise seen from above the north pole, so this cap
  // takes k + 1 before k and the south cap does the reverse.
  for (int k = 0; k < ring; ++k) faces.push_back({1, id(0, k + 1), id(0, k)});
  if (bandQuads) southCap();
  for (int j = 0; j + 1 < rings; ++j) {
    for (int k = 0; k < ring; ++k) {
      const int a = id(j, k), b = id(j, k + 1), a2 = id(j + 1, k), b2 = id(j + 1, k + 1);
      if (bandQuads) {
        faces.push_back({a, b, b2, a2});
      } else {
        faces.push_back({a, b, b2});
        faces.push_back({a, b2, a2});
      }
    }
  }
  if (!bandQuads) southCap();
  return true;
}

bool zv_MakePrismMesh(int divide, double topRadius, double bottomRadius, double height,
                      zv_PrimitiveMesh* mesh) {
  if (!mesh || divide < 1 || !fits(2LL * divide + 2, 12LL * divide)) return false;
  const int d = divide;
  mesh->vertices.clear();
  mesh->vertices.reserve(static_cast<size_t>(d) * 2 + 2);
  mesh->vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < d; ++k) mesh->vertices.push_back(rimPoint(bottomRadius, 2 * k * kPi / d, 0));
  mesh->vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) {
    mesh->vertices.push_back(rimPoint(topRadius, 2 * k * kPi / d, -height));
  }
  mesh->faces.clear();
  mesh->faces.reserve(static_cast<size_t>(d) * 4);
  for (int k = 0; k < d; ++k) {
    const int next = (k + 1) % d;
    // With divide 4 the bottom rim has ids 2 to 5, the top centre 6 and the top rim 7 to 10; k = 3
    // joins 5 to 2 and 10 to 7.
    const int b = k + 2, b1 = next + 2, t = d + 3 + k, t1 = d + 3 + next;
    mesh->faces.push_back({1, b, b1});
    mesh->faces.push_back({d + 2, t1, t});
    mesh->faces.push_back({b, t, b1});
    mesh->faces.push_back({t, t1, b1});
  }
  return true;
}

bool zv_MakeConeMesh(int divide, double radius, double height, zv_PrimitiveMesh* mesh) {
  if (!mesh || divide < 1 || !fits(divide + 2LL, 6LL * divide)) return false;
  const int d = divide;
  mesh->vertices.clear();
  mesh->vertices.reserve(static_cast<size_t>(d) + 2);
  mesh->vertices.emplace_back(0, 0, 0);
  mesh->vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) mesh->vertices.push_back(rimPoint(radius, 2 * k * kPi / d, 0));
  mesh->faces.clear();
  mesh->faces.reserve(static_cast<size_t>(d) * 2);
  for (int k = 0; k < d; ++k) {
    // Ids 1 and 2 are the base centre and the apex, so the rim starts at 3; with divide 4, k = 3
    // joins 6 back to 3.
    const int r = k + 3, r1 = (k + 1) % d + 3;
    mesh->faces.push_back({1, r, r1});
    mesh->faces.push_back({2, r1, r});
  }
  return true;
}
