/*
 * Edits the half-edge solid through small operations that keep rings, loops, one halves, cached
 * normals and the draw lists consistent. The public calls check their input or choose a case and
 * pass it to a worker of similar name, whose extra id and flag parameters allow an element to be
 * made again exactly as it was. A worker checks first, then takes elements from the store,
 * relinks, drops stale normals and records the step last, with ids it read before erasing. Much
 * rests on two ring walks: around a vertex through the mates, and along a loop through the next
 * links.
 */
#include "solid/zv_Operation.h"

#include <vector>

#include "base/zv_ErrorQueue.h"

namespace {

const char* const kClass = "zv_Operation";
const char* const kVertexTopology = "Vertex Topology Error.";
const char* const kHalfNull = "Half Edge Null Pointer Error.";
const char* const kHalfTopology = "Half Edge Topology Error.";
const char* const kHalfHasLoop = "Half Edge Has Loop Error.";
const char* const kDataBase = "DataBase Error.";
const char* const kLoopDefinition = "Loop Definition Error.";
const char* const kHalfConnection = "Half Edge Connection Error.";
const char* const kParentLoop = "Parent Loop Error.";
const char* const kDeleteElements = "Delete Elements Error.";

void report(const char* func, int code, const char* message) {
  zv_ReportError(kClass, func, code, message);
}

// Sets both directions at once, so that next and prev agree, which CornersFit, WalkRing and
// SetLoop test. The old neighbours are overwritten, so a caller that still needs them reads them
// first.
void link(zv_Half* half, zv_Half* next) {
  half->setNext(next);
  next->setPrev(half);
}

// The half given first becomes the left one; MakeEdge2 and SeparateEdge swap the two afterwards
// when the other order is wanted.
void joinEdge(zv_Edge* edge, zv_Half* left, zv_Half* right) {
  edge->setLeftHalf(left);
  edge->setRightHalf(right);
  left->setParentEdge(edge);
  right->setParentEdge(edge);
}

// Whether the loop's ring has at least count halves; stops counting there.
bool hasAtLeast(const zv_Loop* loop, int count) {
  // A missing loop counts as too small, so the size rule of UniteEdge also refuses an edge with a
  // side that has no loop.
  if (!loop || !loop->getOneHalf()) return false;
  const zv_Half* start = loop->getOneHalf();
  const zv_Half* half = start;
  int seen = 0;
  do {
    if (++seen >= count) return true;
    half = half->getNext();
  } while (half && half != start);
  return false;
}

// Calls f for each half from first on, step by step, until the walk comes
// back or a link is missing, as the topology queries list them but without
// making the list: the edits walk on every change.
template <typename Step, typename F>
void walkFrom(zv_Half* first, Step step, F f) {
  // The walk ends only back at first or at a missing link, so the links must form a ring through
  // first. f runs before the step is taken and must leave alone the links that the step reads.
  for (zv_Half* half = first; half;) {
    f(half);
    half = step(half);
    if (half == first) return;
  }
}

// The outgoing halves of a vertex: the next of each one's mate.
template <typename F>
void forEachHalfAround(const zv_Vertex* vertex, F f) {
  // An isolated vertex has no one half, so f is not called for it.
  if (!vertex) return;
  walkFrom(vertex->getOneHalf(), [](zv_Half* half) {
    zv_Half* mate = zv_MateOf(half);
    return mate ? mate->getNext() : nullptr;
  }, f);
}

// The ring of a loop from its one half.
template <typename F>
void forEachHalfAlong(const zv_Loop* loop, F f) {
  if (loop) walkFrom(loop->getOneHalf(), [](zv_Half* half) { return half->getNext(); }, f);
}

// Touches the normals of the ring's vertices only; the loop's own normal is the caller's business.
void invalidateCorners(const zv_Loop* loop) {
  forEachHalfAlong(loop, [](zv_Half* half) {
    if (zv_Vertex* corner = half->getVertex()) corner->invalidateNormal();
  });
}

}  // namespace

// Calls the base setter directly, because this class's own SetDataBase also clears the draw cache.
zv_Operation::zv_Operation(zv_DataBase* dataBase) {
  zv_DataAccess::SetDataBase(dataBase);
  m_history.Clear();
}

zv_Operation::~zv_Operation() { m_history.Clear(); }

// ---- Public operations ----

zv_Vertex* zv_Operation::makeVertex(const zv_Vector& position) { return MakeVertex(position); }

bool zv_Operation::deleteVertex(zv_Vertex* vertex) { return DeleteVertex(vertex); }

bool zv_Operation::moveVertex(zv_Vertex* vertex, const zv_Vector& position) {
  return hasDataBase() && MoveVertex(vertex, position);
}

// The halves given choose the case. With none, both vertices must be isolated; with a corner at
// vertex 1 only, vertex 2 must be isolated; otherwise a corner is needed at both ends. A corner
// with one half missing still reaches its worker, where CornersFit reports the null.
zv_Edge* zv_Operation::makeEdge(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* half1,
                                zv_Half* half2, zv_Half* half3, zv_Half* half4) {
  if (!hasDataBase() || !vertex1 || !vertex2) return nullptr;
  if (!half1 && !half2 && !half3 && !half4) return MakeEdge1(vertex1, vertex2);
  if ((half1 || half2) && !half3 && !half4) {
    return MakeEdge2(vertex1, vertex2, half1, half2, true, false);
  }
  return MakeEdge3(vertex1, vertex2, half1, half2, half3, half4, false, false);
}

bool zv_Operation::deleteEdge(zv_Edge* edge) {
  if (!hasDataBase()) return false;
  if (getEdgeStatus(edge) != 1) {
    report("deleteEdge", 1, "No UndefEdge Error.");
    return false;
  }
  if (!IsWholeEdge(edge)) return false;
  zv_Half* left = edge->getLeftHalf();
  zv_Half* right = edge->getRightHalf();
  // The order of the tests matters: an edge on its own satisfies the two tests after this one as
  // well. Next come edges with one free end, passed as the half that runs towards that end, and
  // what remains is joined at both ends.
  if (right->getNext() == left && right->getPrev() == left) return DeleteEdge1(edge);
  if (left->getNext() == right) return DeleteEdge2(left);
  if (right->getNext() == left) return DeleteEdge2(right);
  return DeleteEdge3(edge);
}

zv_Loop* zv_Operation::makeLoop(zv_Half* half) { return MakeLoop(half); }

bool zv_Operation::deleteLoop(zv_Loop* loop) { return DeleteLoop(loop); }

zv_Edge* zv_Operation::separateLoop(zv_Half* half1, zv_Half* half2) {
  return SeparateLoop(half1, half2, nullptr, nullptr, false, false);
}

bool zv_Operation::uniteLoop(zv_Edge* edge) { return UniteLoop(edge, nullptr); }

zv_Vertex* zv_Operation::separateEdge(zv_Edge* edge) {
  return SeparateEdge(edge, false, false, false, false, nullptr);
}

bool zv_Operation::uniteEdge(zv_Vertex* vertex) { return UniteEdge(vertex, true); }

bool zv_Operation::reverseAllLoops() { return ReverseAllLoops(); }

// ---- Switches ----

void zv_Operation::setHistoryMode(bool on) {
  m_historyMode = on;
  // Edits made while recording is off leave no entry, so older entries would no longer fit the
  // solid when undone.
  if (!on) m_history.Clear();
}

void zv_Operation::setHistoryMark() { m_history.SetMark(true); }

void zv_Operation::printHistorySize() const { m_history.PrintSize(); }

void zv_Operation::setTesselateMode(bool on) {
  m_tesselateMode = on;
  noteChange();
  if (!hasDataBase()) return;
  for (zv_Loop* loop : getDataBase()->getLoopSlots()) {
    // A slot with the id -1 holds no live element; every walk over the slots has to skip it.
    if (loop->getID() == -1) continue;
    loop->setTesselateMode(on);
    if (on) loop->MakeTesselateData();
  }
}

// Switches off the loops only; m_tesselateMode keeps its value.
void zv_Operation::clearLoopTesselateMode() {
  if (!hasDataBase()) return;
  noteChange();
  for (zv_Loop* loop : getDataBase()->getLoopSlots()) {
    if (loop->getID() != -1) loop->setTesselateMode(false);
  }
}

// Reaches beyond the vertex itself: all corners of all faces around it are dropped, since those
// faces may have turned. Where four quads meet that is 9 vertices, the centre and the 8 around it.
// The normals of the loops are not touched; MoveVertex drops them separately.
void zv_Operation::invalidateNormals(zv_Vertex* vertex) {
  noteChange();
  forEachHalfAround(vertex, [](zv_Half* half) {
    if (const zv_Loop* loop = half->getParentLoop()) invalidateCorners(loop);
  });
}

// ---- Store replacement ----

void zv_Operation::SetDataBase(zv_DataBase* dataBase) {
  zv_DataAccess::SetDataBase(dataBase);
  // The draw lists and the history describe elements of the store just replaced, so neither may
  // outlive it.
  clearCache();
  clearHistory();
}

void zv_Operation::clearDataBase() { allClear(); }

void zv_Operation::allClear() {
  zv_DrawCache::allClear();
  // The recorded ids name elements that are gone now.
  clearHistory();
}

// ---- Helpers ----

zv_Vertex* zv_Operation::NewVertex(int id) { return id == -1 ? getNewVertex() : getNewVertex(id); }
// Here and in its siblings -1 lets the store choose the id, while any other value asks for that
// very id, so that a remade element answers to the id older records hold.
zv_Half* zv_Operation::NewHalf(int id) { return id == -1 ? getNewHalf() : getNewHalf(id); }
zv_Edge* zv_Operation::NewEdge(int id) { return id == -1 ? getNewEdge() : getNewEdge(id); }

zv_Loop* zv_Operation::NewLoop(int id) { return id == -1 ? getNewLoop() : getNewLoop(id); }

// Returns elements in the reverse of the order in which the edits take them; null arguments are
// skipped, so a partly finished take can be handed over as it is.
void zv_Operation::GiveBack(zv_Vertex* vertex, zv_Edge* edge, zv_Half* half1, zv_Half* half2,
                            zv_Loop* loop) {
  if (loop) eraseLoop(loop);
  if (half2) eraseHalf(half2);
  if (half1) eraseHalf(half1);
  if (edge) eraseEdge(edge);
  if (vertex) eraseVertex(vertex);
}

bool zv_Operation::TakeEdge(int edgeID, int halfID1, int halfID2, zv_Vertex* from1,
                            zv_Vertex* from2, zv_Edge** edge, zv_Half** half1, zv_Half** half2) {
  *edge = NewEdge(edgeID);
  *half1 = *edge ? NewHalf(halfID1) : nullptr;
  *half2 = *half1 ? NewHalf(halfID2) : nullptr;
  // Each take depends on the one before, so a null second half stands for a failure at any step.
  // What was taken is given back, and the caller must not use the three outputs after false.
  if (!*half2) {
    GiveBack(nullptr, *edge, *half1, nullptr);
    return false;
  }
  // The next and prev links of the new halves are still unset; placing them in a ring is the
  // caller's part.
  joinEdge(*edge, *half1, *half2);
  (*half1)->setVertex(from1);
  (*half2)->setVertex(from2);
  return true;
}

// A corner is the place at a vertex where prev arrives and next leaves. Three passes over all
// corners fix which error wins: a null half at the second corner is reported (2) before a loop on
// the first (4), and no link is read until every half is known to exist.
bool zv_Operation::CornersFit(const char* func, std::initializer_list<Corner> corners) const {
  for (const Corner& c : corners) {
    if (!existHalf(c.prev) || !existHalf(c.next)) {
      report(func, 2, kHalfNull);
      return false;
    }
  }
  for (const Corner& c : corners) {
    if (c.prev->getNext() != c.next || c.next->getPrev() != c.prev || c.next->getVertex() != c.at) {
      report(func, 3, kHalfTopology);
      return false;
    }
  }
  for (const Corner& c : corners) {
    if (c.prev->getParentLoop() || c.next->getParentLoop()) {
      report(func, 4, kHalfHasLoop);
      return false;
    }
  }
  return true;
}

// The deleting, splitting and merging edits ask this first, which lets them read mates, neighbours
// and vertices without null tests.
bool zv_Operation::IsWholeEdge(const zv_Edge* edge) const {
  if (!existEdge(edge)) return false;
  const zv_Half* left = edge->getLeftHalf();
  const zv_Half* right = edge->getRightHalf();
  auto whole = [&](const zv_Half* half) {
    return existHalf(half) && half->getParentEdge() == edge && half->getNext() &&
           half->getPrev() && half->getVertex();
  };
  // An edge from a vertex to itself may be its own neighbour in a ring (a
  // ring of one half): the relinking of every edit would name an erased
  // half, and no inverse could make the edge again.
  return left != right && whole(left) && whole(right) && left->getVertex() != right->getVertex();
}

// One scan of the store answers two questions for later edits: whether the walk around some vertex
// misses halves that start there, and whether some loop holds both halves of an edge. Two closed
// fans of four faces touching at a single vertex are an example of the first: 8 halves start
// there, the walk meets 4.
void zv_Operation::LearnShapes() const {
  Shapes shapes;
  shapes.known = true;
  const zv_DataBase& db = *getDataBase();
  // Indexed by id - 1, which relies on vertex ids running from 1 to the number of slots.
  std::vector<int> starting(db.getVertexSlots().size(), 0);
  for (const zv_Half* half : db.getHalfSlots()) {
    if (half->getID() == -1) continue;
    const zv_Vertex* vertex = half->getVertex();
    if (!vertex || vertex->getID() < 1) {
      // A half with no live vertex cannot be counted anywhere, so the whole solid is treated as
      // having partial walks.
      shapes.partialWalks = true;
      continue;
    }
    ++starting[static_cast<size_t>(vertex->getID() - 1)];
    const zv_Half* mate = zv_MateOf(half);
    if (half->getParentLoop() && mate && mate->getParentLoop() == half->getParentLoop()) {
      shapes.loopOnBothHalves = true;
    }
  }
  for (const zv_Vertex* vertex : db.getVertexSlots()) {
    // Once one partial walk is known the answer is settled, and the other vertices need no walk.
    if (vertex->getID() == -1 || shapes.partialWalks) continue;
    const int count = starting[static_cast<size_t>(vertex->getID() - 1)];
    // At most one step past the count: a walk that strays never ends.
    int walked = 0;
    const zv_Half* one = vertex->getOneHalf();
    for (const zv_Half* half = one; half && walked <= count;) {
      if (half->getVertex() != vertex) {
        // No count equals -1, so a walk that strays to another vertex is marked as partial below.
        walked = -1;
        break;
      }
      ++walked;
      const zv_Half* mate = zv_MateOf(half);
      half = mate ? mate->getNext() : nullptr;
      if (half == one) break;
    }
    if (walked != count) shapes.partialWalks = true;
  }
  m_shapes = shapes;
}

// Tells whether more halves start at the vertex than the walked ones the caller has accounted for:
// 0 for a vertex without a one half, 1 for a free end, 2 for a vertex between two edges. The scan
// over all halves is run only when the solid is known to have partial walks.
bool zv_Operation::HasHalvesBeyondWalk(const zv_Vertex* vertex, int walked) const {
  if (!m_shapes.known) LearnShapes();
  if (!m_shapes.partialWalks) return false;
  int count = 0;
  for (const zv_Half* half : getDataBase()->getHalfSlots()) {
    if (half->getID() != -1 && half->getVertex() == vertex) ++count;
  }
  return count > walked;
}

// Speaks for the whole solid, not for one loop: on true the callers still test the loop they are
// about to change.
bool zv_Operation::MayHoldLoopOnBothHalves() const {
  if (!m_shapes.known) LearnShapes();
  return m_shapes.loopOnBothHalves;
}

// Visits from up to but not including to: in a ring A B C D, a walk from B to A visits B, C and D,
// and equal ends visit nothing and give true. False means a broken link, a ring that never reaches
// to within the number of halves, or a visit that refused; a caller that must tell these apart
// keeps its own flag. The visit may change loops but not links.
template <typename Visit>
bool zv_Operation::WalkRing(zv_Half* from, zv_Half* to, Visit visit) const {
  int budget = getHalfNum();
  for (zv_Half* half = from; half != to;) {
    if (!half || budget-- <= 0 || !visit(half)) return false;
    zv_Half* next = half->getNext();
    if (!next || next->getPrev() != half) return false;
    half = next;
  }
  return true;
}

bool zv_Operation::EraseEdgeHalves(zv_Edge* edge, zv_Half* half1, zv_Half* half2) {
  // The results are stored first so that all three erasures are tried even when one fails.
  const bool second = eraseHalf(half2);
  const bool first = eraseHalf(half1);
  const bool whole = eraseEdge(edge);
  return first && second && whole;
}

// The order of the values within each list is the format of the record: whatever reads an entry
// must take them back in that order. Nothing is written while recording is off or when the history
// refuses to open an entry.
void zv_Operation::Record(int comID, std::initializer_list<int> ints,
                          std::initializer_list<bool> bools,
                          std::initializer_list<zv_Vector> vectors) {
  if (!m_historyMode || !m_history.Open(comID)) return;
  for (int value : ints) m_history.PushInt(value);
  for (bool value : bools) m_history.PushBool(value);
  for (const zv_Vector& value : vectors) m_history.PushVec(value);
  m_history.Close();
}

// ---- Vertices ----

zv_Vertex* zv_Operation::MakeVertex(const zv_Vector& position, int vertexID) {
  if (!hasDataBase()) return nullptr;
  zv_Vertex* vertex = NewVertex(vertexID);
  if (!vertex) return nullptr;
  vertex->setPosition(position);
  addVertexCache(vertex);  // a recycled vertex was listed with its old position
  Record(ZV_COM_MAKE_VERTEX, {vertex->getID()}, {}, {position});
  return vertex;
}

bool zv_Operation::DeleteVertex(zv_Vertex* vertex) {
  if (!hasDataBase() || !existVertex(vertex)) return false;
  // Only an isolated vertex may go. The second test finds halves that start here although the
  // vertex names no one half; they would be left with an erased vertex.
  if (vertex->getOneHalf() || HasHalvesBeyondWalk(vertex, 0)) {
    report("DeleteVertex", 1, "Vertex Connection Error.");
    return false;
  }
  // Read before the erasure, after which the vertex no longer carries its id.
  const int id = vertex->getID();
  const zv_Vector position = vertex->getPosition();
  if (!eraseVertex(vertex)) return false;
  Record(ZV_COM_DELETE_VERTEX, {id}, {}, {position});
  return true;
}

bool zv_Operation::MoveVertex(zv_Vertex* vertex, const zv_Vector& position) {
  if (!existVertex(vertex)) return false;
  const zv_Vector old = vertex->getPosition();
  vertex->setPosition(position);
  noteChange();
  // The faces around the vertex lose their own normals and tessellations here; the corner normals
  // of the same faces follow in invalidateNormals.
  forEachHalfAround(vertex, [](zv_Half* half) {
    if (zv_Loop* loop = half->getParentLoop()) loop->invalidateNormal();
  });
  invalidateNormals(vertex);
  // Both positions are recorded, so the entry holds what is needed to go back and to go forward.
  Record(ZV_COM_MOVE_VERTEX, {vertex->getID()}, {}, {old, position});
  return true;
}

// ---- Wire edges ----

zv_Edge* zv_Operation::MakeEdge1(zv_Vertex* vertex1, zv_Vertex* vertex2, int edgeID,
                                 int halfID1, int halfID2) {
  if (!existVertex(vertex1) || !existVertex(vertex2)) return nullptr;
  if (vertex1->getOneHalf() || vertex2->getOneHalf() || vertex1 == vertex2) {
    report("MakeEdge1", 1, kVertexTopology);
    return nullptr;
  }
  zv_Edge* edge;
  zv_Half* half1;
  zv_Half* half2;
  if (!TakeEdge(edgeID, halfID1, halfID2, vertex1, vertex2, &edge, &half1, &half2)) {
    return nullptr;
  }
  // The two halves form a ring of their own, turning back at each end.
  link(half1, half2);
  link(half2, half1);
  vertex1->setOneHalf(half1);
  vertex2->setOneHalf(half2);
  Record(ZV_COM_MAKE_EDGE1,
         {vertex1->getID(), vertex2->getID(), edge->getID(), half1->getID(), half2->getID()});
  return edge;
}

zv_Edge* zv_Operation::MakeEdge2(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* prev,
                                 zv_Half* next, bool leftFlag, bool oneHalfFlag, int edgeID,
                                 int halfID1, int halfID2) {
  if (!existVertex(vertex1) || !existVertex(vertex2)) return nullptr;
  if (!vertex1->getOneHalf() || vertex2->getOneHalf()) {
    report("MakeEdge2", 1, kVertexTopology);
    return nullptr;
  }
  if (!CornersFit("MakeEdge2", {{prev, next, vertex1}})) return nullptr;
  zv_Edge* edge;
  zv_Half* half1;
  zv_Half* half2;
  if (!TakeEdge(edgeID, halfID1, halfID2, vertex1, vertex2, &edge, &half1, &half2)) {
    return nullptr;
  }
  // The ring makes a detour at vertex 1: out along half 1, round the free end, back along half 2,
  // then on to next as before.
  link(prev, half1);
  link(half1, half2);
  link(half2, next);
  vertex2->setOneHalf(half2);
  // TakeEdge made half 1 the left half; an edge that had it on the right before its deletion needs
  // the swap to come back the same.
  if (!leftFlag) edge->swapHalf();
  if (oneHalfFlag) vertex1->setOneHalf(half1);
  // The half next is not recorded: once the edge is deleted, it is again the one that follows
  // prev.
  Record(ZV_COM_MAKE_EDGE2,
         {vertex2->getID(), prev->getID(), edge->getID(), half1->getID(), half2->getID()},
         {leftFlag, oneHalfFlag});
  return edge;
}

zv_Edge* zv_Operation::MakeEdge3(zv_Vertex* vertex1, zv_Vertex* vertex2, zv_Half* prev1,
                                 zv_Half* next1, zv_Half* prev2, zv_Half* next2,
                                 bool oneHalfFlag1, bool oneHalfFlag2, int edgeID, int halfID1,
                                 int halfID2) {
  if (!existVertex(vertex1) || !existVertex(vertex2)) return nullptr;
  if (!vertex1->getOneHalf() || !vertex2->getOneHalf() || vertex1 == vertex2) {
    report("MakeEdge3", 1, kVertexTopology);
    return nullptr;
  }
  if (!CornersFit("MakeEdge3", {{prev1, next1, vertex1}, {prev2, next2, vertex2}})) {
    return nullptr;
  }
  zv_Edge* edge;
  zv_Half* half1;
  zv_Half* half2;
  if (!TakeEdge(edgeID, halfID1, halfID2, vertex1, vertex2, &edge, &half1, &half2)) {
    return nullptr;
  }
  // At each end the new edge is threaded through the given corner. If both corners lie on one
  // ring, it splits in two; if they lie on separate rings, these join. Closing a chain of 4
  // vertices turns its single ring of 6 halves into two rings of 4, the new edge adding one half
  // to each.
  link(prev1, half1);
  link(half1, next2);
  link(prev2, half2);
  link(half2, next1);
  if (oneHalfFlag1) vertex1->setOneHalf(half1);
  if (oneHalfFlag2) vertex2->setOneHalf(half2);
  Record(ZV_COM_MAKE_EDGE3,
         {prev1->getID(), prev2->getID(), edge->getID(), half1->getID(), half2->getID()},
         {oneHalfFlag1, oneHalfFlag2});
  return edge;
}

bool zv_Operation::DeleteEdge1(zv_Edge* edge) {
  if (!IsWholeEdge(edge)) return false;
  zv_Half* left = edge->getLeftHalf();
  zv_Half* right = edge->getRightHalf();
  if (left->getNext() != right || right->getNext() != left || left->getParentLoop() ||
      right->getParentLoop()) {
    return false;
  }
  // Each end's walk meets its half alone; any other half there would be
  // left to a vertex without a one half.
  if (HasHalvesBeyondWalk(left->getVertex(), 1) || HasHalvesBeyondWalk(right->getVertex(), 1)) {
    return false;
  }
  // Ids are copied out before the erasure, in the order MakeEdge1 records them.
  const int ids[] = {left->getVertex()->getID(), right->getVertex()->getID(), edge->getID(),
                     left->getID(), right->getID()};
  left->getVertex()->setOneHalf(nullptr);
  right->getVertex()->setOneHalf(nullptr);
  if (!EraseEdgeHalves(edge, left, right)) {
    report("DeleteEdge1", 1, kDataBase);
    return false;
  }
  Record(ZV_COM_DELETE_EDGE1, {ids[0], ids[1], ids[2], ids[3], ids[4]});
  return true;
}

bool zv_Operation::DeleteEdge2(zv_Half* inner) {
  if (!existHalf(inner)) return false;
  zv_Edge* edge = inner->getParentEdge();
  if (!IsWholeEdge(edge)) return false;
  zv_Half* outer = zv_MateOf(inner);
  // inner must run to the free end and outer back from it. An edge free at both ends also has
  // inner followed by outer, but it belongs to DeleteEdge1, hence the second test.
  if (inner->getNext() != outer || outer->getNext() == inner || inner->getParentLoop() ||
      outer->getParentLoop()) {
    return false;
  }
  zv_Vertex* fixed = inner->getVertex();
  zv_Vertex* freeEnd = outer->getVertex();
  if (HasHalvesBeyondWalk(freeEnd, 1)) return false;
  zv_Half* prev = inner->getPrev();
  zv_Half* next = outer->getNext();
  const int ids[] = {freeEnd->getID(), prev->getID(), edge->getID(), inner->getID(),
                     outer->getID()};
  // These flags match the parameters of MakeEdge2: which side the inner half was on, and whether
  // the vertex that stays had it as its one half.
  const bool leftFlag = edge->getLeftHalf() == inner;
  freeEnd->setOneHalf(nullptr);
  link(prev, next);
  const bool oneHalfFlag = fixed->getOneHalf() == inner;
  // next also starts at the vertex that stays, so it can take over as its one half.
  if (oneHalfFlag) fixed->setOneHalf(next);
  if (!EraseEdgeHalves(edge, inner, outer)) {
    report("DeleteEdge2", 1, kDataBase);
    return false;
  }
  Record(ZV_COM_DELETE_EDGE2, {ids[0], ids[1], ids[2], ids[3], ids[4]}, {leftFlag, oneHalfFlag});
  return true;
}

bool zv_Operation::DeleteEdge3(zv_Edge* edge) {
  if (!IsWholeEdge(edge)) return false;
  zv_Half* left = edge->getLeftHalf();
  zv_Half* right = edge->getRightHalf();
  if (left->getNext() == right || right->getNext() == left || left->getParentLoop() ||
      right->getParentLoop()) {
    return false;
  }
  // All four neighbours are read before the first link, which would overwrite some of them.
  zv_Half* leftPrev = left->getPrev();
  zv_Half* leftNext = left->getNext();
  zv_Half* rightPrev = right->getPrev();
  zv_Half* rightNext = right->getNext();
  const int ids[] = {leftPrev->getID(), rightPrev->getID(), edge->getID(), left->getID(),
                     right->getID()};
  // At the start of the left half, leftPrev arrives and rightNext leaves, so these two become
  // neighbours; the other end is alike. That is also why rightNext and leftNext are valid
  // replacements for the one halves below.
  link(leftPrev, rightNext);
  link(rightPrev, leftNext);
  const bool flag1 = left->getVertex()->getOneHalf() == left;
  if (flag1) left->getVertex()->setOneHalf(rightNext);
  const bool flag2 = right->getVertex()->getOneHalf() == right;
  if (flag2) right->getVertex()->setOneHalf(leftNext);
  if (!EraseEdgeHalves(edge, left, right)) {
    report("DeleteEdge3", 1, kDataBase);
    return false;
  }
  Record(ZV_COM_DELETE_EDGE3, {ids[0], ids[1], ids[2], ids[3], ids[4]}, {flag1, flag2});
  return true;
}

// ---- Loops ----

zv_Loop* zv_Operation::SetLoop(zv_Half* start, bool newFlag, zv_Loop* loop, int loopID) {
  // Puts one loop on the whole ring of start. With newFlag the ring must be free of loops and a
  // loop is created; without it the halves are taken over from whatever loops they have, as
  // cutting and merging need. Either every half gets the loop or, on failure, all have their old
  // loops back.
  if (!hasDataBase() || !existHalf(start)) return nullptr;
  if (newFlag && start->getParentLoop()) {
    report("SetLoop", 1, kLoopDefinition);
    return nullptr;
  }
  if (!newFlag && loop && !existLoop(loop)) return nullptr;
  zv_Loop* created = nullptr;
  if (newFlag || !loop) {
    created = NewLoop(loopID);
    if (!created) return nullptr;
    loop = created;
  }

  // Each half keeps the loop it had until the whole ring has been accepted.
  std::vector<std::pair<zv_Half*, zv_Loop*>> changed;
  // Restores the old loops and erases the loop only if it was created here; one passed in remains
  // the caller's to give back. Code 0 fails without a report.
  auto fail = [&](int code, const char* message) -> zv_Loop* {
    for (auto& entry : changed) entry.first->setParentLoop(entry.second);
    if (created) eraseLoop(created);
    if (code) report("SetLoop", code, message);
    return nullptr;
  };
  zv_Half* const startMate = zv_MateOf(start);
  zv_Half* half = start->getNext();
  if (!half || half->getPrev() != start) return fail(3, kHalfConnection);
  // A ring cannot hold more halves than the store, so running out of budget means that the walk
  // does not lead back to start.
  int budget = getHalfNum();
  while (half != start) {
    if (budget-- <= 0) return fail(3, kHalfConnection);
    if (newFlag && half->getParentLoop()) return fail(2, kLoopDefinition);
    // A loop never holds both halves of one edge; the start half takes the
    // loop only at the end, so its mate is tested by name.
    const zv_Half* mate = zv_MateOf(half);
    // An open polyline is refused here without a report, because its ring runs back along its own
    // edges and meets both halves of each.
    if (half == startMate || (mate && mate->getParentLoop() == loop)) return fail(0, nullptr);
    // setParentLoop returns the loop the half had, which is what fail puts back.
    changed.emplace_back(half, half->setParentLoop(loop));
    zv_Half* next = half->getNext();
    if (!next || next->getPrev() != half) return fail(3, kHalfConnection);
    half = next;
  }
  start->setParentLoop(loop);
  loop->setOneHalf(start);
  loop->invalidateNormal();
  noteChange();
  return loop;
}

zv_Loop* zv_Operation::MakeLoop(zv_Half* half, int loopID) {
  zv_Loop* loop = SetLoop(half, true, nullptr, loopID);
  if (!loop) return nullptr;
  // Needs the finished loop, since it finds the corners by walking the ring from the loop's one
  // half.
  invalidateCorners(loop);
  Record(ZV_COM_MAKE_LOOP, {loop->getID(), half->getID()});
  return loop;
}

bool zv_Operation::DeleteLoop(zv_Loop* loop) {
  if (!hasDataBase() || !loop) return false;
  if (!existLoop(loop)) {
    report("deleteLoop", 3, "Delete Loop Error.");
    return false;
  }
  zv_Half* one = loop->getOneHalf();
  if (!existHalf(one)) {
    report("deleteLoop", 2, kParentLoop);
    return false;
  }
  // The whole ring is checked before any half lets go of the loop.
  auto named = [loop](const zv_Half* half) { return half->getParentLoop() == loop; };
  zv_Half* next = one->getNext();
  // The walk from next stops short of the one half, so that half is tested on its own further
  // down.
  if (!next || next->getPrev() != one || !WalkRing(next, one, named)) {
    report("deleteLoop", 1, kParentLoop);
    return false;
  }
  if (!named(one)) {
    report("deleteLoop", 2, kParentLoop);
    return false;
  }
  // A loop on both halves of an edge (the face-list builder makes one for a
  // face that runs along an edge and back) could not be made again by undo,
  // which makes no such loop.
  auto holdsMate = [loop](const zv_Half* half) {
    const zv_Half* mate = zv_MateOf(half);
    return mate && mate->getParentLoop() == loop;
  };
  // The ring is searched only when the solid may hold such a loop, which spares other solids a
  // second walk.
  if (MayHoldLoopOnBothHalves() &&
      (holdsMate(one) || !WalkRing(next, one, [&](const zv_Half* h) { return !holdsMate(h); }))) {
    return false;
  }
  const int ids[] = {loop->getID(), one->getID()};
  // Leaves the links alone and returns true, so WalkRing can carry on through the ring while the
  // halves let go of the loop. The edges stay, now without a loop on this side.
  auto release = [](zv_Half* half) {
    half->setParentLoop(nullptr);
    if (half->getVertex()) half->getVertex()->invalidateNormal();
    return true;
  };
  WalkRing(next, one, release);
  release(one);
  if (!eraseLoop(loop)) {
    report("deleteLoop", 3, "Delete Loop Error.");
    return false;
  }
  Record(ZV_COM_DELETE_LOOP, {ids[0], ids[1]});
  return true;
}

// Cuts a loop with a new edge from the end of half 1 to the start of half 2. In a ring h0 to h5
// with half 1 = h2 and half 2 = h0, the new loop is h0, h1, h2 and new half 1, and the old loop
// keeps h3, h4, h5 and new half 2.
zv_Edge* zv_Operation::SeparateLoop(zv_Half* half1, zv_Half* half2, zv_Half* newLoopOneHalf,
                                    zv_Half* oldLoopOneHalf, bool oneHalfFlag1,
                                    bool oneHalfFlag2, int edgeID, int halfID1, int halfID2,
                                    int loopID) {
  if (!hasDataBase()) return nullptr;
  zv_Loop* loop = existHalf(half1) ? half1->getParentLoop() : nullptr;
  if (!loop || !existHalf(half2) || half2->getParentLoop() != loop || !existLoop(loop)) {
    report("separateLoop", 1, "Illegal Loop Error.");
    return nullptr;
  }
  zv_Half* after1 = half1->getNext();
  zv_Half* before2 = half2->getPrev();
  // With half 2 directly after half 1, the cut would begin and end at the same corner.
  if (after1 == half2) {
    report("separateLoop", 2, "Illegal Connection Error.");
    return nullptr;
  }
  if (!after1 || !before2 || !after1->getVertex() || !half2->getVertex()) return nullptr;
  zv_Vertex* vertex1 = after1->getVertex();
  zv_Vertex* vertex2 = half2->getVertex();
  if (vertex1 == vertex2) {  // the new edge would run from a vertex to itself
    report("separateLoop", 2, "Illegal Connection Error.");
    return nullptr;
  }
  // Given one halves must lie on their side of the cut: the new loop runs
  // from half 2 round to half 1, the old one keeps the rest.
  if (newLoopOneHalf || oldLoopOneHalf) {
    bool newOnNewSide = false;
    bool oldOnNewSide = false;
    // after1 is excluded from the walk, so it covers exactly the part from half 2 through half 1
    // that goes to the new loop.
    const bool whole = WalkRing(half2, after1, [&](const zv_Half* half) {
      newOnNewSide = newOnNewSide || half == newLoopOneHalf;
      oldOnNewSide = oldOnNewSide || half == oldLoopOneHalf;
      return true;
    });
    if (!whole || (newLoopOneHalf && !newOnNewSide) ||
        (oldLoopOneHalf && (oldOnNewSide || oldLoopOneHalf->getParentLoop() != loop))) {
      return nullptr;
    }
  }

  // A loop on both halves of an edge (the face-list builder makes one for a
  // face that runs along an edge and back) is not cut where a half of the
  // part the old loop keeps has its mate in the loop: undo could not merge
  // the two loops again, neither when the cut parts the two halves (the
  // loops would share that edge too) nor when they stay with the old loop
  // (the merged loop would hold both). Asked before any change.
  if (MayHoldLoopOnBothHalves() && !WalkRing(after1, half2, [loop](const zv_Half* half) {
        const zv_Half* mate = zv_MateOf(half);
        return !mate || mate->getParentLoop() != loop;
      })) {
    return nullptr;
  }
  zv_Edge* edge;
  zv_Half* newHalf1;
  zv_Half* newHalf2;
  if (!TakeEdge(edgeID, halfID1, halfID2, vertex1, vertex2, &edge, &newHalf1, &newHalf2)) {
    return nullptr;
  }
  zv_Loop* newLoop = NewLoop(loopID);
  if (!newLoop) {
    GiveBack(nullptr, edge, newHalf1, newHalf2);
    return nullptr;
  }
  // New half 2 lies on the old loop's side and is named now, as SetLoop below walks only the ring
  // of new half 1.
  newHalf2->setParentLoop(loop);
  link(half1, newHalf1);
  link(newHalf1, half2);
  link(before2, newHalf2);
  link(newHalf2, after1);
  // Kept for the way back, should SetLoop fail.
  zv_Half* const oneOfVertex1 = vertex1->getOneHalf();
  zv_Half* const oneOfVertex2 = vertex2->getOneHalf();
  if (oneHalfFlag1) vertex1->setOneHalf(newHalf1);
  if (oneHalfFlag2) vertex2->setOneHalf(newHalf2);
  // The old one half may lie on the part that leaves, so the loop gets one that surely stays: the
  // given half, or new half 2. The previous one is recorded, since a later merge needs it to
  // restore the loop exactly.
  zv_Half* const oldOne = loop->setOneHalf(oldLoopOneHalf ? oldLoopOneHalf : newHalf2);
  loop->invalidateNormal();

  // newFlag is off because the halves of the new side still carry the old loop at this point.
  if (!SetLoop(newHalf1, false, newLoop, -1)) {
    loop->setOneHalf(oldOne);
    vertex1->setOneHalf(oneOfVertex1);
    vertex2->setOneHalf(oneOfVertex2);
    // The ring is closed again around the new halves before they are given back, so no link names
    // an erased half.
    link(half1, after1);
    link(before2, half2);
    GiveBack(nullptr, edge, newHalf1, newHalf2, newLoop);
    report("separateLoop", 3, "Set Loop Error.");
    return nullptr;
  }
  // SetLoop made new half 1 the one half; a given half takes its place.
  if (newLoopOneHalf) newLoop->setOneHalf(newLoopOneHalf);
  // Both loops touch both ends of the new edge, so these calls reach every corner of either.
  invalidateNormals(vertex1);
  invalidateNormals(vertex2);
  Record(ZV_COM_SEPARATE_LOOP,
         {half1->getID(), half2->getID(), edge->getID(), newHalf1->getID(), newHalf2->getID(),
          newLoop->getID(), zv_IDOf(newLoopOneHalf), zv_IDOf(oldLoopOneHalf), zv_IDOf(oldOne)},
         {oneHalfFlag1, oneHalfFlag2});
  return edge;
}

// The loop of the right half survives and takes over the ring, while the loop of the left half is
// erased with the edge. Two triangles give a loop of 3 + 3 - 2 = 4 halves.
bool zv_Operation::UniteLoop(zv_Edge* edge, zv_Half* keptOneHalf) {
  if (!hasDataBase() || !IsWholeEdge(edge)) return false;
  zv_Half* left = edge->getLeftHalf();
  zv_Half* right = edge->getRightHalf();
  zv_Loop* leftLoop = left->getParentLoop();
  zv_Loop* rightLoop = right->getParentLoop();
  if (!leftLoop || !rightLoop) {
    report("uniteLoop", 1, "No BothDefEdge Error.");
    return false;
  }
  if (leftLoop == rightLoop) {
    report("uniteLoop", 2, kHalfConnection);
    return false;
  }
  if (!existLoop(leftLoop) || !existLoop(rightLoop)) return false;
  // A requested one half must belong to one of the two loops and must not be a half that goes with
  // the edge.
  if (keptOneHalf && (!existHalf(keptOneHalf) || keptOneHalf == left || keptOneHalf == right ||
                      (keptOneHalf->getParentLoop() != leftLoop &&
                       keptOneHalf->getParentLoop() != rightLoop))) {
    return false;
  }
  // Loops that share a second edge would merge into a loop holding both of
  // its halves.
  bool shared = false;
  // Starts after the left half, whose own mate is naturally in the right loop. The walk ends as
  // soon as shared turns true, so a false result with shared still false means a broken ring,
  // which is not reported.
  const bool whole = WalkRing(left->getNext(), left, [&](const zv_Half* half) {
    const zv_Half* mate = zv_MateOf(half);
    shared = mate && mate->getParentLoop() == rightLoop;
    return !shared;
  });
  if (!whole) {
    if (shared) report("uniteLoop", 2, kHalfConnection);
    return false;
  }

  zv_Vertex* leftVertex = left->getVertex();
  zv_Vertex* rightVertex = right->getVertex();
  zv_Half* leftPrev = left->getPrev();
  zv_Half* leftNext = left->getNext();
  zv_Half* rightPrev = right->getPrev();
  zv_Half* rightNext = right->getNext();
  link(leftPrev, rightNext);
  link(rightPrev, leftNext);
  const bool flag1 = leftVertex->getOneHalf() == left;
  if (flag1) leftVertex->setOneHalf(rightNext);
  const bool flag2 = rightVertex->getOneHalf() == right;
  if (flag2) rightVertex->setOneHalf(leftNext);
  // -1 says that the loop's one half was the left half itself, which is about to go; the right
  // loop's is noted in the same way below.
  const int leftOne = leftLoop->getOneHalf() == left ? -1 : zv_IDOf(leftLoop->getOneHalf());
  zv_Half* const rightOne = rightLoop->getOneHalf();
  // The walk must start on a half that remains in the merged ring, so a one half equal to right is
  // replaced by its successor.
  if (!SetLoop(rightOne == right ? rightNext : rightOne, false, rightLoop, -1)) {
    // SetLoop has given the halves their loops back already; what is left to undo are the four
    // links and the one halves moved above.
    link(leftPrev, left);
    link(left, leftNext);
    link(rightPrev, right);
    link(right, rightNext);
    if (flag1) leftVertex->setOneHalf(left);
    if (flag2) rightVertex->setOneHalf(right);
    return false;
  }
  if (keptOneHalf) rightLoop->setOneHalf(keptOneHalf);
  // Collected after the one half is final and before the erasures. The order is fixed: two
  // neighbours, the edge and its halves, the erased loop, then the one halves of the left loop and
  // of the right loop before and after.
  const int ids[] = {leftPrev->getID(), leftNext->getID(), edge->getID(), left->getID(),
                     right->getID(), leftLoop->getID(), leftOne,
                     rightOne == right ? -1 : zv_IDOf(rightOne),
                     zv_IDOf(rightLoop->getOneHalf())};
  const bool erased = EraseEdgeHalves(edge, left, right);
  if (!eraseLoop(leftLoop) || !erased) {
    report("uniteLoop", 3, kDeleteElements);
    return false;
  }
  invalidateNormals(leftVertex);
  invalidateNormals(rightVertex);
  Record(ZV_COM_UNITE_LOOP,
         {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8]},
         {flag1, flag2});
  return true;
}

// ---- Splitting and merging edges ----

zv_Vertex* zv_Operation::SeparateEdge(zv_Edge* edge, bool sideFlag, bool leftFlag,
                                      bool loopFlag1, bool loopFlag2, const zv_Vector* position,
                                      int vertexID, int edgeID, int halfID1, int halfID2) {
  // The kept half stays on the far part and from now on starts at the new vertex. Splitting A-B at
  // N, with the kept half running from A to B, leaves kept N to B and its mate B to N on the old
  // edge, and gives the new edge half 1 from A to N and half 2 from N to A.
  if (!hasDataBase() || !IsWholeEdge(edge)) return nullptr;
  zv_Half* kept = sideFlag ? edge->getLeftHalf() : edge->getRightHalf();
  zv_Half* other = zv_MateOf(kept);
  zv_Vertex* vertex1 = kept->getVertex();
  zv_Vertex* vertex2 = other->getVertex();
  zv_Loop* loop1 = kept->getParentLoop();
  zv_Loop* loop2 = other->getParentLoop();
  zv_Half* keptPrev = kept->getPrev();
  zv_Half* otherNext = other->getNext();

  zv_Vertex* vertex = NewVertex(vertexID);
  if (!vertex) return nullptr;
  zv_Edge* newEdge;
  zv_Half* half1;
  zv_Half* half2;
  if (!TakeEdge(edgeID, halfID1, halfID2, vertex1, vertex, &newEdge, &half1, &half2)) {
    GiveBack(vertex, nullptr, nullptr, nullptr);
    return nullptr;
  }
  if (!leftFlag) newEdge->swapHalf();
  half1->setParentLoop(loop1);
  half2->setParentLoop(loop2);
  // Here keptPrev and otherNext are the edge's own halves, so the general links would lead from
  // half 2 straight to the kept half and leave half 1 out of the ring.
  if (keptPrev == other) {
    // vertex 1 is a free end: the ring turns there from half 2 into half 1
    link(other, half2);
    link(half2, half1);
    link(half1, kept);
  } else {
    link(keptPrev, half1);
    link(half1, kept);
    link(other, half2);
    link(half2, otherNext);
  }
  kept->setVertex(vertex);
  vertex->setPosition(position ? *position
                               : (vertex1->getPosition() + vertex2->getPosition()) * 0.5);
  // Comes after setPosition, so that the vertex is listed at its new place.
  addVertexCache(vertex);
  vertex->setOneHalf(kept);
  // The kept half no longer starts at vertex 1, so it cannot remain its one half.
  if (vertex1->getOneHalf() == kept) vertex1->setOneHalf(half1);
  vertex1->invalidateNormal();
  vertex2->invalidateNormal();
  if (loop1) {
    // Set when an earlier merge took the one half away from the loop, so that splitting again
    // restores it.
    if (loopFlag1) loop1->setOneHalf(half1);
    loop1->invalidateNormal();
  }
  if (loop2) {
    if (loopFlag2) loop2->setOneHalf(half2);
    loop2->invalidateNormal();
  }
  Record(ZV_COM_SEPARATE_EDGE,
         {edge->getID(), vertex->getID(), newEdge->getID(), half1->getID(), half2->getID()},
         {sideFlag, leftFlag, loopFlag1, loopFlag2}, {vertex->getPosition()});
  return vertex;
}

bool zv_Operation::UniteEdge(zv_Vertex* vertex, bool loopSizeRule) {
  if (!hasDataBase() || !existVertex(vertex)) return false;
  if (getVertexDegree(vertex) != 2) {
    report("uniteEdge", 1, "Connect Edge Number Error.");
    return false;
  }
  zv_Half* kept = vertex->getOneHalf();  // from the vertex to X, stays
  zv_Half* mate = zv_MateOf(kept);
  zv_Half* in = kept->getPrev();  // from W to the vertex, goes
  zv_Half* out = mate ? mate->getNext() : nullptr;  // its mate, from the vertex to W
  // With two edges at the vertex, the walk round it must lead from the mate to the other half of
  // the incoming edge; anything else is refused before a change is made.
  if (!IsWholeEdge(kept->getParentEdge()) || !in || !IsWholeEdge(in->getParentEdge()) ||
      out != zv_MateOf(in)) {
    return false;
  }
  zv_Edge* keptEdge = kept->getParentEdge();
  zv_Edge* goneEdge = in->getParentEdge();
  zv_Vertex* newStart = in->getVertex();  // W: where the kept half will start
  zv_Vertex* keptEnd = mate->getVertex();  // X
  // The merged edge would close on itself, or halves of other faces that
  // meet only at the vertex would be left to it.
  if (keptEdge == goneEdge || newStart == keptEnd || HasHalvesBeyondWalk(vertex, 2)) {
    report("uniteEdge", 1, "Connect Edge Number Error.");
    return false;
  }
  zv_Loop* keptLoop = kept->getParentLoop();
  zv_Loop* mateLoop = mate->getParentLoop();
  // Each loop loses one half: a quad becomes a triangle, but a triangle would be left with 2
  // halves, so 4 is the least allowed.
  if (loopSizeRule && (!hasAtLeast(keptLoop, 4) || !hasAtLeast(mateLoop, 4))) {
    report("uniteEdge", 2, "Polygon Size Error.");
    return false;
  }
  zv_Half* inPrev = in->getPrev();
  zv_Half* outNext = out->getNext();
  const zv_Vector position = vertex->getPosition();
  // The four flags are, in order, the sideFlag, leftFlag, loopFlag1 and loopFlag2 with which
  // SeparateEdge makes the same split again.
  const bool flag1 = keptEdge->getLeftHalf() == kept;
  const bool flag2 = goneEdge->getLeftHalf() == in;
  const bool flag3 = keptLoop && keptLoop->getOneHalf() == in;
  const bool flag4 = mateLoop && mateLoop->getOneHalf() == out;
  // The loops must let go of the two halves before these are erased; kept and mate remain in the
  // same rings.
  if (flag3) keptLoop->setOneHalf(kept);
  if (flag4) mateLoop->setOneHalf(mate);
  if (inPrev == out) {
    // W is a free end: the ring turns there from the mate into the kept half
    link(mate, kept);
  } else {
    link(inPrev, kept);
    link(mate, outNext);
  }
  // The kept half now spans the whole distance from W to X under its old id; its mate already ends
  // at W through the links just made.
  kept->setVertex(newStart);
  if (newStart->getOneHalf() == in) newStart->setOneHalf(kept);
  const int ids[] = {keptEdge->getID(), vertex->getID(), goneEdge->getID(), in->getID(),
                     out->getID()};
  const bool erased = EraseEdgeHalves(goneEdge, in, out);
  if (!eraseVertex(vertex) || !erased) {
    report("uniteEdge", 3, kDeleteElements);
    return false;
  }
  if (keptLoop) keptLoop->invalidateNormal();
  if (mateLoop) mateLoop->invalidateNormal();
  invalidateNormals(newStart);
  invalidateNormals(keptEnd);
  Record(ZV_COM_UNITE_EDGE, {ids[0], ids[1], ids[2], ids[3], ids[4]},
         {flag1, flag2, flag3, flag4}, {position});
  return true;
}

bool zv_Operation::ReverseAllLoops() {
  if (!hasDataBase()) return false;
  // Every half's new links are taken from the old ones before any changes.
  struct Relink {
    zv_Half* half;
    zv_Half* next;
    zv_Half* prev;
    zv_Loop* loop;
  };
  std::vector<Relink> relinks;
  for (zv_Edge* edge : getDataBase()->getEdgeSlots()) {
    if (edge->getID() == -1) continue;
    for (zv_Half* half : {edge->getLeftHalf(), edge->getRightHalf()}) {
      zv_Half* mate = zv_MateOf(half);
      // Each half keeps its vertex and edge but takes over its mate's loop, and the mate's
      // neighbours crossed over to their own mates. For a triangle A B C, the half B to A has the
      // mate A to B, whose previous is C to A; the new next is thus A to C, and the loop runs B,
      // A, C.
      if (!half || !mate) continue;
      relinks.push_back({half, zv_MateOf(mate->getPrev()), zv_MateOf(mate->getNext()),
                         mate->getParentLoop()});
    }
  }
  for (const Relink& r : relinks) {
    r.half->setNext(r.next);
    r.half->setPrev(r.prev);
    r.half->setParentLoop(r.loop);
  }
  // The polygons now run the other way: their normals turn round.
  for (zv_Loop* loop : getDataBase()->getLoopSlots()) {
    if (loop->getID() == -1) continue;
    // The loop has passed to the mates, so its one half must move along to stay on its own ring.
    if (zv_Half* mate = zv_MateOf(loop->getOneHalf())) loop->setOneHalf(mate);
    loop->invalidateNormal();
  }
  for (zv_Vertex* vertex : getDataBase()->getVertexSlots()) {
    if (vertex->getID() != -1) vertex->invalidateNormal();
  }
  noteChange();
  // The operation is its own inverse, a second run restoring every link and loop, so no data goes
  // with the entry.
  Record(ZV_COM_REVERSE_ALL_LOOPS, {});
  return true;
}
