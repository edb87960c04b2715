// Shape building out of the Euler-like operations: points, lines, polygons,
// moves by index and edge contraction. The primitive solids are in
// zv_ModifyPrimitive.cpp.
#include "solid/zv_Modify.h"

#include <algorithm>
#include <climits>

#include "base/zv_ErrorQueue.h"

namespace {

// The vertex id index - base + 1, or -1 when it falls outside the ints.
int vertexID(long long index, long long base) {
  const long long id = index - base + 1;
  return id >= 1 && id <= INT_MAX ? static_cast<int>(id) : -1;
}

}  // namespace

zv_Modify::zv_Modify(zv_DataBase* dataBase) : zv_Operation(dataBase) {}

zv_Modify::~zv_Modify() = default;

// ---- Points and lines ----

void zv_Modify::makePoint(int count, const zv_Vector* positions) {
  if (!hasDataBase() || count < 0 || (count > 0 && !positions)) return;
  allClear();
  for (int i = 0; i < count; ++i) makeVertex(positions[i]);
}

void zv_Modify::makePoint(const std::vector<zv_Vector>* positions) {
  if (!positions) return;
  makePoint(static_cast<int>(positions->size()), positions->data());
}

zv_Vertex* zv_Modify::pushPoint(const zv_Vector& position) { return makeVertex(position); }

void zv_Modify::makeLines(int count, const zv_Vector (*pairs)[2]) {
  if (!hasDataBase() || count < 0 || (count > 0 && !pairs)) return;
  allClear();
  for (int i = 0; i < count; ++i) pushLine(pairs[i][0], pairs[i][1]);
}

void zv_Modify::makeLines(const std::vector<zv_Vector>* positions) {
  if (!hasDataBase() || !positions) return;
  allClear();
  for (size_t i = 0; i + 1 < positions->size(); i += 2) pushLine((*positions)[i], (*positions)[i + 1]);
}

zv_Edge* zv_Modify::pushLine(const zv_Vector& start, const zv_Vector& end) {
  if (!hasDataBase()) return nullptr;
  zv_Vertex* first = makeVertex(start);
  zv_Vertex* second = makeVertex(end);
  return makeEdge(first, second);
}

bool zv_Modify::changeLine(int line, const zv_Vector& start, const zv_Vector& end) {
  if (line < 0) return false;
  zv_Vertex* first = getVertex(vertexID(2LL * line, 0));
  zv_Vertex* second = getVertex(vertexID(2LL * line + 1, 0));
  if (!first || !second) return false;
  moveVertex(first, start);
  moveVertex(second, end);
  return true;
}

bool zv_Modify::setLinePos(int line, int end, const zv_Vector& position) {
  // Any other end index would name a vertex of another line.
  if (line < 0 || (end != 0 && end != 1)) return false;
  const long long index = 2LL * line + end;
  return index <= INT_MAX && moveVertexPos(static_cast<int>(index), position, 0);
}

bool zv_Modify::setLinePos(int end, const zv_Vector& position) {
  return setLinePos(0, end, position);
}

bool zv_Modify::moveVertexPos(int index, const zv_Vector& position, int base) {
  zv_Vertex* vertex = getVertex(vertexID(index, base));
  return vertex && moveVertex(vertex, position);
}

bool zv_Modify::moveVertexPos(int index, double x, double y, double z, int base) {
  return moveVertexPos(index, zv_Vector(x, y, z), base);
}

bool zv_Modify::moveVertexPos(int index, const double* xyz, int base) {
  return xyz && moveVertexPos(index, zv_Vector(xyz[0], xyz[1], xyz[2]), base);
}

// ---- Polygons ----

zv_Loop* zv_Modify::FailPolygon(int code, const char* message) {
  zv_ReportError("zv_Modify", "makePolygon", code, message);
  allClear();
  return nullptr;
}

zv_Loop* zv_Modify::makePolygon(const std::vector<zv_Vector>* positions, bool open, bool clear) {
  if (!positions || positions->size() < 3 || !hasDataBase()) return nullptr;
  if (clear) allClear();
  std::vector<zv_Vertex*> p;
  p.reserve(positions->size());
  for (const zv_Vector& position : *positions) p.push_back(makeVertex(position));

  zv_Edge* last = makeEdge(p[1], p[0]);
  if (!last) return FailPolygon(1, "Make Edge Error.");
  for (size_t i = 2; i < p.size(); ++i) {
    // The chain's free end at p[i - 1]: the half arriving there is followed
    // by the one leaving it, and the new edge hangs in between.
    zv_Half* out = last->getLeftHalf()->getVertex() == p[i - 1] ? last->getLeftHalf()
                                                                 : last->getRightHalf();
    last = makeEdge(p[i - 1], p[i], zv_MateOf(out), out);
    if (!last) return FailPolygon(2, "Make Edge Error.");
  }
  if (open) return nullptr;

  zv_Half* hA = p.back()->getOneHalf();
  zv_Half* hB = p.front()->getOneHalf();
  zv_Half* mA = zv_MateOf(hA);
  if (!makeEdge(p.back(), p.front(), mA, hA, zv_MateOf(hB), hB)) {
    return FailPolygon(3, "Make Edge Error.");
  }
  // mA arrives at the last position, so its ring runs through the positions
  // in their order.
  zv_Loop* loop = makeLoop(mA);
  if (!loop) return FailPolygon(4, "Make Loop Error.");
  return loop;
}

zv_Loop* zv_Modify::makePolygon(const std::vector<zv_Vector>* positions, bool open) {
  return makePolygon(positions, open, false);
}

zv_Loop* zv_Modify::makePolygon(int count, const zv_Vector* positions, bool open, bool clear) {
  if (!positions || count < 3) return nullptr;
  const std::vector<zv_Vector> copy(positions, positions + count);
  return makePolygon(&copy, open, clear);
}

zv_Loop* zv_Modify::makePolygon(int count, const zv_Vector* positions, bool open) {
  return makePolygon(count, positions, open, false);
}

void zv_Modify::pushPolygonVertex(const zv_Vector& position, bool open) {
  if (!hasDataBase()) return;
  const int count = getVertexNum();
  if (count == 0) {
    makeVertex(position);
    return;
  }
  if (count == 1) {
    zv_Vertex* existing = getNextVertex(nullptr);
    if (existing->getOneHalf()) return;  // the edge could not be made
    makeEdge(makeVertex(position), existing);
    return;
  }
  if (!open) {
    std::vector<zv_Vector> positions;
    positions.reserve(static_cast<size_t>(count) + 1);
    for (zv_Vertex* v = getNextVertex(nullptr); v; v = getNextVertex(v)) {
      positions.push_back(v->getPosition());
    }
    positions.push_back(position);
    allClear();
    makePolygon(&positions, false, false);
    return;
  }
  // The corner at the free end is taken from the end vertex itself, and
  // checked before the new vertex is made, so nothing is left half built.
  zv_Vertex* end = getLastVertex();
  if (getVertexDegree(end) != 1) return;
  zv_Half* out = end->getOneHalf();
  zv_Half* in = zv_MateOf(out);
  if (!in || in->getNext() != out || out->getPrev() != in || in->getParentLoop() ||
      out->getParentLoop()) {
    return;
  }
  zv_Vertex* vertex = makeVertex(position);
  if (vertex && !makeEdge(end, vertex, in, out)) deleteVertex(vertex);
}

// ---- Edge contraction ----

bool zv_Modify::checkContract(const zv_Edge* edge) const {
  if (!edge) return false;
  // The loop of h keeps its shape when h's end is pulled onto its start only
  // if it has a far corner and the faces beyond its two other edges do not
  // meet in one edge there.
  auto loopTest = [](const zv_Half* h) {
    const zv_Half* next = h->getNext();
    const zv_Half* prev = h->getPrev();
    if (!next || !prev || next == prev) return false;
    const zv_Half* mateNext = zv_MateOf(next);
    const zv_Half* matePrev = zv_MateOf(prev);
    const zv_Half* before = mateNext ? mateNext->getPrev() : nullptr;
    const zv_Half* after = matePrev ? matePrev->getNext() : nullptr;
    return before && after && before->getParentEdge() != after->getParentEdge();
  };
  for (const zv_Half* h : {edge->getRightHalf(), edge->getLeftHalf()}) {
    if (!h) return false;
    if (h->getParentLoop() && !loopTest(h)) return false;
  }
  return getVertexDegree(getRightVertexOfEdge(edge)) > 2 &&
         getVertexDegree(getLeftVertexOfEdge(edge)) > 2;
}

bool zv_Modify::contractEdge(zv_Edge* edge, bool flag) {
  if (!edge || !edge->getRightHalf() || !edge->getLeftHalf()) return false;
  const zv_Vector a = getRightVertexOfEdge(edge)->getPosition();
  const zv_Vector b = getLeftVertexOfEdge(edge)->getPosition();
  return ContractEdge(edge, (a + b) * 0.5, flag);
}

zv_Loop* zv_Modify::CutOutVertex(zv_Vertex* vertex) {
  zv_Half* one = vertex->getOneHalf();
  zv_Half* follow = one ? one->getNext() : nullptr;
  for (zv_Loop* loop : getAllLoopsOfVertex(vertex)) {
    if (existLoop(loop) && !deleteLoop(loop)) return nullptr;  // a loop can come twice
  }
  for (zv_Edge* edge : getAllEdgesOfVertex(vertex)) {
    if (existEdge(edge) && !deleteEdge(edge)) return nullptr;
  }
  if (!deleteVertex(vertex) || !existHalf(follow)) return nullptr;
  return makeLoop(follow);
}

bool zv_Modify::ContractEdge(zv_Edge* edge, const zv_Vector& position, bool flag) {
  if (!hasDataBase() || !existEdge(edge)) return false;
  zv_Half* right = edge->getRightHalf();
  zv_Half* left = edge->getLeftHalf();
  if (!right || !left || !right->getParentLoop() || !left->getParentLoop() ||
      !checkContract(edge)) {
    return false;
  }
  zv_Half* h = flag ? left : right;  // starts at the vertex that goes
  zv_Half* other = zv_MateOf(h);
  zv_Vertex* gone = h->getVertex();
  zv_Vertex* kept = other->getVertex();
  zv_Half* a = h->getNext();
  const zv_Vertex* w1 = a->getNext()->getVertex();   // far corner of h's loop
  const zv_Vertex* w2 = other->getPrev()->getVertex();  // far corner of the other loop

  if (!uniteLoop(edge)) return false;
  const std::vector<zv_Vertex*> neighbours = getAllNeighborVertices(gone);
  const bool removable = std::all_of(neighbours.begin(), neighbours.end(),
                                     [this](const zv_Vertex* v) { return getVertexDegree(v) > 2; });
  zv_Loop* hole = removable ? CutOutVertex(gone) : nullptr;
  if (!hole || a->getParentLoop() != hole) {
    zv_ReportError("zv_Modify", "ContractEdge", 1, "Illegal Loop Error.");
    return false;
  }

  // Fan the hole back into faces around the surviving vertex: one new edge
  // to every former neighbour but the two far corners, which are joined to
  // it already.
  std::vector<zv_Half*> arriving;
  int budget = getHalfNum();
  for (zv_Half* x = a->getNext(); x && x != a && budget-- > 0; x = x->getNext()) {
    const zv_Vertex* v = x->getVertex();
    if (v != w1 && v != w2 && std::find(neighbours.begin(), neighbours.end(), v) != neighbours.end()) {
      arriving.push_back(x->getPrev());
    }
  }
  zv_Half* from = a;
  for (zv_Half* c : arriving) {
    zv_Edge* made = separateLoop(c, from);
    if (!made) return false;
    from = made->getRightHalf()->getVertex() == kept ? made->getRightHalf() : made->getLeftHalf();
  }
  return moveVertex(kept, position);
}
