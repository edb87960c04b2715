/*
 * Stores the vertices, halves, edges and loops of a solid, each kind in a table of object pointers
 * where id n sits in slot n - 1. Beside each table an id admin knows which ids are live, and a
 * pool makes and takes back the objects. The templates below do the work once for the four kinds,
 * and the members pass in their own admin, table and pool. An erased element keeps its object and
 * slot for reuse, so a table's length is not the live count. Admin and table must change together,
 * or a live id could lack an object.
 */
#include "solid/zv_DataBase.h"

#include "base/zv_ErrorQueue.h"
#include "platform/zv_PlatformMemory.h"

namespace {

// Each change of the store's elements raises its edit count (edits).
template <typename T>
T* takeNew(std::uint64_t& edits, zv_IDAdmin& admin, std::vector<T*>& slots,
           zv_ElementPool<T>& pool) {
  // Raised before the outcome is known, so a refused request counts too: an unchanged count means
  // no edit, but a changed one does not prove that an element changed.
  ++edits;
  const int id = admin.allocID();
  const size_t slot = static_cast<size_t>(id - 1);
  // With 3 slots in the table, id 4 (slot 3) appends a new object, while a freed id 2 starts the
  // object already in slot 1 afresh. Reuse keeps the address, so an old pointer to the erased
  // element then points at the new one.
  if (slot == slots.size()) {
    slots.push_back(pool.make(id));
  } else if (slot < slots.size()) {
    slots[slot]->init(id);
  } else {
    // The allocator ran past the slots; hand the id back rather than leave
    // a live id without an object.
    admin.freeID(id);
    return nullptr;
  }
  return slots[slot];
}

template <typename T>
T* takeNew(std::uint64_t& edits, zv_IDAdmin& admin, std::vector<T*>& slots,
           zv_ElementPool<T>& pool, int id) {
  ++edits;
  // The id may lie at most one past the table, since slots are appended one at a time: with 3
  // slots, id 4 is accepted but 5 would leave a gap.
  if (id < 1 || static_cast<size_t>(id - 1) > slots.size()) return nullptr;
  // The id is claimed before the slot is touched, so a refusal leaves the object there as it was.
  if (!admin.allocID(id)) return nullptr;
  const size_t slot = static_cast<size_t>(id - 1);
  if (slot == slots.size()) {
    slots.push_back(pool.make(id));
  } else {
    slots[slot]->init(id);
  }
  return slots[slot];
}

template <typename T>
bool erase(std::uint64_t& edits, zv_IDAdmin& admin, std::vector<T*>& slots, int id) {
  ++edits;
  if (id < 1 || static_cast<size_t>(id - 1) >= slots.size()) return false;
  // An id the admin will not free ends here, before the object is reset.
  if (!admin.freeID(id)) return false;
  // The object is reset and not destroyed; its slot waits for takeNew to hand the id out again.
  slots[id - 1]->resetTopology();
  return true;
}

template <typename T>
T* get(const zv_IDAdmin& admin, const std::vector<T*>& slots, int id) {
  // The range test guards the table access, and the admin's answer hides erased objects that still
  // occupy their slots.
  if (id < 1 || static_cast<size_t>(id - 1) >= slots.size() || !admin.isUsed(id)) return nullptr;
  return slots[id - 1];
}

template <typename T>
bool exists(const zv_IDAdmin& admin, const std::vector<T*>& slots, const T* element) {
  // The id finds the slot and the pointer comparison settles the rest: an element of another store
  // with the same id is rejected. The element is read for its id, so its memory must still be
  // valid.
  return element && get(admin, slots, element->getID()) == element;
}

template <typename T>
T* next(const zv_IDAdmin& admin, const std::vector<T*>& slots, const T* element) {
  // Ids start at 1, so a null element starts the search from 0, just before the first possible id.
  // A result below the base id marks the end of the walk.
  const int id = admin.getNextUsedID(element ? element->getID() : 0);
  return id < admin.getBaseID() ? nullptr : get(admin, slots, id);
}

template <typename T>
T* last(const zv_IDAdmin& admin, const std::vector<T*>& slots) {
  // On an empty store no id is live, so get turns the admin's answer into null.
  return get(admin, slots, admin.getMaxUsedID());
}

template <typename T>
void deleteAll(std::vector<T*>& slots, zv_ElementPool<T>& pool) {
  // Slots of erased elements still hold objects, so the table is walked directly and not by live
  // id, and each object goes back before the pool is reused.
  for (T* element : slots) pool.discard(element);
  // The room stays for the next build, as the slot table keeps its own.
  slots.clear();
  pool.reuse();
}

// Room for count more slots and elements. A slot table that grows on its own
// doubles, copying itself each time: one of the known size is filled once.
template <typename T>
void reserveKind(std::vector<T*>& slots, zv_ElementPool<T>& pool, size_t count) {
  if (count == 0) return;
  // The spare room is compared, not the total: with 10 slots used of 16, a count of 8 finds just 6
  // free and reserves 18.
  if (slots.capacity() - slots.size() < count) {
    slots.reserve(slots.size() + count);
    // Asked after the reserve, which may move the table, and for the unfilled tail alone, where
    // the coming pointers will be written.
    zv_AdviseHugePages(slots.data() + slots.size(), count * sizeof(T*));
  }
  pool.reserve(count);
}

template <typename T>
void resizeSlots(zv_IDAdmin& admin, std::vector<T*>& slots, zv_ElementPool<T>& pool,
                 int count) {
  // A negative count is treated as 0 and empties the kind.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  if (slots.size() < n) reserveKind(slots, pool, n - slots.size());
  while (slots.size() < n) slots.push_back(pool.make(static_cast<int>(slots.size()) + 1));
  // Shrinking takes slots from the end, so the kept ids stay 1 to n without a gap.
  while (slots.size() > n) {
    pool.destroy(slots.back());
    slots.pop_back();
  }
  // Every kept slot becomes live, so an erased object in it must carry the
  // slot's id again.
  for (size_t i = 0; i < n; ++i) {
    if (slots[i]->getID() != static_cast<int>(i) + 1) slots[i]->setID(static_cast<int>(i) + 1);
  }
  // Done last, when each id from 1 to n has an object behind it.
  admin.resize(static_cast<int>(n));
}

// Walks both stores in id order; equal when the live ids pair up with equal
// elements.
template <typename T>
bool compareKind(const zv_IDAdmin& admin, const std::vector<T*>& slots,
                 const zv_IDAdmin& otherAdmin, const std::vector<T*>& otherSlots) {
  const T* mine = next<T>(admin, slots, nullptr);
  const T* theirs = next<T>(otherAdmin, otherSlots, nullptr);
  // Elements are paired by their place in the two walks, so slots of erased elements on either
  // side take no part.
  for (; mine; mine = next(admin, slots, mine), theirs = next(otherAdmin, otherSlots, theirs)) {
    if (!mine->compare(theirs)) return false;
  }
  // This store's walk has ended; leftover elements in the other, say 5 against 3, make the two
  // unequal.
  return theirs == nullptr;
}

template <typename T>
void printKind(const zv_IDAdmin& admin, const std::vector<T*>& slots, int id, const char* func,
               const char* message) {
  if (id == -1) {
    for (const T* element : slots) {
      // Erased objects stay in the table with id -1 and are passed over.
      if (element->getID() != -1) element->Print();
    }
    return;
  }
  if (const T* element = get(admin, slots, id)) {
    element->Print();
  } else {
    zv_ReportError("zv_DataBase", func, 1, message);
  }
}

// A check of every element reads the neighbours each one links to, which lie
// anywhere in the store: they are asked for some elements ahead, the
// element's own links first, then (for a loop) the halves after its one half.
void askFar(const zv_Vertex* vertex) { __builtin_prefetch(vertex->getOneHalf()); }
void askFar(const zv_Half* half) {
  __builtin_prefetch(half->getNext());
  __builtin_prefetch(half->getPrev());
}
void askFar(const zv_Edge*) {}  // its halves were made with it, next to it
void askFar(const zv_Loop* loop) { __builtin_prefetch(loop->getOneHalf()); }
// The empty template serves vertices, halves and edges. For a loop the plain overload below is
// preferred, so checkKind can make the same call for every kind.
template <typename T>
void askNear(const T*) {}
void askNear(const zv_Loop* loop) {
  // Only a live loop's one half is read, as its check will read it.
  if (loop->getID() == -1) return;
  // The half itself was asked for when the loop was further ahead, so reading its links here is
  // less likely to wait for memory.
  if (const zv_Half* half = loop->getOneHalf()) {
    __builtin_prefetch(half->getNext());
    __builtin_prefetch(half->getPrev());
  }
}

template <typename T>
bool checkKind(const zv_IDAdmin& admin, const std::vector<T*>& slots, int id, const char* func,
               const char* message) {
  if (id == -1) {
    // Distances in slots. At i = 20, slot 36 has its direct links asked for, and slot 28, whose
    // links were asked for at i = 12, goes one step further.
    constexpr size_t kFar = 16;
    constexpr size_t kNear = 8;
    bool ok = true;
    const size_t n = slots.size();
    for (size_t i = 0; i < n; ++i) {
      // Asking for an address never reads it (an erased element's stale
      // link included).
      if (i + kFar < n) askFar(slots[i + kFar]);
      if (i + kNear < n) askNear(slots[i + kNear]);
      const T* element = slots[i];
      // A failure does not end the loop, so each live element gets its check in one pass.
      if (element->getID() != -1 && !element->Check()) ok = false;
    }
    return ok;
  }
  if (const T* element = get(admin, slots, id)) return element->Check();
  zv_ReportError("zv_DataBase", func, 1, message);
  return false;
}

}  // namespace

// All four admins count from 1, which the id - 1 slot arithmetic relies on; 0 and negative ids
// never name an element.
zv_DataBase::zv_DataBase() : m_vertexIDs(1), m_halfIDs(1), m_edgeIDs(1), m_loopIDs(1) {
  allClear();
}

zv_DataBase::~zv_DataBase() { allClear(); }

zv_Vertex* zv_DataBase::getNewVertex() {
  return takeNew(m_editCount, m_vertexIDs, m_vertices, m_vertexPool);
}
zv_Half* zv_DataBase::getNewHalf() { return takeNew(m_editCount, m_halfIDs, m_halves, m_halfPool); }
zv_Edge* zv_DataBase::getNewEdge() { return takeNew(m_editCount, m_edgeIDs, m_edges, m_edgePool); }
zv_Loop* zv_DataBase::getNewLoop() { return takeNew(m_editCount, m_loopIDs, m_loops, m_loopPool); }

zv_Vertex* zv_DataBase::getNewVertex(int id) {
  return takeNew(m_editCount, m_vertexIDs, m_vertices, m_vertexPool, id);
}
zv_Half* zv_DataBase::getNewHalf(int id) {
  return takeNew(m_editCount, m_halfIDs, m_halves, m_halfPool, id);
}
zv_Edge* zv_DataBase::getNewEdge(int id) {
  return takeNew(m_editCount, m_edgeIDs, m_edges, m_edgePool, id);
}
zv_Loop* zv_DataBase::getNewLoop(int id) {
  return takeNew(m_editCount, m_loopIDs, m_loops, m_loopPool, id);
}

bool zv_DataBase::eraseVertex(int id) { return erase(m_editCount, m_vertexIDs, m_vertices, id); }
bool zv_DataBase::eraseHalf(int id) { return erase(m_editCount, m_halfIDs, m_halves, id); }
bool zv_DataBase::eraseEdge(int id) { return erase(m_editCount, m_edgeIDs, m_edges, id); }
bool zv_DataBase::eraseLoop(int id) { return erase(m_editCount, m_loopIDs, m_loops, id); }

// The id forms ask just the admin and do not look at the object.
bool zv_DataBase::existVertex(int id) const { return m_vertexIDs.isUsed(id); }
bool zv_DataBase::existHalf(int id) const { return m_halfIDs.isUsed(id); }
bool zv_DataBase::existEdge(int id) const { return m_edgeIDs.isUsed(id); }
bool zv_DataBase::existLoop(int id) const { return m_loopIDs.isUsed(id); }

bool zv_DataBase::existVertex(const zv_Vertex* vertex) const {
  return exists(m_vertexIDs, m_vertices, vertex);
}
bool zv_DataBase::existHalf(const zv_Half* half) const { return exists(m_halfIDs, m_halves, half); }
bool zv_DataBase::existEdge(const zv_Edge* edge) const { return exists(m_edgeIDs, m_edges, edge); }
bool zv_DataBase::existLoop(const zv_Loop* loop) const { return exists(m_loopIDs, m_loops, loop); }

zv_Vertex* zv_DataBase::getVertex(int id) const { return get(m_vertexIDs, m_vertices, id); }
zv_Half* zv_DataBase::getHalf(int id) const { return get(m_halfIDs, m_halves, id); }
zv_Edge* zv_DataBase::getEdge(int id) const { return get(m_edgeIDs, m_edges, id); }
zv_Loop* zv_DataBase::getLoop(int id) const { return get(m_loopIDs, m_loops, id); }

zv_Vertex* zv_DataBase::getNextVertex(const zv_Vertex* vertex) const {
  return next(m_vertexIDs, m_vertices, vertex);
}
zv_Half* zv_DataBase::getNextHalf(const zv_Half* half) const {
  return next(m_halfIDs, m_halves, half);
}
zv_Edge* zv_DataBase::getNextEdge(const zv_Edge* edge) const {
  return next(m_edgeIDs, m_edges, edge);
}
zv_Loop* zv_DataBase::getNextLoop(const zv_Loop* loop) const {
  return next(m_loopIDs, m_loops, loop);
}

zv_Vertex* zv_DataBase::getLastVertex() const { return last(m_vertexIDs, m_vertices); }
zv_Half* zv_DataBase::getLastHalf() const { return last(m_halfIDs, m_halves); }
zv_Edge* zv_DataBase::getLastEdge() const { return last(m_edgeIDs, m_edges); }
zv_Loop* zv_DataBase::getLastLoop() const { return last(m_loopIDs, m_loops); }

int zv_DataBase::getVertexNum() const { return m_vertexIDs.getUsedCount(); }
int zv_DataBase::getHalfNum() const { return m_halfIDs.getUsedCount(); }
int zv_DataBase::getEdgeNum() const { return m_edgeIDs.getUsedCount(); }
int zv_DataBase::getLoopNum() const { return m_loopIDs.getUsedCount(); }

// Each count is room for further elements, not a total. No element or id changes, so the edit
// count stays as it is.
void zv_DataBase::reserve(size_t vNum, size_t hNum, size_t eNum, size_t lNum) {
  reserveKind(m_vertices, m_vertexPool, vNum);
  reserveKind(m_halves, m_halfPool, hNum);
  reserveKind(m_edges, m_edgePool, eNum);
  reserveKind(m_loops, m_loopPool, lNum);
}

// Kept elements get live ids but keep their old links, which can point at elements destroyed by
// the shrinking. The caller must set the links anew, as cloneData does.
void zv_DataBase::resizeData(int vNum, int hNum, int eNum, int lNum) {
  ++m_editCount;
  resizeSlots(m_vertexIDs, m_vertices, m_vertexPool, vNum);
  resizeSlots(m_halfIDs, m_halves, m_halfPool, hNum);
  resizeSlots(m_edgeIDs, m_edges, m_edgePool, eNum);
  resizeSlots(m_loopIDs, m_loops, m_loopPool, lNum);
}

void zv_DataBase::resizeData(const zv_DataBase& other) {
  // Table lengths are passed, not live counts: a store with 10 slots and 7 live elements needs 10
  // here, so that equal ids land in equal slots.
  resizeData(static_cast<int>(other.m_vertices.size()), static_cast<int>(other.m_halves.size()),
             static_cast<int>(other.m_edges.size()), static_cast<int>(other.m_loops.size()));
}

void zv_DataBase::cloneData(const zv_DataBase& other) {
  // Copying a store onto itself would clear its own triangles and raise the edit count for
  // nothing.
  if (&other == this) return;
  // resizeData raises the count as well, so one clone moves it by more than one; compare counts
  // for equality, not by their difference.
  ++m_editCount;
  resizeData(other);
  // resizeData made every slot live. The admins are copied before the loops below because getHalf,
  // getVertex and the others resolve ids against them, and an id that is free in the source must
  // give null here too.
  m_vertexIDs.copyFrom(other.m_vertexIDs);
  m_halfIDs.copyFrom(other.m_halfIDs);
  m_edgeIDs.copyFrom(other.m_edgeIDs);
  m_loopIDs.copyFrom(other.m_loopIDs);

  for (size_t i = 0; i < m_vertices.size(); ++i) {
    zv_Vertex* v = m_vertices[i];
    const zv_Vertex* src = other.m_vertices[i];
    if (!v->copyID(*src)) continue;
    v->copyElemMaterial(*src);
    v->m_position = src->m_position;
    // The normal is owned by its vertex, so it is copied as a new object; a source without one
    // drops the old normal.
    v->m_normal = src->m_normal ? std::make_unique<zv_Vector>(*src->m_normal) : nullptr;
    v->m_normalValid = src->m_normalValid;
    v->m_normalFailed = src->m_normalFailed;
    // Links are carried over by id: a source vertex pointing at half 12 gets this store's half 12.
    // Copying the pointer would tie this store to the other's objects.
    v->m_oneHalf = getHalf(zv_IDOf(src->getOneHalf()));
  }
  for (size_t i = 0; i < m_halves.size(); ++i) {
    zv_Half* h = m_halves[i];
    const zv_Half* src = other.m_halves[i];
    if (!h->copyID(*src)) continue;
    // The edges and loops named here are not filled in yet, but their objects already exist since
    // resizeData, so the order of the four loops does not matter for links.
    h->setVertex(getVertex(zv_IDOf(src->getVertex())));
    h->setNext(getHalf(zv_IDOf(src->getNext())));
    h->setPrev(getHalf(zv_IDOf(src->getPrev())));
    h->setParentEdge(getEdge(zv_IDOf(src->getParentEdge())));
    h->setParentLoop(getLoop(zv_IDOf(src->getParentLoop())));
  }
  for (size_t i = 0; i < m_edges.size(); ++i) {
    zv_Edge* e = m_edges[i];
    const zv_Edge* src = other.m_edges[i];
    if (!e->copyID(*src)) continue;
    e->copyElemMaterial(*src);
    e->setRightHalf(getHalf(zv_IDOf(src->getRightHalf())));
    e->setLeftHalf(getHalf(zv_IDOf(src->getLeftHalf())));
  }
  for (size_t i = 0; i < m_loops.size(); ++i) {
    zv_Loop* l = m_loops[i];
    const zv_Loop* src = other.m_loops[i];
    if (!l->copyID(*src)) continue;
    l->copyElemMaterial(*src);
    l->m_oneHalf = getHalf(zv_IDOf(src->getOneHalf()));
    l->m_normal = src->m_normal;
    l->m_normalValid = src->m_normalValid;
    // The failed flag goes with the copied normal; the old triangles name
    // vertices of the shape this store held before.
    l->m_normalFailed = src->m_normalFailed;
    l->ClearTesselation();
  }
}

bool zv_DataBase::compare(const zv_DataBase& other) const {
  // The kinds are compared in turn and the first difference ends the work.
  return compareKind(m_vertexIDs, m_vertices, other.m_vertexIDs, other.m_vertices) &&
         compareKind(m_halfIDs, m_halves, other.m_halfIDs, other.m_halves) &&
         compareKind(m_edgeIDs, m_edges, other.m_edgeIDs, other.m_edges) &&
         compareKind(m_loopIDs, m_loops, other.m_loopIDs, other.m_loops);
}

void zv_DataBase::allClear() {
  ++m_editCount;
  // Admins and tables are reset together: takeNew appends only when the new id is one past the
  // table, so an empty table needs ids that begin again at 1.
  m_vertexIDs.init(1);
  m_halfIDs.init(1);
  m_edgeIDs.init(1);
  m_loopIDs.init(1);
  deleteAll(m_vertices, m_vertexPool);
  deleteAll(m_halves, m_halfPool);
  deleteAll(m_edges, m_edgePool);
  deleteAll(m_loops, m_loopPool);
}

// The id -1 prints all live elements of the kind; another id prints that element or reports the
// message when it is not live.
void zv_DataBase::VPrint(int id) const {
  printKind(m_vertexIDs, m_vertices, id, "VPrint", "Vertex Admin Error.");
}
void zv_DataBase::HPrint(int id) const {
  printKind(m_halfIDs, m_halves, id, "HPrint", "Half Edge Admin Error.");
}
void zv_DataBase::EPrint(int id) const {
  printKind(m_edgeIDs, m_edges, id, "EPrint", "Edge Admin Error.");
}
void zv_DataBase::LPrint(int id) const {
  printKind(m_loopIDs, m_loops, id, "LPrint", "Loop Admin Error.");
}

// With -1 an empty kind passes; a single id that is not live is reported and fails.
bool zv_DataBase::VCheck(int id) const {
  return checkKind(m_vertexIDs, m_vertices, id, "VCheck", "Vertex Admin Error.");
}
bool zv_DataBase::HCheck(int id) const {
  return checkKind(m_halfIDs, m_halves, id, "HCheck", "Half Edge Admin Error.");
}
bool zv_DataBase::ECheck(int id) const {
  return checkKind(m_edgeIDs, m_edges, id, "ECheck", "Edge Admin Error.");
}
bool zv_DataBase::LCheck(int id) const {
  return checkKind(m_loopIDs, m_loops, id, "LCheck", "Loop Admin Error");
}

bool zv_DataBase::checkAll() const {
  // The four results are taken before they are combined, so a bad vertex does not keep the halves,
  // edges and loops from being checked.
  const bool v = VCheck(-1);
  const bool h = HCheck(-1);
  const bool e = ECheck(-1);
  const bool l = LCheck(-1);
  return v && h && e && l;
}
