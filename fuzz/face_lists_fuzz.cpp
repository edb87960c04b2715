// Builds a solid from arbitrary face lists, as a model-file reader hands them
// over: a refused mesh must leave the solid empty, and an accepted one must
// be walkable (every ring and every walk around a vertex comes back) and
// survive the shape builders' edits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "solid/zv_Solid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  zvfuzz::reportToNowhere();
  // Byte 0: vertex count and the solid flag; then per face a length byte
  // (0..7) and that many id bytes, ids running from -1 past the last vertex.
  const int vertexCount = data[0] & 31;
  const bool solidFlag = (data[0] & 32) != 0;
  std::vector<zv_Vector> vertices;
  for (int i = 0; i < vertexCount; ++i) vertices.emplace_back(i % 3, i / 3 % 3, i / 9);
  std::vector<std::vector<int>> faces;
  size_t at = 1;
  while (at < size) {
    const int length = data[at++] & 7;
    std::vector<int> face;
    for (int k = 0; k < length && at < size; ++k) face.push_back(data[at++] % (vertexCount + 3) - 1);
    faces.push_back(face);
  }

  zv_Solid solid;
  solid.setHistoryMode(true);
  if (!solid.MakeMesh(&vertices, &faces, nullptr, solidFlag)) {
    if (!solid.isEmpty()) __builtin_trap();
    return 0;
  }
  if (!solid.checkDB()) __builtin_trap();
  volatile size_t touched = 0;
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    touched = touched + solid.getAllNeighborVertices(v).size() + solid.getAllLoopsOfVertex(v).size();
  }
  for (zv_Loop* l = solid.getNextLoop(nullptr); l; l = solid.getNextLoop(l)) {
    touched = touched + solid.getAllNeighborLoops(l).size();
    l->getNormal();
  }
  // Edits of the shape builders on whatever was built.
  for (int id = 1; id <= 4; ++id) {
    if (zv_Edge* edge = solid.getEdge(id)) solid.contractEdge(edge, id % 2 == 0);
  }
  solid.pushPolygonVertex(zv_Vector(5, 5, 5), true);
  solid.setHistoryMark();
  solid.undoHistory();
  solid.redoHistory();
  if (!solid.checkDB()) __builtin_trap();
  return 0;
}
