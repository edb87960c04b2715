// zv_DrawCache: ready lists of a solid's vertices, edges and loops for the
// drawers, so that a frame walks a list instead of the store's id tables.
// Elements created and erased through this layer keep the lists in step;
// after a change of the whole store the lists are rebuilt on demand.
#ifndef ZV_DRAWCACHE_H
#define ZV_DRAWCACHE_H

#include <list>
#include <unordered_map>
#include <vector>

#include "zv_MassProperty.h"
#include "zv_Vector.h"

// One draw list with an index from element to its place in the list, so that
// putting an element at the end or taking it out costs the same however long
// the list is: the edits of a large solid add and remove elements one by one.
template <typename T>
class zv_CacheList {
public:
  zv_CacheList() = default;
  // The index holds positions in this very list.
  zv_CacheList(const zv_CacheList&) = delete;
  zv_CacheList& operator=(const zv_CacheList&) = delete;

  const std::list<T*>& items() const { return m_items; }
  size_t size() const { return m_items.size(); }
  bool remove(T* element) {
    auto found = m_index.find(element);
    if (found == m_index.end()) return false;
    m_items.erase(found->second);
    m_index.erase(found);
    return true;
  }
  void moveToEnd(T* element) {
    remove(element);
    m_index.emplace(element, m_items.insert(m_items.end(), element));
  }
  void clear() {
    m_items.clear();
    m_index.clear();
  }

private:
  std::list<T*> m_items;
  std::unordered_map<const T*, typename std::list<T*>::iterator> m_index;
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
  void clearVertexCache() { m_vertexCache.clear(); }
  void clearEdgeCache() { m_edgeCache.clear(); }
  void clearLoopCache() { m_loopCache.clear(); }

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

private:
  void StorePosition(const zv_Vertex* vertex);

  zv_CacheList<zv_Vertex> m_vertexCache;
  zv_CacheList<zv_Edge> m_edgeCache;
  zv_CacheList<zv_Loop> m_loopCache;
  // Entry id - 1: the vertex's position when it was listed.
  std::vector<zv_Vector> m_vertexPos;
};

#endif
