// The primitive solids, from the same vertex tables as the face set's
// (zv_PrimitiveMesh); the faces differ only for the sphere, whose bands are
// quads here and come after both caps.
#include <cmath>

#include "solid/zv_IFSetHandle.h"
#include "solid/zv_Modify.h"
#include "shape/zv_PrimitiveMesh.h"

namespace {

const double kPi = 3.14159265358979323846;

// Guards the divisions by a coordinate read back from the solid. A block, circle or sphere once
// scaled to zero therefore stays as it is when a size or radius is asked for.
bool isZero(double reference) { return std::fabs(reference) < 1e-12; }

// Any axis other than 0 and 1 gives z, so callers check the range 0 to 2 first.
double component(const zv_Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The other axes get the factor 1, which ScaleVertices leaves unchanged: axis 1 with factor 3
// gives (1, 3, 1).
zv_Vector axisFactors(int axis, double factor) {
  return zv_Vector(axis == 0 ? factor : 1, axis == 1 ? factor : 1, axis == 2 ? factor : 1);
}

}  // namespace

// ---- Building ----

void zv_Modify::BuildPrimitive(const std::vector<zv_Vector>& vertices,
                               const std::vector<std::vector<int>>& faces) {
  // Emptying the store first makes the vertex ids start at 1 again; the setters below find the
  // centres, rims and apex by those ids.
  allClear();
  zv_IFSetHandle builder;
  builder.init(getDataBase());
  builder.makeTopology(&vertices, &faces, true);
  // The builder is handed only the store, so the draw lists are filled here.
  makeAllCache();
}

// The mesh is made before anything is cleared: sizes the mesh function refuses leave the present
// solid untouched. The other makers work the same way.
void zv_Modify::makeBlock(double x, double y, double z) {
  zv_PrimitiveMesh mesh;
  if (hasDataBase() && zv_MakeBlockMesh(x, y, z, &mesh)) BuildPrimitive(mesh.vertices, mesh.faces);
}

void zv_Modify::makeCircle(int divide, double radius) {
  zv_PrimitiveMesh mesh;
  if (hasDataBase() && zv_MakeCircleMesh(divide, radius, &mesh)) {
    BuildPrimitive(mesh.vertices, mesh.faces);
  }
}

void zv_Modify::makeSphere(int divide, double radius) {
  zv_PrimitiveMesh mesh;
  if (hasDataBase() && zv_MakeSphereMesh(divide, radius, true, &mesh)) {
    BuildPrimitive(mesh.vertices, mesh.faces);
  }
}

void zv_Modify::makePrism(int divide, double topRadius, double bottomRadius, double height) {
  zv_PrimitiveMesh mesh;
  if (hasDataBase() && zv_MakePrismMesh(divide, topRadius, bottomRadius, height, &mesh)) {
    BuildPrimitive(mesh.vertices, mesh.faces);
  }
}

void zv_Modify::makeCone(int divide, double radius, double height) {
  zv_PrimitiveMesh mesh;
  if (hasDataBase() && zv_MakeConeMesh(divide, radius, height, &mesh)) {
    BuildPrimitive(mesh.vertices, mesh.faces);
  }
}

// ---- Divide setters ----

void zv_Modify::setCircleDivide(int divide) {
  // The product is taken in long long so that a huge divide cannot overflow: a circle with 32
  // loops already has divide 8 and is left alone.
  if (!hasDataBase() || getVertexNum() < 2 || getLoopNum() == 4LL * divide) return;
  // The second vertex is the first on the rim, and its x is taken as the radius.
  makeCircle(divide, getNextVertex(getNextVertex(nullptr))->getPosition().x);
}

void zv_Modify::setSphereDivide(int divide) {
  if (!hasDataBase() || getVertexNum() < 1) return;
  makeSphere(divide, getNextVertex(nullptr)->getPosition().y);
}

void zv_Modify::setPrismDivide(int divide) {
  // The lower half of the ids is the bottom cap and the upper half the top cap, each with its
  // centre first. With 10 vertices n is 5: bottom centre 1 and rim 2 to 5, top centre 6 and rim 7
  // to 10.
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

// Scales about the origin, one moveVertex per vertex, so with recording on each vertex is a
// separate history entry.
void zv_Modify::ScaleVertices(const zv_Vector& f) {
  for (zv_Vertex* v = getNextVertex(nullptr); v; v = getNextVertex(v)) {
    const zv_Vector p = v->getPosition();
    moveVertex(v, zv_Vector(p.x * f.x, p.y * f.y, p.z * f.z));
  }
}

// Assumes a block centred on the origin, where a corner coordinate is half a side. With a corner
// at x = 1.5 and a wanted side of 6, the factor is 6 / 3 = 2.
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

// The first vertex, the centre, is not moved, and the others are put at z = 0 whatever their
// height was.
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

// Positions are computed afresh from the angle, not scaled, so a rim shrunk to radius 0 can be
// opened again. A count of 4 gives the angles 0, 90, 180 and 270 degrees; missing ids are skipped.
void zv_Modify::PlaceRim(int first, int count, double radius, double z) {
  for (int k = 0; k < count; ++k) {
    const double angle = 2 * k * kPi / count;
    if (zv_Vertex* v = getVertex(first + k)) {
      moveVertex(v, zv_Vector(radius * std::cos(angle), radius * std::sin(angle), z));
    }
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

// Moves the whole upper half of the ids, top centre included, and keeps x and y, so the top radius
// survives.
void zv_Modify::setPrismHeight(double height) {
  const int n = getVertexNum() / 2;
  for (int id = n + 1; n > 0 && id <= 2 * n; ++id) {
    if (zv_Vertex* v = getVertex(id)) {
      const zv_Vector p = v->getPosition();
      moveVertex(v, zv_Vector(p.x, p.y, -height));
    }
  }
}

// The rim begins at id 3, after the base centre and the apex, which is why two vertices are taken
// off the count.
void zv_Modify::setConeRadius(double radius) {
  const int m = getVertexNum() - 2;
  if (m > 0) PlaceRim(3, m, radius, 0);
}

bool zv_Modify::setConeHeight(double height) {
  // Base 1 makes the index the id itself (2 - 1 + 1 = 2); the default base 0 would move vertex 3,
  // on the rim.
  return moveVertexPos(2, zv_Vector(0, 0, -height), 1);
}
