#include "solid/zv_DrawCache.h"

#include "base/zv_ErrorQueue.h"
#include "platform/zv_PlatformMemory.h"
#include "solid/zv_ElementEdits.h"

namespace {

// Lists the live elements of a kind in id order from the store's tables: the
// element of a live id is the one in its slot and carries the id, so the
// elements themselves are not read.
template <typename T>
void listLive(zv_DrawList<T>& list, const zv_IDAdmin& ids, const std::vector<T*>& slots) {
  list.reserve(slots.size());
  const int count = static_cast<int>(slots.size());
  for (int id = 1; id <= count; ++id) {
    if (ids.isUsed(id)) list.appendAs(slots[static_cast<size_t>(id - 1)], id);
  }
}

// A list merely "not empty" would pass after an edit had added one element
// to a cleared list; it has to hold every live element.
bool holdsAll(size_t listed, int live) {
  return listed == static_cast<size_t>(live < 0 ? 0 : live);
}

}  // namespace

bool zv_DrawCache::isVertexCacheValid() const {
  return holdsAll(m_vertexCache.size(), getVertexNum());
}
bool zv_DrawCache::isEdgeCacheValid() const { return holdsAll(m_edgeCache.size(), getEdgeNum()); }
bool zv_DrawCache::isLoopCacheValid() const { return holdsAll(m_loopCache.size(), getLoopNum()); }

void zv_DrawCache::StorePosition(const zv_Vertex* vertex) {
  const size_t slot = static_cast<size_t>(vertex->getID() - 1);
  if (m_vertexPos.size() <= slot) m_vertexPos.resize(slot + 1);
  m_vertexPos[slot] = vertex->getPosition();
}

zv_DrawStamp zv_DrawCache::getDrawStamp() const {
  const zv_DataBase* store = getDataBase();
  return {m_changeCount, store, store ? store->getEditCount() : 0, zv_GetStrayElementEditCount()};
}

void zv_DrawCache::makeVertexCache() {
  noteChange();
  m_vertexCache.clear();
  if (hasDataBase()) {
    const size_t slots = getDataBase()->getVertexSlots().size();
    m_vertexCache.reserve(slots);
    // Grown once to the highest id rather than doubling as the ids come.
    if (m_vertexPos.capacity() < slots) {
      m_vertexPos.reserve(slots);
      zv_AdviseHugePages(m_vertexPos.data() + m_vertexPos.size(),
                         (slots - m_vertexPos.size()) * sizeof(zv_Vector));
    }
  }
  for (zv_Vertex* v = getNextVertex(nullptr); v; v = getNextVertex(v)) {
    m_vertexCache.append(v);  // the list was emptied above
    StorePosition(v);
  }
}

void zv_DrawCache::makeEdgeCache() {
  noteChange();
  m_edgeCache.clear();
  if (!hasDataBase()) return;
  const zv_DataBase& store = *getDataBase();
  listLive(m_edgeCache, store.getEdgeIDAdmin(), store.getEdgeSlots());
}

void zv_DrawCache::makeLoopCache() {
  noteChange();
  m_loopCache.clear();
  if (!hasDataBase()) return;
  const zv_DataBase& store = *getDataBase();
  listLive(m_loopCache, store.getLoopIDAdmin(), store.getLoopSlots());
}

void zv_DrawCache::makeAllCache() {
  makeVertexCache();
  makeEdgeCache();
  makeLoopCache();
}

void zv_DrawCache::clearCache() {
  m_vertexCache.clear();
  m_edgeCache.clear();
  m_loopCache.clear();
  m_vertexPos.clear();
  m_drawCopy = zv_DrawCopy();
  noteChange();
}

void zv_DrawCache::allClear() {
  clearDataBase();
  clearCache();
}

void zv_DrawCache::addVertexCache(zv_Vertex* vertex) {
  if (!vertex) return;
  noteChange();
  m_vertexCache.moveToEnd(vertex);
  if (vertex->getID() > 0) StorePosition(vertex);
}

void zv_DrawCache::addEdgeCache(zv_Edge* edge) {
  if (!edge) return;
  noteChange();
  m_edgeCache.moveToEnd(edge);
}

void zv_DrawCache::addLoopCache(zv_Loop* loop) {
  if (!loop) return;
  noteChange();
  m_loopCache.moveToEnd(loop);
}

bool zv_DrawCache::removeVertexCache(zv_Vertex* vertex) {
  noteChange();
  return m_vertexCache.remove(vertex);
}
bool zv_DrawCache::removeEdgeCache(zv_Edge* edge) {
  noteChange();
  return m_edgeCache.remove(edge);
}
bool zv_DrawCache::removeLoopCache(zv_Loop* loop) {
  noteChange();
  return m_loopCache.remove(loop);
}

zv_Vertex* zv_DrawCache::getNewVertex() {
  zv_Vertex* vertex = zv_DataAccess::getNewVertex();
  addVertexCache(vertex);
  return vertex;
}

zv_Vertex* zv_DrawCache::getNewVertex(int id) {
  zv_Vertex* vertex = zv_DataAccess::getNewVertex(id);
  addVertexCache(vertex);
  return vertex;
}

zv_Half* zv_DrawCache::getNewHalf() { return zv_DataAccess::getNewHalf(); }
zv_Half* zv_DrawCache::getNewHalf(int id) { return zv_DataAccess::getNewHalf(id); }

zv_Edge* zv_DrawCache::getNewEdge() {
  zv_Edge* edge = zv_DataAccess::getNewEdge();
  addEdgeCache(edge);
  return edge;
}

zv_Edge* zv_DrawCache::getNewEdge(int id) {
  zv_Edge* edge = zv_DataAccess::getNewEdge(id);
  addEdgeCache(edge);
  return edge;
}

zv_Loop* zv_DrawCache::getNewLoop() {
  zv_Loop* loop = zv_DataAccess::getNewLoop();
  addLoopCache(loop);
  return loop;
}

zv_Loop* zv_DrawCache::getNewLoop(int id) {
  zv_Loop* loop = zv_DataAccess::getNewLoop(id);
  addLoopCache(loop);
  return loop;
}

bool zv_DrawCache::eraseVertex(zv_Vertex* vertex) {
  // Unlisted while it still carries its id, which finds it in the list's index.
  if (!vertex || !hasDataBase() || !getDataBase()->existVertex(vertex->getID())) return false;
  removeVertexCache(vertex);
  return zv_DataAccess::eraseVertex(vertex);
}

bool zv_DrawCache::eraseVertex(int id) { return eraseVertex(getVertex(id)); }

bool zv_DrawCache::eraseHalf(zv_Half* half) { return zv_DataAccess::eraseHalf(half); }
bool zv_DrawCache::eraseHalf(int id) { return zv_DataAccess::eraseHalf(getHalf(id)); }

bool zv_DrawCache::eraseEdge(zv_Edge* edge) {
  // Unlisted while it still carries its id, which finds it in the list's index.
  if (!edge || !hasDataBase() || !getDataBase()->existEdge(edge->getID())) return false;
  removeEdgeCache(edge);
  return zv_DataAccess::eraseEdge(edge);
}

bool zv_DrawCache::eraseEdge(int id) { return eraseEdge(getEdge(id)); }

bool zv_DrawCache::eraseLoop(zv_Loop* loop) {
  // Unlisted while it still carries its id, which finds it in the list's index.
  if (!loop || !hasDataBase() || !getDataBase()->existLoop(loop->getID())) return false;
  removeLoopCache(loop);
  return zv_DataAccess::eraseLoop(loop);
}

bool zv_DrawCache::eraseLoop(int id) { return eraseLoop(getLoop(id)); }

void zv_DrawCache::printCacheSize() const {
  zv_ReportPrintf("(vSize, lSize) = %d, %d", static_cast<int>(m_vertexPos.size()), 0);
}
