// The primitive solids. They share the face set's vertex tables (vertex k of
// the face set is the solid's vertex k + 1), which the resizers and divide
// setters rely on; the faces differ only for the sphere, whose bands are
// quads here and come after both caps.
#include <climits>
#include <cmath>

#include "zv_IFSetHandle.h"
#include "zv_Modify.h"

namespace {

const double kPi = 3.14159265358979323846;

const double kUnitBlock[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
// +z, -z, +x, -x, +y, -y, each counter-clockwise seen from outside.
const int kBlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

// Whether a primitive of this many faces (at most four corners each) and
// vertices keeps every id and count an int.
bool fits(long long faces, long long vertices) {
  return faces * 4 <= INT_MAX && vertices <= INT_MAX;
}

bool isZero(double reference) { return std::fabs(reference) < 1e-12; }

double component(const zv_Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

zv_Vector axisFactors(int axis, double factor) {
  return zv_Vector(axis == 0 ? factor : 1, axis == 1 ? factor : 1, axis == 2 ? factor : 1);
}

zv_Vector rimPoint(double radius, double angle, double z) {
  return zv_Vector(radius * std::cos(angle), radius * std::sin(angle), z);
}

}  // namespace

// ---- Building ----

void zv_Modify::SyncTesselateMode() {
  if (getTesselateMode()) {
    setTesselateMode(true);
  } else {
    clearLoopTesselateMode();
  }
}

void zv_Modify::BuildPrimitive(const std::vector<zv_Vector>& vertices,
                               const std::vector<std::vector<int>>& faces) {
  allClear();
  zv_IFSetHandle builder;
  builder.init(getDataBase());
  builder.makeTopology(&vertices, &faces, true);
  makeAllCache();
  SyncTesselateMode();
}

void zv_Modify::makeBlock(double x, double y, double z) {
  if (!hasDataBase()) return;
  std::vector<zv_Vector> vertices;
  for (const auto& c : kUnitBlock) vertices.emplace_back(c[0] * x, c[1] * y, c[2] * z);
  std::vector<std::vector<int>> faces;
  for (const auto& f : kBlockFaces) faces.push_back({f[0], f[1], f[2], f[3]});
  BuildPrimitive(vertices, faces);
}

void zv_Modify::makeCircle(int divide, double radius) {
  if (!hasDataBase() || divide < 1 || !fits(4LL * divide, 4LL * divide + 1)) return;
  const int rim = 4 * divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(rim) + 1);
  vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < rim; ++k) vertices.push_back(rimPoint(radius, k * kPi / (2 * divide), 0));
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(rim));
  for (int k = 0; k < rim; ++k) faces.push_back({1, k + 2, k + 1 < rim ? k + 3 : 2});
  BuildPrimitive(vertices, faces);
}

void zv_Modify::makeSphere(int divide, double radius) {
  const long long d = divide;
  if (!hasDataBase() || divide < 1 || !fits(8 * d * d, 4 * d * (2 * d - 1) + 2)) return;
  const int ring = 4 * divide;  // vertices per ring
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
  faces.reserve(static_cast<size_t>(8 * d * d));
  // Ring j's vertex k has the id 2 + ring * j + k, wrapping in k.
  auto id = [&](int j, int k) { return 2 + ring * j + (k % ring); };
  for (int k = 0; k < ring; ++k) faces.push_back({1, id(0, k + 1), id(0, k)});
  const int south = static_cast<int>(vertices.size());
  for (int k = 0; k < ring; ++k) faces.push_back({south, id(rings - 1, k), id(rings - 1, k + 1)});
  for (int j = 0; j + 1 < rings; ++j) {
    for (int k = 0; k < ring; ++k) {
      faces.push_back({id(j, k), id(j, k + 1), id(j + 1, k + 1), id(j + 1, k)});
    }
  }
  BuildPrimitive(vertices, faces);
}

void zv_Modify::makePrism(int divide, double topRadius, double bottomRadius, double height) {
  if (!hasDataBase() || divide < 1 || !fits(4LL * divide, 2LL * divide + 2)) return;
  const int d = divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(d) * 2 + 2);
  vertices.emplace_back(0, 0, 0);
  for (int k = 0; k < d; ++k) vertices.push_back(rimPoint(bottomRadius, 2 * k * kPi / d, 0));
  vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) vertices.push_back(rimPoint(topRadius, 2 * k * kPi / d, -height));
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
  BuildPrimitive(vertices, faces);
}

void zv_Modify::makeCone(int divide, double radius, double height) {
  if (!hasDataBase() || divide < 1 || !fits(2LL * divide, divide + 2LL)) return;
  const int d = divide;
  std::vector<zv_Vector> vertices;
  vertices.reserve(static_cast<size_t>(d) + 2);
  vertices.emplace_back(0, 0, 0);
  vertices.emplace_back(0, 0, -height);
  for (int k = 0; k < d; ++k) vertices.push_back(rimPoint(radius, 2 * k * kPi / d, 0));
  std::vector<std::vector<int>> faces;
  faces.reserve(static_cast<size_t>(d) * 2);
  for (int k = 0; k < d; ++k) {
    const int r = k + 3, r1 = (k + 1) % d + 3;
    faces.push_back({1, r, r1});
    faces.push_back({2, r1, r});
  }
  BuildPrimitive(vertices, faces);
}

// ---- Divide setters ----

void zv_Modify::setCircleDivide(int divide) {
  if (!hasDataBase() || getVertexNum() < 2 || getLoopNum() == 4LL * divide) return;
  makeCircle(divide, getNextVertex(getNextVertex(nullptr))->getPosition().x);
}

void zv_Modify::setSphereDivide(int divide) {
  if (!hasDataBase() || getVertexNum() < 1) return;
  makeSphere(divide, getNextVertex(nullptr)->getPosition().y);
}

void zv_Modify::setPrismDivide(int divide) {
  const int n = getVertexNum() / 2;
  if (n < 3) return;
  const zv_Vertex* top = getVertex(n + 2);
  const zv_Vertex* bottom = getVertex(2);
  const zv_Vertex* topCentre = getVertex(n + 1);
  if (!top || !bottom || !topCentre) return;
  makePrism(divide, top->getPosition().x, bottom->getPosition().x, -topCentre->getPosition().z);
}

void zv_Modify::setConeDivide(int divide) {
  if (getVertexNum() < 5) return;
  const zv_Vertex* rim = getVertex(3);
  const zv_Vertex* apex = getVertex(2);
  if (!rim || !apex) return;
  makeCone(divide, rim->getPosition().x, -apex->getPosition().z);
}

// ---- Resizers ----

bool zv_Modify::isBlock() const { return getVertexNum() == 8 && getLoopNum() == 6; }

void zv_Modify::ScaleVertices(const zv_Vector& f) {
  for (zv_Vertex* v = getNextVertex(nullptr); v; v = getNextVertex(v)) {
    const zv_Vector p = v->getPosition();
    moveVertex(v, zv_Vector(p.x * f.x, p.y * f.y, p.z * f.z));
  }
}

void zv_Modify::setBlockSize(double x, double y, double z) {
  if (!isBlock()) return;
  const zv_Vector c = getNextVertex(nullptr)->getPosition();
  if (isZero(c.x) || isZero(c.y) || isZero(c.z)) return;
  ScaleVertices(zv_Vector(x / (2 * c.x), y / (2 * c.y), z / (2 * c.z)));
}

void zv_Modify::setBlockSize(double length, int axis) {
  if (!isBlock() || axis < 0 || axis > 2) return;
  const double c = component(getNextVertex(nullptr)->getPosition(), axis);
  if (isZero(c)) return;
  ScaleVertices(axisFactors(axis, length / (2 * c)));
}

void zv_Modify::setBlockScale(double scale, int axis) {
  if (!isBlock() || axis < 0 || axis > 2) return;
  ScaleVertices(axisFactors(axis, scale));
}

void zv_Modify::setBlockScale(double x, double y, double z) {
  if (isBlock()) ScaleVertices(zv_Vector(x, y, z));
}

void zv_Modify::setBlockScale(double scale) { setBlockScale(scale, scale, scale); }

void zv_Modify::setCircleRadius(double radius) {
  if (!hasDataBase() || getVertexNum() < 2) return;
  const double reference = getNextVertex(getNextVertex(nullptr))->getPosition().x;
  if (!isZero(reference)) setCircleScale(radius / reference);
}

void zv_Modify::setCircleScale(double scale) {
  zv_Vertex* first = getNextVertex(nullptr);
  if (!first) return;
  for (zv_Vertex* v = getNextVertex(first); v; v = getNextVertex(v)) {
    const zv_Vector p = v->getPosition();
    moveVertex(v, zv_Vector(scale * p.x, scale * p.y, 0));
  }
}

void zv_Modify::setSphereRadius(double radius) {
  const zv_Vertex* pole = getNextVertex(nullptr);
  if (!pole || isZero(pole->getPosition().y)) return;
  setSphereScale(radius / pole->getPosition().y);
}

void zv_Modify::setSphereScale(double scale) { ScaleVertices(zv_Vector(scale, scale, scale)); }

void zv_Modify::PlaceRim(int first, int count, double radius, double z) {
  for (int k = 0; k < count; ++k) {
    if (zv_Vertex* v = getVertex(first + k)) moveVertex(v, rimPoint(radius, 2 * k * kPi / count, z));
  }
}

void zv_Modify::setPrismTopRadius(double radius) {
  const int n = getVertexNum() / 2;
  const zv_Vertex* top = getVertex(n + 2);
  if (n <= 1 || !top) return;
  PlaceRim(n + 2, n - 1, radius, top->getPosition().z);
}

void zv_Modify::setPrismBottomRadius(double radius) {
  const int d = getVertexNum() / 2 - 1;
  if (d > 0) PlaceRim(2, d, radius, 0);
}

void zv_Modify::setPrismHeight(double height) {
  const int n = getVertexNum() / 2;
  for (int id = n + 1; n > 0 && id <= 2 * n; ++id) {
    if (zv_Vertex* v = getVertex(id)) {
      const zv_Vector p = v->getPosition();
      moveVertex(v, zv_Vector(p.x, p.y, -height));
    }
  }
}

void zv_Modify::setConeRadius(double radius) {
  const int m = getVertexNum() - 2;
  if (m > 0) PlaceRim(3, m, radius, 0);
}

bool zv_Modify::setConeHeight(double height) {
  return moveVertexPos(2, zv_Vector(0, 0, -height), 1);
}
