// zv_DrawCache: ready lists of a solid's vertices, edges and loops for the
// drawers, so that a frame walks a list instead of the store's id tables.
// Elements created and erased through this layer keep the lists in step;
// after a change of the whole store the lists are rebuilt on demand.
#ifndef ZV_DRAWCACHE_H
#define ZV_DRAWCACHE_H

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "solid/zv_MassProperty.h"
#include "math/zv_Vector.h"

// One draw list with an index from element to its place in the list, so that
// putting an element at the end or taking it out costs the same however long
// the list is: the edits of a large solid add and remove elements one by one.
//
// The index is a table by id: a store's element only ever carries the id of
// its own slot (or -1 once erased), so the id names the element while it is
// listed. An element listed under no id of its own (another element of the
// same id is listed, or its id is -1) goes to a side index by address; one
// whose id was taken away while listed is found by a walk of the list.
template <typename T>
class zv_CacheList {
public:
  using Iterator = typename std::list<T*>::iterator;

  zv_CacheList() = default;
  // The index holds positions in this very list.
  zv_CacheList(const zv_CacheList&) = delete;
  zv_CacheList& operator=(const zv_CacheList&) = delete;

  const std::list<T*>& items() const { return m_items; }
  size_t size() const { return m_items.size(); }
  bool remove(T* element) {
    if (!element) return false;
    if (Iterator* at = byID(element)) {
      m_items.erase(*at);
      *at = m_items.end();
      return true;
    }
    if (!m_other.empty()) {
      auto found = m_other.find(element);
      if (found != m_other.end()) {
        m_items.erase(found->second);
        m_other.erase(found);
        return true;
      }
    }
    // Only an element whose id was taken away can be listed unindexed.
    return element->getID() <= 0 && removeUnindexed(element);
  }
  void moveToEnd(T* element) {
    remove(element);
    append(element);
  }
  // Puts an element that is not listed at the end.
  void append(T* element) {
    const Iterator at = m_items.insert(m_items.end(), element);
    const int id = element->getID();
    if (id > 0) {
      const size_t slot = static_cast<size_t>(id - 1);
      if (slot >= m_byID.size()) m_byID.resize(slot + 1, m_items.end());
      if (m_byID[slot] == m_items.end()) {
        m_byID[slot] = at;
        return;
      }
    }
    m_other.emplace(element, at);
  }
  // Room in the id table for ids 1..count.
  void reserve(size_t count) {
    if (m_byID.size() < count) m_byID.resize(count, m_items.end());
  }
  void clear() {
    m_items.clear();
    m_byID.clear();
    m_other.clear();
  }

private:
  Iterator* byID(const T* element) {
    const int id = element->getID();
    if (id <= 0 || static_cast<size_t>(id - 1) >= m_byID.size()) return nullptr;
    Iterator& at = m_byID[static_cast<size_t>(id - 1)];
    return at != m_items.end() && *at == element ? &at : nullptr;
  }
  // The element lost its id while listed: found by walking the list, its
  // entry in the id table by walking the table.
  bool removeUnindexed(const T* element) {
    for (Iterator it = m_items.begin(); it != m_items.end(); ++it) {
      if (*it != element) continue;
      for (Iterator& at : m_byID) {
        if (at == it) at = m_items.end();
      }
      m_items.erase(it);
      return true;
    }
    return false;
  }

  std::list<T*> m_items;
  std::vector<Iterator> m_byID;  // id - 1: the place, or the list's end
  std::unordered_map<const T*, Iterator> m_other;
};

// What a drawer copied out of a solid to draw it faster (the face drawer's
// flat triangles), with the counts it was taken at. The solid keeps it for
// the drawer and frees it with itself or its draw lists; it never reads it.
struct zv_DrawCopy {
  std::vector<float> data;
  std::uint64_t changeCount = 0;
  std::uint64_t elementEdits = 0;
  int kind = -1;  // what the drawer made it for; -1: nothing yet
};

class zv_DrawCache : public zv_MassProperty {
public:
  zv_DrawCache() = default;
  ~zv_DrawCache() override = default;

  // The lists for the drawers to walk; they change only through this layer,
  // which keeps each list's index in step.
  const std::list<zv_Vertex*>& getVertexCache() const { return m_vertexCache.items(); }
  const std::list<zv_Edge*>& getEdgeCache() const { return m_edgeCache.items(); }
  const std::list<zv_Loop*>& getLoopCache() const { return m_loopCache.items(); }

  // A list is valid when it holds as many elements as the store has live
  // elements of its kind.
  bool isVertexCacheValid() const;
  bool isEdgeCacheValid() const;
  bool isLoopCacheValid() const;

  // Rebuild a list from the store, in id order.
  void makeVertexCache();
  void makeEdgeCache();
  void makeLoopCache();
  void makeAllCache();
  void clearCache();
  // Empties the element store and the lists.
  void allClear();

  // Move (or put) an element to the end of its list.
  void addVertexCache(zv_Vertex* vertex);
  void addEdgeCache(zv_Edge* edge);
  void addLoopCache(zv_Loop* loop);
  // False when the element is not listed.
  bool removeVertexCache(zv_Vertex* vertex);
  bool removeEdgeCache(zv_Edge* edge);
  bool removeLoopCache(zv_Loop* loop);
  void clearVertexCache() {
    m_vertexCache.clear();
    noteChange();
  }
  void clearEdgeCache() {
    m_edgeCache.clear();
    noteChange();
  }
  void clearLoopCache() {
    m_loopCache.clear();
    noteChange();
  }

  // Element creation and erasure that keep the lists in step; halves are not
  // listed. The id forms take exactly that freed id (null when they cannot).
  zv_Vertex* getNewVertex();
  zv_Vertex* getNewVertex(int id);
  zv_Half* getNewHalf();
  zv_Half* getNewHalf(int id);
  zv_Edge* getNewEdge();
  zv_Edge* getNewEdge(int id);
  zv_Loop* getNewLoop();
  zv_Loop* getNewLoop(int id);
  bool eraseVertex(zv_Vertex* vertex);
  bool eraseVertex(int id);
  bool eraseHalf(zv_Half* half);
  bool eraseHalf(int id);
  bool eraseEdge(zv_Edge* edge);
  bool eraseEdge(int id);
  bool eraseLoop(zv_Loop* loop);
  bool eraseLoop(int id);

  void printCacheSize() const;

  // Raised by every change of the draw lists (an element created, erased,
  // re-listed; a list rebuilt or emptied) and by the edits above this layer
  // that change what the elements show (a vertex moved, rings relinked or
  // turned round, tessellation switched, normals dropped), so also by every
  // undo and redo. Changes made to elements directly raise the count of
  // zv_ElementEdits.h instead.
  std::uint64_t getChangeCount() const { return m_changeCount; }
  void noteChange() { ++m_changeCount; }
  zv_DrawCopy& getDrawCopy() const { return m_drawCopy; }

private:
  void StorePosition(const zv_Vertex* vertex);

  zv_CacheList<zv_Vertex> m_vertexCache;
  zv_CacheList<zv_Edge> m_edgeCache;
  zv_CacheList<zv_Loop> m_loopCache;
  // Entry id - 1: the vertex's position when it was listed.
  std::vector<zv_Vector> m_vertexPos;
  std::uint64_t m_changeCount = 0;
  mutable zv_DrawCopy m_drawCopy;
};

#endif
