// The face set's primitives. The resizers and divide setters rely on the
// fixed vertex numbering the makers lay down, so the tables below are part
// of the interface: clones and animations keep their vertex numbers across a
// resize.
#include <cmath>

#include "shape/zv_IndexFaceSet.h"
#include "shape/zv_PrimitiveMesh.h"

namespace {

const double kPi = 3.14159265358979323846;

// The reference coordinate of a radius setter; a zero one has no factor.
bool isZeroReference(double reference) { return std::fabs(reference) < 1e-12; }

// Axes 0, 1 and 2 are x, y and z. Any other number falls through to z, so callers check the range
// first.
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
  zv_Vector corners[8];
  for (int k = 0; k < 8; ++k) {
    const double* c = zv_UnitBlockCorners[k];
    corners[k].set(c[0] * x, c[1] * y, c[2] * z);
  }
  int indices[24];
  // The face table counts corners from 1 while makeIFSet is handed indices from 0, hence the
  // subtraction; face f fills slots 4f to 4f + 3.
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) indices[f * 4 + k] = zv_BlockFaces[f][k] - 1;
  makeIFSet(6, 4, indices, 8, corners, 0);
}

// When the mesh builder answers false nothing is built, so the set keeps the shape it had. The
// sphere, prism and cone makers work the same way.
void zv_IndexFaceSet::makeCircle(int divide, double radius) {
  zv_PrimitiveMesh mesh;
  if (zv_MakeCircleMesh(divide, radius, &mesh)) makePrimitive(mesh.vertices, mesh.faces);
}

void zv_IndexFaceSet::makeSphere(int divide, double radius) {
  zv_PrimitiveMesh mesh;
  if (zv_MakeSphereMesh(divide, radius, false, &mesh)) makePrimitive(mesh.vertices, mesh.faces);
}

void zv_IndexFaceSet::makePrism(int divide, double topRadius, double bottomRadius,
                                double height) {
  zv_PrimitiveMesh mesh;
  if (zv_MakePrismMesh(divide, topRadius, bottomRadius, height, &mesh)) {
    makePrimitive(mesh.vertices, mesh.faces);
  }
}

void zv_IndexFaceSet::makeCone(int divide, double radius, double height) {
  zv_PrimitiveMesh mesh;
  if (zv_MakeConeMesh(divide, radius, height, &mesh)) makePrimitive(mesh.vertices, mesh.faces);
}

// --- Divide setters ----------------------------------------------------------

void zv_IndexFaceSet::setCircleDivide(int divide) {
  if (getPosSize() < 2) return;
  // Rim vertex 1 lies at angle zero, so its x is the radius. It is read before the rebuild
  // replaces the positions.
  makeCircle(divide, getPosVec(1).x);
}

void zv_IndexFaceSet::setSphereDivide(int divide) {
  if (getPosSize() < 1) return;
  makeSphere(divide, getPosVec(0).y);
}

// A prism of n sides has 2n + 2 vertices, half at the bottom and half at the top. With 14
// positions n is 6: the bottom rim starts at 1, the top half at 7 and the top rim at 8. The top
// lies at negative z, so the sign is turned to get the height.
void zv_IndexFaceSet::setPrismDivide(int divide) {
  const int n = getPosSize() / 2 - 1;
  if (n < 3) return;
  makePrism(divide, getPosVec(n + 2).x, getPosVec(1).x, -getPosVec(n + 1).z);
}

// Vertex 1 is the apex at z = -height and the rim starts at vertex 2, whose x is the radius.
void zv_IndexFaceSet::setConeDivide(int divide) {
  if (getPosSize() < 3) return;
  makeCone(divide, getPosVec(2).x, -getPosVec(1).z);
}

// --- Resizers ----------------------------------------------------------------

void zv_IndexFaceSet::placeBlock(const zv_Vector& size) {
  for (int k = 0; k < 8; ++k) {
    const double* c = zv_UnitBlockCorners[k];
    moveVertexPos(k, c[0] * size.x, c[1] * size.y, c[2] * size.z);
  }
}

void zv_IndexFaceSet::setBlockSize(double x, double y, double z) {
  if (isBlock()) placeBlock(zv_Vector(x, y, z));
}

// Corner 0 holds half of each edge length, so doubling it recovers the size. From corner 0 at (1,
// 2, 3) the size is (2, 4, 6); length 10 on axis 1 makes it (2, 10, 6).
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

// Vertex 0, the centre, is skipped. A scale of zero folds the rim onto it, after which
// setCircleRadius has no reference left and does nothing.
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

// Positions come from the angle, not from the old ones, so a rim shrunk to radius zero can be
// opened again. With count 4 the angles are 0, 90, 180 and 270 degrees; the first vertex lands on
// the x axis, where the divide setters read the radius.
void zv_IndexFaceSet::placeRim(int first, int count, double radius, double z) {
  for (int k = 0; k < count; ++k) {
    const double t = 2 * k * kPi / count;
    moveVertexPos(first + k, radius * std::cos(t), radius * std::sin(t), z);
  }
}

void zv_IndexFaceSet::setPrismTopRadius(double radius) {
  // Here n is half the vertex count, one more than in setPrismDivide. For 14 vertices n is 7, and
  // rim vertices 8 to 13 move at their present z.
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
  // Only the top half moves, keeping x and y so that the radii stay.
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
