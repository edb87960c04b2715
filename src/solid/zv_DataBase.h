// zv_DataBase: the element store of one half-edge solid. Each kind has its
// own dense ids from 1; the element with id N sits at index N - 1. Erased
// elements keep their object (id -1), which is re-initialised when the id is
// handed out again, so ids stay stable and undo can bring an element back
// under its old id.
//
// The store counts the edits of its elements (getEditCount): its vertices,
// halves and loops find the count through the head of the pool block that
// holds them (solid/zv_ElementEdits.h), so it costs them no bytes. Elements
// are made only by the store's own pools and never handed to another store.
#ifndef ZV_DATABASE_H
#define ZV_DATABASE_H

#include <cstdint>
#include <vector>

#include "solid/zv_ElementPool.h"
#include "solid/zv_HalfEdge.h"
#include "base/zv_IDAdmin.h"

class zv_DataBase {
public:
  zv_DataBase();
  virtual ~zv_DataBase();
  zv_DataBase(const zv_DataBase&) = delete;
  zv_DataBase& operator=(const zv_DataBase&) = delete;

  // The next free id (most recently freed first, else one past the highest).
  zv_Vertex* getNewVertex();
  zv_Half* getNewHalf();
  zv_Edge* getNewEdge();
  zv_Loop* getNewLoop();
  // Exactly this id, which must have been freed; null (nothing changed)
  // otherwise.
  zv_Vertex* getNewVertex(int id);
  zv_Half* getNewHalf(int id);
  zv_Edge* getNewEdge(int id);
  zv_Loop* getNewLoop(int id);

  // Frees the id; the object stays in its slot with id -1. False when the id
  // is not live.
  bool eraseVertex(int id);
  bool eraseHalf(int id);
  bool eraseEdge(int id);
  bool eraseLoop(int id);

  bool existVertex(int id) const;
  bool existHalf(int id) const;
  bool existEdge(int id) const;
  bool existLoop(int id) const;
  // Live, and the object in its slot is this very element.
  bool existVertex(const zv_Vertex* vertex) const;
  bool existHalf(const zv_Half* half) const;
  bool existEdge(const zv_Edge* edge) const;
  bool existLoop(const zv_Loop* loop) const;

  // The element of a live id, else null.
  zv_Vertex* getVertex(int id) const;
  zv_Half* getHalf(int id) const;
  zv_Edge* getEdge(int id) const;
  zv_Loop* getLoop(int id) const;

  // The live element with the next higher id; null gives the first, the
  // last gives null.
  zv_Vertex* getNextVertex(const zv_Vertex* vertex) const;
  zv_Half* getNextHalf(const zv_Half* half) const;
  zv_Edge* getNextEdge(const zv_Edge* edge) const;
  zv_Loop* getNextLoop(const zv_Loop* loop) const;

  zv_Vertex* getLastVertex() const;
  zv_Half* getLastHalf() const;
  zv_Edge* getLastEdge() const;
  zv_Loop* getLastLoop() const;

  // Live counts.
  int getVertexNum() const;
  int getHalfNum() const;
  int getEdgeNum() const;
  int getLoopNum() const;

  // Room for this many more elements of each kind, so that a build of known
  // size takes its memory once, in large blocks. Changes no element or id.
  void reserve(size_t vNum, size_t hNum, size_t eNum, size_t lNum);

  // Exactly this many slots per kind, every id 1..n live and none free.
  void resizeData(int vNum, int hNum, int eNum, int lNum);
  void resizeData(const zv_DataBase& other);
  // Makes this store a copy of other: same slots, same live and free ids,
  // links remapped to this store's elements of the same ids.
  void cloneData(const zv_DataBase& other);
  // Same live ids with pairwise equal elements.
  bool compare(const zv_DataBase& other) const;
  // Deletes every element and starts the ids again from 1.
  void allClear();

  // Raised by every edit of an element of this store made on the element
  // itself (a vertex moved, a half relinked, a loop's one half, draw skip,
  // tessellation switch, normal or tessellation changed: the element
  // headers list them) and by every change the store makes to its
  // elements (new, erased, resized, cloned, cleared); edits of another
  // store's elements leave it alone.
  std::uint64_t getEditCount() const { return m_editCount; }

  // One element, or with -1 every live element in slot order.
  void VPrint(int id) const;
  void HPrint(int id) const;
  void EPrint(int id) const;
  void LPrint(int id) const;
  bool VCheck(int id) const;
  bool HCheck(int id) const;
  bool ECheck(int id) const;
  bool LCheck(int id) const;
  // All four checks, all run; true when all pass. A half's links to its
  // edge and loop are asked only when the edges and loops do not name back
  // as many halves as name them (the answer is the same).
  bool checkAll() const;

  // The slots as they stand (erased objects included) and the id
  // allocators, for the native data file.
  const std::vector<zv_Vertex*>& getVertexSlots() const { return m_vertices; }
  const std::vector<zv_Half*>& getHalfSlots() const { return m_halves; }
  const std::vector<zv_Edge*>& getEdgeSlots() const { return m_edges; }
  const std::vector<zv_Loop*>& getLoopSlots() const { return m_loops; }
  const zv_IDAdmin& getVertexIDAdmin() const { return m_vertexIDs; }
  const zv_IDAdmin& getHalfIDAdmin() const { return m_halfIDs; }
  const zv_IDAdmin& getEdgeIDAdmin() const { return m_edgeIDs; }
  const zv_IDAdmin& getLoopIDAdmin() const { return m_loopIDs; }

private:
  zv_IDAdmin m_vertexIDs;
  zv_IDAdmin m_halfIDs;
  zv_IDAdmin m_edgeIDs;
  zv_IDAdmin m_loopIDs;
  std::vector<zv_Vertex*> m_vertices;
  std::vector<zv_Half*> m_halves;
  std::vector<zv_Edge*> m_edges;
  std::vector<zv_Loop*> m_loops;
  // Named by the head of every block of the pools below.
  std::uint64_t m_editCount = 0;
  // The elements' memory, in blocks per kind.
  zv_ElementPool<zv_Vertex> m_vertexPool{&m_editCount};
  zv_ElementPool<zv_Half> m_halfPool{&m_editCount};
  zv_ElementPool<zv_Edge> m_edgePool{&m_editCount};
  zv_ElementPool<zv_Loop> m_loopPool{&m_editCount};
};

#endif
