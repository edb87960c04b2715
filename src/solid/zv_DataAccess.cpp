/*
 * Passes each request on to the attached element store and supplies a fixed answer when none is
 * attached, so callers need no test of their own. It holds just the borrowed store pointer and no
 * element state, so a result reflects the store at the moment of the call. A null or false can
 * mean either that no store is attached or that the store refused; hasDataBase tells the two
 * apart.
 */
#include "solid/zv_DataAccess.h"

zv_Vertex* zv_DataAccess::getNewVertex() {
  return m_dataBase ? m_dataBase->getNewVertex() : nullptr;
}
zv_Half* zv_DataAccess::getNewHalf() { return m_dataBase ? m_dataBase->getNewHalf() : nullptr; }
zv_Edge* zv_DataAccess::getNewEdge() { return m_dataBase ? m_dataBase->getNewEdge() : nullptr; }
zv_Loop* zv_DataAccess::getNewLoop() { return m_dataBase ? m_dataBase->getNewLoop() : nullptr; }

zv_Vertex* zv_DataAccess::getNewVertex(int id) {
  return m_dataBase ? m_dataBase->getNewVertex(id) : nullptr;
}
zv_Half* zv_DataAccess::getNewHalf(int id) {
  return m_dataBase ? m_dataBase->getNewHalf(id) : nullptr;
}
zv_Edge* zv_DataAccess::getNewEdge(int id) {
  return m_dataBase ? m_dataBase->getNewEdge(id) : nullptr;
}
zv_Loop* zv_DataAccess::getNewLoop(int id) {
  return m_dataBase ? m_dataBase->getNewLoop(id) : nullptr;
}

// Only the element's id is passed on, so the element must belong to this store: one from another
// store with id 5 would free this store's element 5. The null test comes first because getID is
// called on the element.
bool zv_DataAccess::eraseVertex(zv_Vertex* vertex) {
  return m_dataBase && vertex && m_dataBase->eraseVertex(vertex->getID());
}
bool zv_DataAccess::eraseHalf(zv_Half* half) {
  return m_dataBase && half && m_dataBase->eraseHalf(half->getID());
}
bool zv_DataAccess::eraseEdge(zv_Edge* edge) {
  return m_dataBase && edge && m_dataBase->eraseEdge(edge->getID());
}
bool zv_DataAccess::eraseLoop(zv_Loop* loop) {
  return m_dataBase && loop && m_dataBase->eraseLoop(loop->getID());
}

// Element pointers taken earlier must not be used after this, as the store gives up its objects.
void zv_DataAccess::clearDataBase() {
  if (m_dataBase) m_dataBase->allClear();
}

// The pointer forms ask whether the store holds this very object, the id forms further down just
// whether the id is live.
bool zv_DataAccess::existVertex(const zv_Vertex* vertex) const {
  return m_dataBase && m_dataBase->existVertex(vertex);
}
bool zv_DataAccess::existHalf(const zv_Half* half) const {
  return m_dataBase && m_dataBase->existHalf(half);
}
bool zv_DataAccess::existEdge(const zv_Edge* edge) const {
  return m_dataBase && m_dataBase->existEdge(edge);
}
bool zv_DataAccess::existLoop(const zv_Loop* loop) const {
  return m_dataBase && m_dataBase->existLoop(loop);
}
bool zv_DataAccess::existVertex(int id) const { return m_dataBase && m_dataBase->existVertex(id); }
bool zv_DataAccess::existHalf(int id) const { return m_dataBase && m_dataBase->existHalf(id); }
bool zv_DataAccess::existEdge(int id) const { return m_dataBase && m_dataBase->existEdge(id); }
bool zv_DataAccess::existLoop(int id) const { return m_dataBase && m_dataBase->existLoop(id); }

zv_Vertex* zv_DataAccess::getVertex(int id) const {
  return m_dataBase ? m_dataBase->getVertex(id) : nullptr;
}
zv_Half* zv_DataAccess::getHalf(int id) const {
  return m_dataBase ? m_dataBase->getHalf(id) : nullptr;
}
zv_Edge* zv_DataAccess::getEdge(int id) const {
  return m_dataBase ? m_dataBase->getEdge(id) : nullptr;
}
zv_Loop* zv_DataAccess::getLoop(int id) const {
  return m_dataBase ? m_dataBase->getLoop(id) : nullptr;
}

// The walk goes on from the id the element carries, so fetch the next element before erasing the
// current one.
zv_Vertex* zv_DataAccess::getNextVertex(const zv_Vertex* vertex) const {
  return m_dataBase ? m_dataBase->getNextVertex(vertex) : nullptr;
}
zv_Half* zv_DataAccess::getNextHalf(const zv_Half* half) const {
  return m_dataBase ? m_dataBase->getNextHalf(half) : nullptr;
}
zv_Edge* zv_DataAccess::getNextEdge(const zv_Edge* edge) const {
  return m_dataBase ? m_dataBase->getNextEdge(edge) : nullptr;
}
zv_Loop* zv_DataAccess::getNextLoop(const zv_Loop* loop) const {
  return m_dataBase ? m_dataBase->getNextLoop(loop) : nullptr;
}

zv_Vertex* zv_DataAccess::getLastVertex() const {
  return m_dataBase ? m_dataBase->getLastVertex() : nullptr;
}
zv_Half* zv_DataAccess::getLastHalf() const {
  return m_dataBase ? m_dataBase->getLastHalf() : nullptr;
}
zv_Edge* zv_DataAccess::getLastEdge() const {
  return m_dataBase ? m_dataBase->getLastEdge() : nullptr;
}
zv_Loop* zv_DataAccess::getLastLoop() const {
  return m_dataBase ? m_dataBase->getLastLoop() : nullptr;
}

// An attached but empty store counts 0; -1 stands for no store.
int zv_DataAccess::getVertexNum() const { return m_dataBase ? m_dataBase->getVertexNum() : -1; }
int zv_DataAccess::getHalfNum() const { return m_dataBase ? m_dataBase->getHalfNum() : -1; }
int zv_DataAccess::getEdgeNum() const { return m_dataBase ? m_dataBase->getEdgeNum() : -1; }
int zv_DataAccess::getLoopNum() const { return m_dataBase ? m_dataBase->getLoopNum() : -1; }

// Also false without a store, so a false alone does not prove a damaged element.
bool zv_DataAccess::checkDataBase() const { return m_dataBase && m_dataBase->checkAll(); }

// The id -1 asks the store for all live elements of a kind.
void zv_DataAccess::printDataBase() const {
  if (!m_dataBase) return;
  m_dataBase->VPrint(-1);
  m_dataBase->HPrint(-1);
  m_dataBase->EPrint(-1);
  m_dataBase->LPrint(-1);
}
