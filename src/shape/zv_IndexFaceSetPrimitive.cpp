// The face set's primitives. The resizers and divide setters rely on the
// fixed vertex numbering the makers lay down, so the tables below are part
// of the interface: clones and animations keep their vertex numbers across a
// resize.
#include <cmath>
#include <climits>

#include "zv_IndexFaceSet.h"

namespace {

const double kPi = 3.14159265358979323846;

// The unit block's corners and its +z, -z, +x, -x, +y, -y faces (1-based),
// each counter-clockwise seen from outside.
const double kUnitBlock[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
const int kBlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

// Whether a primitive of this many triangles and vertices can be built: the
// counts (and the drawers' index count) are ints.
bool fits(long long faces, long long vertices) {
  return faces * 3 <= INT_MAX && vertices <= INT_MAX;
}

// The reference coordinate of a radius setter; a zero one has no factor.
bool isZeroReference(double reference) { return std::fabs(reference) < 1e-12; }

double component(const zv_Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void setComponent(zv_Vector& v, int axis, double value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

}  // namespace

void zv_IndexFaceSet::makePrimitive(const std::vector<zv_Vector>& vertices,
                                    const std::vector<std::vector<int>>& faces) {
  MakeMesh(&vertices, &faces, nullptr, true);
}

// --- Makers ------------------------------------------------------------------

void zv_IndexFaceSet::makeBlock(double x, double y, double z) {
  if (!allocate(6, 4, 8)) return;
  zv_Vector corners[8];
  for (int k = 0; k < 8; ++k)
    corners[k].set(kUnitBlock[k][0] * x, kUnitBlock[k][1] * y, kUnitBlock[k][2] * z);
  int indices[24];
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) indices[f * 4 + k] = kBlockFaces[f][k] - 1;
  fill(corners, indices);
}

void zv_IndexFaceSet::makeCircle(int divide, double radius) {
  if (divide < 1 || !fits(4LL * divide, 4LL * divide + 1)) return;
  const int rim = 4 * divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(rim) + 1);
  vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < rim; ++k) {
    const double t = k * kPi / (2 * divide);
    vertices.emplace_back(radius * std::cos(t), radius * std::sin(t), 0);
  }
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(rim));
  for (int k = 0; k < rim; ++k) faces.push_back({1, k + 2, k + 1 < rim ? k + 3 : 2});
  makePrimitive(vertices, faces);
}

void zv_IndexFaceSet::makeSphere(int divide, double radius) {
  const long long d = divide;
  if (divide < 1 || !fits(8 * d * (2 * d - 1), 4 * d * (2 * d - 1) + 2)) return;
  const int ring = 4 * divide;      // vertices per ring
  const int rings = 2 * divide - 1;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(ring) * rings + 2);
  vertices.emplace_back(0, radius, 0);
  for (int j = 0; j < rings; ++j) {
    const double phi = (j + 1) * kPi / (2 * divide);
    const double r = radius * std::sin(phi), y = radius * std::cos(phi);
    for (int k = 0; k < ring; ++k) {
      const double t = k * kPi / (2 * divide);
      vertices.emplace_back(r * std::cos(t), y, r * std::sin(t));
    }
  }
  vertices.emplace_back(0, -radius, 0);

  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(8 * d * (2 * d - 1)));
  // Ring j's vertex k has the 1-based id 2 + ring * j + k, wrapping in k.
  auto id = [&](int j, int k) { return 2 + ring * j + (k % ring); };
  for (int k = 0; k < ring; ++k) faces.push_back({1, id(0, k + 1), id(0, k)});
  for (int j = 0; j + 1 < rings; ++j) {
    for (int k = 0; k < ring; ++k) {
      const int a = id(j, k), b = id(j, k + 1), a2 = id(j + 1, k), b2 = id(j + 1, k + 1);
      faces.push_back({a, b, b2});
      faces.push_back({a, b2, a2});
    }
  }
  const int south = static_cast<int>(vertices.size());
  for (int k = 0; k < ring; ++k) faces.push_back({south, id(rings - 1, k), id(rings - 1, k + 1)});
  makePrimitive(vertices, faces);
}

void zv_IndexFaceSet::makePrism(int divide, double topRadius, double bottomRadius,
                                double height) {
  if (divide < 1 || !fits(4LL * divide, 2LL * divide + 2)) return;
  const int d = divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(d) * 2 + 2);
  vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < d; ++k) {
    const double t = 2 * k * kPi / d;
    vertices.emplace_back(bottomRadius * std::cos(t), bottomRadius * std::sin(t), 0);
  }
  vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) {
    const double t = 2 * k * kPi / d;
    vertices.emplace_back(topRadius * std::cos(t), topRadius * std::sin(t), -height);
  }
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(d) * 4);
  for (int k = 0; k < d; ++k) {
    const int next = (k + 1) % d;
    const int b = k + 2, b1 = next + 2, t = d + 3 + k, t1 = d + 3 + next;
    faces.push_back({1, b, b1});
    faces.push_back({d + 2, t1, t});
    faces.push_back({b, t, b1});
    faces.push_back({t, t1, b1});
  }
  makePrimitive(vertices, faces);
}

void zv_IndexFaceSet::makeCone(int divide, double radius, double height) {
  if (divide < 1 || !fits(2LL * divide, divide + 2LL)) return;
  const int d = divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(d) + 2);
  vertices.emplace_back(0, 0, 0);
  vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) {
    const double t = 2 * k * kPi / d;
    vertices.emplace_back(radius * std::cos(t), radius * std::sin(t), 0);
  }
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(d) * 2);
  for (int k = 0; k < d; ++k) {
    const int r = k + 3, r1 = (k + 1) % d + 3;
    faces.push_back({1, r, r1});
    faces.push_back({2, r1, r});
  }
  makePrimitive(vertices, faces);
}

// --- Divide setters ----------------------------------------------------------

void zv_IndexFaceSet::setCircleDivide(int divide) {
  if (getPosSize() < 2) return;
  makeCircle(divide, getPosVec(1).x);
}

void zv_IndexFaceSet::setSphereDivide(int divide) {
  if (getPosSize() < 1) return;
  makeSphere(divide, getPosVec(0).y);
}

void zv_IndexFaceSet::setPrismDivide(int divide) {
  const int n = getPosSize() / 2 - 1;
  if (n < 3) return;
  makePrism(divide, getPosVec(n + 2).x, getPosVec(1).x, -getPosVec(n + 1).z);
}

void zv_IndexFaceSet::setConeDivide(int divide) {
  if (getPosSize() < 3) return;
  makeCone(divide, getPosVec(2).x, -getPosVec(1).z);
}

// --- Resizers ----------------------------------------------------------------

void zv_IndexFaceSet::placeBlock(const zv_Vector& size) {
  for (int k = 0; k < 8; ++k)
    moveVertexPos(k, kUnitBlock[k][0] * size.x, kUnitBlock[k][1] * size.y,
                  kUnitBlock[k][2] * size.z);
}

void zv_IndexFaceSet::setBlockSize(double x, double y, double z) {
  if (isBlock()) placeBlock(zv_Vector(x, y, z));
}

void zv_IndexFaceSet::setBlockSize(double length, int axis) {
  if (!isBlock() || axis < 0 || axis > 2) return;
  zv_Vector size = getPosVec(0) * 2.0;
  setComponent(size, axis, length);
  placeBlock(size);
}

void zv_IndexFaceSet::setBlockScale(double scale, int axis) {
  if (!isBlock() || axis < 0 || axis > 2) return;
  zv_Vector size = getPosVec(0) * 2.0;
  setComponent(size, axis, component(size, axis) * scale);
  placeBlock(size);
}

void zv_IndexFaceSet::setBlockScale(double x, double y, double z) {
  if (!isBlock()) return;
  const zv_Vector size = getPosVec(0) * 2.0;
  placeBlock(zv_Vector(size.x * x, size.y * y, size.z * z));
}

void zv_IndexFaceSet::setBlockScale(double scale) { setBlockScale(scale, scale, scale); }

void zv_IndexFaceSet::setCircleRadius(double radius) {
  if (getPosSize() < 2 || isZeroReference(getPosVec(1).x)) return;
  setCircleScale(radius / getPosVec(1).x);
}

void zv_IndexFaceSet::setCircleScale(double scale) {
  for (int v = 1; v < getPosSize(); ++v) {
    const zv_Vector p = getPosVec(v);
    moveVertexPos(v, scale * p.x, scale * p.y, 0);
  }
}

void zv_IndexFaceSet::setSphereRadius(double radius) {
  if (getPosSize() < 1 || isZeroReference(getPosVec(0).y)) return;
  setSphereScale(radius / getPosVec(0).y);
}

void zv_IndexFaceSet::setSphereScale(double scale) {
  for (int v = 0; v < getPosSize(); ++v) moveVertexPos(v, getPosVec(v) * scale);
}

void zv_IndexFaceSet::placeRim(int first, int count, double radius, double z) {
  for (int k = 0; k < count; ++k) {
    const double t = 2 * k * kPi / count;
    moveVertexPos(first + k, radius * std::cos(t), radius * std::sin(t), z);
  }
}

void zv_IndexFaceSet::setPrismTopRadius(double radius) {
  const int n = getPosSize() / 2;
  if (n <= 1) return;
  placeRim(n + 1, n - 1, radius, getPosVec(n + 1).z);
}

void zv_IndexFaceSet::setPrismBottomRadius(double radius) {
  const int n = getPosSize() / 2;
  if (n <= 1) return;
  placeRim(1, n - 1, radius, 0);
}

void zv_IndexFaceSet::setPrismHeight(double height) {
  const int n = getPosSize() / 2;
  for (int v = n; v < 2 * n; ++v) {
    const zv_Vector p = getPosVec(v);
    moveVertexPos(v, p.x, p.y, -height);
  }
}

void zv_IndexFaceSet::setConeRadius(double radius) {
  if (getPosSize() < 3) return;
  placeRim(2, getPosSize() - 2, radius, 0);
}

bool zv_IndexFaceSet::setConeHeight(double height) { return moveVertexPos(1, 0, 0, -height); }
