// Builds a solid from arbitrary face lists, as a model-file reader hands them
// over: a refused mesh must leave the solid empty, and an accepted one must
// be walkable (every ring and every walk around a vertex comes back) and
// survive the shape builders' edits and then the Euler-like edits, with
// undo and redo. The store must pass its check after every edit: the
// builder makes shapes the edits never make themselves (edges from a vertex
// to itself, loops on both halves of an edge, faces meeting only at a
// vertex), and no edit may leave an element linked to an erased one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "solid/zv_Solid.h"

namespace {

void mustHold(const zv_Solid& solid) {
  if (!solid.checkDB()) __builtin_trap();
}

// Picks the edits after the shape builders' ones, from the input's bytes.
class Picker {
public:
  Picker(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) m_state = (m_state ^ data[i]) * 0x100000001b3ULL;
  }
  int roll(int n) {
    m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return n > 0 ? static_cast<int>((m_state >> 33) % static_cast<uint64_t>(n)) : 0;
  }
  template <typename T>
  T* pick(const std::vector<T*>& slots) {
    if (slots.empty()) return nullptr;
    T* element = slots[static_cast<size_t>(roll(static_cast<int>(slots.size())))];
    return element->getID() == -1 ? nullptr : element;
  }

private:
  uint64_t m_state = 0xcbf29ce484222325ULL;
};

// One Euler-like edit on elements the picker names; most are refused.
void editOnce(zv_Solid& solid, Picker& picker) {
  const zv_DataBase& db = *solid.getDataBase();
  zv_Vertex* vertex = picker.pick(db.getVertexSlots());
  zv_Half* half = picker.pick(db.getHalfSlots());
  zv_Edge* edge = picker.pick(db.getEdgeSlots());
  zv_Loop* loop = picker.pick(db.getLoopSlots());
  switch (picker.roll(11)) {
    case 0: solid.deleteVertex(vertex); break;
    case 1: solid.deleteEdge(edge); break;
    case 2: solid.deleteLoop(loop); break;
    case 3: solid.makeLoop(half); break;
    case 4: {
      zv_Half* other = half ? half->getNext() : nullptr;
      for (int k = picker.roll(4); other && k > 0; --k) other = other->getNext();
      solid.separateLoop(half, other);
      break;
    }
    case 5: solid.uniteLoop(edge); break;
    case 6: solid.separateEdge(edge); break;
    case 7: solid.uniteEdge(vertex); break;
    case 8: solid.UniteEdge(vertex, false); break;
    case 9: {
      zv_Vertex* other = picker.pick(db.getVertexSlots());
      zv_Half* at = other ? other->getOneHalf() : nullptr;
      zv_Half* from = vertex ? vertex->getOneHalf() : nullptr;
      if (from && at) {
        solid.makeEdge(vertex, other, from->getPrev(), from, at->getPrev(), at);
      } else if (from) {
        solid.makeEdge(vertex, other, from->getPrev(), from);
      } else {
        solid.makeEdge(vertex, other);
      }
      break;
    }
    default:
      if (edge) solid.contractEdge(edge, picker.roll(2) == 0);
  }
}

}  // namespace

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
  mustHold(solid);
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
    mustHold(solid);
  }
  solid.pushPolygonVertex(zv_Vector(5, 5, 5), true);
  mustHold(solid);
  solid.setHistoryMark();
  solid.undoHistory();
  mustHold(solid);
  solid.redoHistory();
  mustHold(solid);

  // Then Euler-like edits, each its own group, and every group undone and
  // redone again: an edit that succeeds is one its inverse takes back.
  Picker picker(data, size);
  for (int n = 0; n < 24; ++n) {
    editOnce(solid, picker);
    solid.setHistoryMark();
    mustHold(solid);
  }
  const int done = solid.getHistory().GetComIndex();
  while (solid.getHistory().GetComIndex() >= 0) {
    if (!solid.undoHistory()) __builtin_trap();
    mustHold(solid);
  }
  while (solid.redoHistory()) mustHold(solid);
  if (solid.getHistory().GetComIndex() != done) __builtin_trap();
  return 0;
}
