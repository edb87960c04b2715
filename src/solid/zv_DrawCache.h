// zv_DrawCache: ready lists of a solid's vertices, edges and loops for the
// drawers, so that a frame walks a list instead of the store's id tables.
// Elements created and erased through this layer keep the lists in step;
// after a change of the whole store the lists are rebuilt on demand.
#ifndef ZV_DRAWCACHE_H
#define ZV_DRAWCACHE_H

#include <cstdint>
#include <vector>

#include "math/zv_Vector.h"
#include "solid/zv_DrawList.h"
#include "solid/zv_MassProperty.h"

// The counts that tell whether what a drawer copied out of a solid still
// holds: the solid's change count, the store it was attached to with that
// store's edit count, and the edits of elements in no store
// (solid/zv_ElementEdits.h). Another solid's edits move none of them.
struct zv_DrawStamp {
  std::uint64_t changeCount = 0;
  const zv_DataBase* store = nullptr;
  std::uint64_t storeEdits = 0;
  std::uint64_t strayEdits = 0;

  bool operator==(const zv_DrawStamp& other) const {
    return changeCount == other.changeCount && store == other.store &&
           storeEdits == other.storeEdits && strayEdits == other.strayEdits;
  }
  bool operator!=(const zv_DrawStamp& other) const { return !(*this == other); }
};

// What a drawer copied out of a solid to draw it faster (the face drawer's
// flat triangles), with the stamp it was taken at. The solid keeps it for
// the drawer and frees it with itself or its draw lists; it never reads it.
struct zv_DrawCopy {
  std::vector<float> data;
  zv_DrawStamp stamp;
  int kind = -1;  // what the drawer made it for; -1: nothing yet
};

class zv_DrawCache : public zv_MassProperty {
public:
  zv_DrawCache() = default;
  ~zv_DrawCache() override = default;

  // The lists for the drawers to walk; they change only through this layer,
  // which keeps each list's index in step.
  const zv_DrawList<zv_Vertex>& getVertexCache() const { return m_vertexCache; }
  const zv_DrawList<zv_Edge>& getEdgeCache() const { return m_edgeCache; }
  const zv_DrawList<zv_Loop>& getLoopCache() const { return m_loopCache; }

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
  // undo and redo. Changes made to elements directly raise the edit count
  // of their store instead (zv_DataBase::getEditCount).
  std::uint64_t getChangeCount() const { return m_changeCount; }
  void noteChange() { ++m_changeCount; }
  // The counts as they stand now; a copy taken at an equal stamp holds.
  zv_DrawStamp getDrawStamp() const;
  zv_DrawCopy& getDrawCopy() const { return m_drawCopy; }

private:
  void StorePosition(const zv_Vertex* vertex);

  zv_DrawList<zv_Vertex> m_vertexCache;
  zv_DrawList<zv_Edge> m_edgeCache;
  zv_DrawList<zv_Loop> m_loopCache;
  // Entry id - 1: the vertex's position when it was listed.
  std::vector<zv_Vector> m_vertexPos;
  std::uint64_t m_changeCount = 0;
  mutable zv_DrawCopy m_drawCopy;
};

#endif
