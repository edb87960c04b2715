// The vertex and face tables of the five primitive shapes (block, circle,
// sphere, prism, cone), shared by the face set and the solid. Both number the
// vertices alike (vertex k here is the face set's index k and the solid's
// vertex id k + 1), which their resizers and divide setters rely on. Faces
// are lists of 1-based vertex ids, counter-clockwise seen from outside.
//
// Angles: θk = k π / (2 d) for the circle and the sphere's rings, 2 k π / d
// for the prism and the cone. The prism and the cone extend from z = 0
// towards negative z.
#ifndef ZV_PRIMITIVEMESH_H
#define ZV_PRIMITIVEMESH_H

#include <vector>

#include "math/zv_Vector.h"

struct zv_PrimitiveMesh {
  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
};

// The unit block's corners (each component ±0.5) and its +z, -z, +x, -x, +y
// and -y quads.
extern const double zv_UnitBlockCorners[8][3];
extern const int zv_BlockFaces[6][4];

// Each fills the mesh and returns true; false, the mesh untouched, for a
// divide below 1 or a mesh whose vertex or corner count would not fit in an
// int.
bool zv_MakeBlockMesh(double x, double y, double z, zv_PrimitiveMesh* mesh);
// 4d + 1 vertices (the centre first), 4d triangles around it.
bool zv_MakeCircleMesh(int divide, double radius, zv_PrimitiveMesh* mesh);
// 4d (2d - 1) + 2 vertices: the north pole, rings j = 0 .. 2d - 2 of 4d
// vertices, the south pole. Faces: the 4d north-cap triangles, then with
// bandQuads false the bands as two triangles per cell and the south cap,
// with bandQuads true the south cap and then the bands as quads.
bool zv_MakeSphereMesh(int divide, double radius, bool bandQuads, zv_PrimitiveMesh* mesh);
// 2d + 2 vertices: bottom centre, bottom rim, top centre, top rim; per k the
// bottom, top and two side triangles.
bool zv_MakePrismMesh(int divide, double topRadius, double bottomRadius, double height,
                      zv_PrimitiveMesh* mesh);
// d + 2 vertices: base centre, apex, rim; per k the base and side triangles.
bool zv_MakeConeMesh(int divide, double radius, double height, zv_PrimitiveMesh* mesh);

#endif
