#include "solid/zv_IFSetHandle.h"

#include <algorithm>
#include <string>

#include "base/zv_ErrorQueue.h"

namespace {

const char* const kClass = "zv_IFSetHandle";

void link(zv_Half* half, zv_Half* next) {
  half->setNext(next);
  next->setPrev(half);
}

// The dump that refuses a vertex pair: the edge, its two end vertices (right
// half's first) and their positions.
std::string edgeDump(const zv_Edge* edge) {
  const zv_Vertex* right = edge->getRightHalf()->getVertex();
  const zv_Vertex* left = edge->getLeftHalf()->getVertex();
  const zv_Vector r = right->getPosition();
  const zv_Vector l = left->getPosition();
  return zv_StrPrintf("Edge ID ... %d\n", edge->getID()) +
         zv_StrPrintf("VID ... %d, %d\n", right->getID(), left->getID()) +
         zv_StrPrintf("RPosition ... (%g, %g, %g), ", r.x, r.y, r.z) +
         zv_StrPrintf("LPosition ... (%g, %g, %g), ", l.x, l.y, l.z);
}

}  // namespace

// ---- zv_EdgeLookup ----

void zv_EdgeLookup::enter(int vertexID, int otherID, std::uint32_t edge) {
  const size_t slot = static_cast<size_t>(vertexID);
  if (slot >= m_ends.size()) m_ends.resize(slot + 1);
  Ends& ends = m_ends[slot];
  const Entry entry{otherID, edge};
  if (ends.count < kInline) {
    ends.entries[ends.count] = entry;
  } else {
    const int index = static_cast<int>(m_chained.size());
    m_chained.push_back({entry, -1});
    if (ends.chainTail >= 0) {
      m_chained[static_cast<size_t>(ends.chainTail)].next = index;
    } else {
      ends.chainHead = index;
    }
    ends.chainTail = index;
  }
  ++ends.count;
}

const zv_EdgeLookup::Ends* zv_EdgeLookup::endsOf(int vertexID) const {
  return vertexID > 0 && static_cast<size_t>(vertexID) < m_ends.size()
             ? &m_ends[static_cast<size_t>(vertexID)]
             : nullptr;
}

void zv_EdgeLookup::add(int vertexID1, int vertexID2, zv_Edge* edge) {
  // Ids below 1 name no vertex: nothing can be found under them.
  if (!edge || vertexID1 < 1 || vertexID2 < 1 || m_edges.size() >= kAtStart) return;
  // The edge has just been made, so its right half and vertex are at hand;
  // a search then knows the way it runs without looking at them.
  const zv_Half* right = edge->getRightHalf();
  const int start = right && right->getVertex() ? right->getVertex()->getID() : -1;
  const std::uint32_t index = static_cast<std::uint32_t>(m_edges.size());
  m_edges.push_back(edge);
  m_oriented.push_back(start == vertexID1 || start == vertexID2);
  const std::uint32_t first = start == vertexID1 ? kAtStart : 0;
  const std::uint32_t second = start == vertexID2 && start != vertexID1 ? kAtStart : 0;
  enter(vertexID1, vertexID2, index | first);
  enter(vertexID2, vertexID1, index | second);
}

zv_Edge* zv_EdgeLookup::first(int vertexID) const {
  const Ends* ends = endsOf(vertexID);
  return ends && ends->count > 0 ? edgeOf(ends->entries[0]) : nullptr;
}

zv_Edge* zv_EdgeLookup::between(int vertexID1, int vertexID2, int* startsAtFirst) const {
  const Ends* ends1 = endsOf(vertexID1);
  const Ends* ends2 = endsOf(vertexID2);
  if (!ends1 || !ends2) return nullptr;
  // Entry order is the same under both ends, so either list finds the first.
  const bool fromFirst = ends1->count <= ends2->count;
  const Ends& ends = fromFirst ? *ends1 : *ends2;
  const int other = fromFirst ? vertexID2 : vertexID1;
  const Entry* found = nullptr;
  const int inlined = ends.count < kInline ? ends.count : kInline;
  for (int i = 0; i < inlined && !found; ++i) {
    if (ends.entries[i].other == other) found = &ends.entries[i];
  }
  for (int at = ends.chainHead; at >= 0 && !found;) {
    const Chained& chained = m_chained[static_cast<size_t>(at)];
    if (chained.entry.other == other) found = &chained.entry;
    at = chained.next;
  }
  if (!found) return nullptr;
  if (startsAtFirst) {
    const bool atSearched = (found->edge & kAtStart) != 0;
    *startsAtFirst = !m_oriented[found->edge & ~kAtStart] ? -1 : atSearched == fromFirst ? 1 : 0;
  }
  return edgeOf(*found);
}

void zv_EdgeLookup::reserve(size_t edges, int maxVertexID) {
  m_edges.reserve(edges);
  m_oriented.reserve(edges);
  if (maxVertexID > 0) m_ends.reserve(static_cast<size_t>(maxVertexID) + 1);
}

void zv_EdgeLookup::clear() {
  m_ends.clear();
  m_chained.clear();
  m_edges.clear();
  m_oriented.clear();
}

// ---- Open ends ----

// The halves that no ring has taken yet, by the vertex they start at: how
// many start there and the last one seen. A ring may only go on through a
// vertex where exactly one is left, so that one is all a step needs; taking
// it leaves none. This makes closing all rings linear in the halves.
class zv_IFSetHandle::OpenEnds {
public:
  explicit OpenEnds(const zv_DataBase& dataBase)
      : m_count(dataBase.getVertexSlots().size() + 1, 0),
        m_half(dataBase.getVertexSlots().size() + 1, nullptr) {
    for (zv_Half* half : dataBase.getHalfSlots()) {
      if (half->getID() == -1 || half->getPrev() || !half->getVertex()) continue;
      const size_t v = slot(half->getVertex());
      if (v == 0) continue;
      ++m_count[v];
      m_half[v] = half;
    }
  }
  // The one open half at the vertex, taken; null when there is none or more.
  zv_Half* take(const zv_Vertex* vertex) {
    const size_t v = slot(vertex);
    if (v == 0 || m_count[v] != 1) return nullptr;
    m_count[v] = 0;
    return m_half[v];
  }

private:
  size_t slot(const zv_Vertex* vertex) const {
    const int id = vertex ? vertex->getID() : -1;
    return id > 0 && static_cast<size_t>(id) < m_count.size() ? static_cast<size_t>(id) : 0;
  }
  std::vector<int> m_count;
  std::vector<zv_Half*> m_half;
};

// ---- zv_IFSetHandle ----

zv_IFSetHandle::zv_IFSetHandle(zv_DataBase* dataBase) : m_dataBase(dataBase) {}

zv_IFSetHandle::~zv_IFSetHandle() = default;

void zv_IFSetHandle::init(zv_DataBase* dataBase) {
  m_dataBase = dataBase;
  m_useCounts.clear();
}

void zv_IFSetHandle::clear() { init(nullptr); }

bool zv_IFSetHandle::Fail() {
  m_dataBase->allClear();
  m_useCounts.clear();
  m_enterEdges = true;
  return false;
}

unsigned char& zv_IFSetHandle::UseCount(const zv_Edge* edge) {
  const size_t slot = static_cast<size_t>(edge->getID() - 1);
  if (slot >= m_useCounts.size()) m_useCounts.resize(slot + 1, 0);
  return m_useCounts[slot];
}

bool zv_IFSetHandle::makeTopology(const std::vector<zv_Vector>* vertices,
                                  const std::vector<std::vector<int>>* faces, bool solid) {
  m_failedFace = -1;
  m_openVertex = -1;
  if (!m_dataBase) return false;
  if (!vertices || !faces) return Fail();
  size_t corners = 0;
  for (const std::vector<int>& face : *faces) corners += face.size();
  if (!start(vertices->data(), vertices->size(), faces->size(), corners, solid)) return Fail();
  zv_EdgeLookup lookup;
  if (solid) lookup.reserve(corners, m_dataBase->getVertexIDAdmin().getMaxID());
  for (size_t f = 0; f < faces->size(); ++f) {
    const std::vector<int>& face = (*faces)[f];
    if (!buildFace(face.data(), face.size(), lookup, solid)) {
      m_failedFace = static_cast<long long>(f);
      return Fail();
    }
  }
  return finish(solid);
}

bool zv_IFSetHandle::makeTopology(const zv_Vector* positions, size_t vertexCount, const int* ids,
                                  size_t faceCount, size_t corners, long long shift,
                                  bool solid) {
  m_failedFace = -1;
  m_openVertex = -1;
  if (!m_dataBase) return false;
  if ((vertexCount > 0 && !positions) || (faceCount > 0 && !ids) || corners == 0) return Fail();
  if (!start(positions, vertexCount, faceCount, faceCount * corners, solid)) return Fail();
  zv_EdgeLookup lookup;
  if (solid) lookup.reserve(faceCount * corners, m_dataBase->getVertexIDAdmin().getMaxID());
  // One face's ids at a time; the corner count is bounded by the caller's
  // array only when there is a face.
  if (faceCount > 0) m_faceIDs.resize(corners);
  for (size_t f = 0; f < faceCount; ++f) {
    for (size_t k = 0; k < corners; ++k) m_faceIDs[k] = ShiftedID(ids[f * corners + k], shift);
    if (!buildFace(m_faceIDs.data(), corners, lookup, solid)) {
      m_failedFace = static_cast<long long>(f);
      return Fail();
    }
  }
  return finish(solid);
}

bool zv_IFSetHandle::start(const zv_Vector* positions, size_t vertexCount, size_t faces,
                           size_t corners, bool solid) {
  // Everything the build makes, at once: a new edge per corner at most
  // (half as many on a closed surface with the solid flag; the room left
  // over is never touched).
  m_dataBase->reserve(vertexCount, 2 * corners, corners, faces);
  for (size_t i = 0; i < vertexCount; ++i) {
    zv_Vertex* vertex = m_dataBase->getNewVertex();
    if (!vertex) return false;
    vertex->setPosition(positions[i]);
  }
  m_onceUsed = 0;
  m_enterEdges = solid;
  if (solid) m_useCounts.reserve(m_dataBase->getEdgeSlots().size() + corners);
  return true;
}

bool zv_IFSetHandle::finish(bool solid) {
  m_enterEdges = true;
  // Halves are left open only on edges that one face alone took; a closed
  // surface has none, and the rings need no search.
  if (solid && ((m_onceUsed > 0 && !SearchUndefLoop()) || !m_dataBase->checkAll())) {
    return Fail();
  }
  return true;
}

bool zv_IFSetHandle::makeFace(const std::vector<int>& ids, zv_EdgeLookup& lookup, bool solid) {
  return buildFace(ids.data(), ids.size(), lookup, solid);
}

bool zv_IFSetHandle::buildFace(const int* ids, size_t count, zv_EdgeLookup& lookup, bool solid) {
  if (!m_dataBase || count == 0) return false;
  std::vector<zv_Half*>& faceHalves = m_faceHalves;
  std::vector<zv_Half*>& backHalves = m_backHalves;
  faceHalves.clear();
  backHalves.clear();
  for (size_t k = 1; k < count; ++k) {
    if (!DefineNewEH(ids[k - 1], ids[k], lookup, faceHalves, backHalves, solid)) return false;
  }
  if (!DefineNewEH(ids[count - 1], ids[0], lookup, faceHalves, backHalves, solid)) return false;
  if (!linkHalves(faceHalves, true)) return false;
  if (solid) return true;
  // Each back half runs against its face half, so the back ring runs the
  // pairs in reverse.
  std::reverse(backHalves.begin(), backHalves.end());
  return linkHalves(backHalves, false);
}

bool zv_IFSetHandle::DefineNewEH(int a, int b, zv_EdgeLookup& lookup,
                                 std::vector<zv_Half*>& faceHalves,
                                 std::vector<zv_Half*>& backHalves, bool solid) {
  if (!m_dataBase) return false;
  if (!m_dataBase->existVertex(a) || !m_dataBase->existVertex(b)) {
    zv_ReportError(kClass, "DefineNewEH", 1, "No Exist Vertex Error.");
    return false;
  }
  if (solid) {
    int startsAtA = -1;
    if (zv_Edge* edge = lookup.between(a, b, &startsAtA)) {
      // The face may only take the left half, which runs from b to a unless
      // the face that made the edge ran from a to b as this one does; two
      // faces of opposite winding cannot share an edge.
      zv_Half* left = edge->getLeftHalf();
      const bool sameWay = startsAtA >= 0 ? startsAtA == 1
                                          : edge->getRightHalf()->getVertex()->getID() == a;
      unsigned char& uses = UseCount(edge);
      if (!sameWay) {
        faceHalves.push_back(left);
        if (++uses == 2) --m_onceUsed;
      }
      if (sameWay || uses > 2) {
        zv_ReportError(kClass, "DefineNewEH", 2, edgeDump(edge));
        return false;
      }
      return true;
    }
  }
  zv_Half* right = makeNewEdge(a, b, lookup);
  if (!right) return false;
  faceHalves.push_back(right);
  if (!solid) {
    backHalves.push_back(right->getParentEdge()->getLeftHalf());
    return true;
  }
  UseCount(right->getParentEdge()) = 1;
  ++m_onceUsed;
  return true;
}

zv_Half* zv_IFSetHandle::makeNewEdge(int a, int b, zv_EdgeLookup& lookup) {
  if (!m_dataBase) return nullptr;
  zv_Vertex* start = m_dataBase->getVertex(a);
  zv_Vertex* end = m_dataBase->getVertex(b);
  if (!start || !end) return nullptr;
  zv_Edge* edge = m_dataBase->getNewEdge();
  zv_Half* right = edge ? m_dataBase->getNewHalf() : nullptr;
  zv_Half* left = right ? m_dataBase->getNewHalf() : nullptr;
  if (!left) return nullptr;  // the store ran out of slots; the build fails and clears it
  right->setVertex(start);
  left->setVertex(end);
  right->setParentEdge(edge);
  left->setParentEdge(edge);
  edge->setRightHalf(right);
  edge->setLeftHalf(left);
  start->setOneHalf(right);
  end->setOneHalf(left);
  if (m_enterEdges) lookup.add(a, b, edge);
  return right;
}

zv_Edge* zv_IFSetHandle::searchEdge(int a, int b, const zv_EdgeLookup& lookup) const {
  return lookup.between(a, b);
}

zv_Edge* zv_IFSetHandle::getFirstEdge(int vertexID, const zv_EdgeLookup& lookup) const {
  return lookup.first(vertexID);
}

bool zv_IFSetHandle::CloseRing(zv_Half* start, OpenEnds& ends) {
  // Every step takes one open half, so the walk ends after at most as many
  // steps as there are open halves.
  zv_Half* half = start;
  for (;;) {
    const zv_Half* mate = zv_MateOf(half);
    const zv_Vertex* end = mate ? mate->getVertex() : nullptr;
    zv_Half* next = ends.take(end);
    if (!next) {
      m_openVertex = end ? end->getID() : -1;
      zv_ReportError(kClass, "SearchUndefLoop", 1, "Half Edge Count Error.");
      return false;
    }
    link(half, next);
    if (next == start) return true;
    half = next;
  }
}

bool zv_IFSetHandle::SearchUndefLoop() {
  m_openVertex = -1;
  if (!m_dataBase) return false;
  OpenEnds ends(*m_dataBase);
  for (zv_Half* half : m_dataBase->getHalfSlots()) {
    if (half->getID() == -1 || half->getNext()) continue;
    if (!CloseRing(half, ends)) return false;
  }
  return true;
}

bool zv_IFSetHandle::SearchUndefLoop(zv_Half* half) {
  m_openVertex = -1;
  if (!m_dataBase || !m_dataBase->existHalf(half) || half->getNext()) return false;
  OpenEnds ends(*m_dataBase);
  return CloseRing(half, ends);
}

bool zv_IFSetHandle::linkHalves(const std::vector<zv_Half*>& halves, bool withLoop) {
  if (!m_dataBase || halves.empty()) return false;
  zv_Loop* loop = nullptr;
  if (withLoop) {
    loop = m_dataBase->getNewLoop();
    if (!loop) return false;
    loop->setOneHalf(halves.front());
  }
  for (size_t k = 0; k < halves.size(); ++k) {
    link(halves[k], halves[(k + 1) % halves.size()]);
    halves[k]->setParentLoop(loop);
  }
  return true;
}
