// zv_Half: one directed side of an edge, running from its vertex to the
// vertex of its next half; the halves of a face form a ring.
//
// Every link setter and init count as an edit of the half's store
// (solid/zv_ElementEdits.h): the flat drawer's copy of a solid follows the
// rings, so a relinked half must show at the next frame.
#ifndef ZV_HALF_H
#define ZV_HALF_H

#include "base/zv_Topology.h"
#include "solid/zv_ElementEdits.h"

class zv_Vertex;
class zv_Edge;
class zv_Loop;

class zv_Half : public zv_Topology {
public:
  explicit zv_Half(int id);
  // The copy takes the five links; its id and attributes start fresh.
  zv_Half(const zv_Half& other);
  zv_Half& operator=(const zv_Half&) = delete;
  ~zv_Half() override = default;

  // Re-initialises a recycled half: every link null.
  void init(int id);

  zv_Vertex* getVertex() const { return m_vertex; }
  zv_Half* getNext() const { return m_next; }
  zv_Half* getPrev() const { return m_prev; }
  zv_Edge* getParentEdge() const { return m_parentEdge; }
  zv_Loop* getParentLoop() const { return m_parentLoop; }

  // Each setter returns the previous link.
  zv_Vertex* setVertex(zv_Vertex* vertex);
  zv_Half* setNext(zv_Half* next);
  zv_Half* setPrev(zv_Half* prev);
  zv_Edge* setParentEdge(zv_Edge* edge);
  zv_Loop* setParentLoop(zv_Loop* loop);

  bool isLeft() const;
  bool isRight() const;

  bool compare(const zv_Half* other) const;
  void Print() const;
  // Every link: next and prev lead back, and no link names an erased
  // element. The two parts, for the store's check of all elements (which
  // learns from the edges and loops whether the owners need asking):
  // next, prev and vertex; the parent edge and loop.
  bool Check() const;
  bool CheckRingLinks() const;
  bool CheckOwnerLinks() const;

private:
  friend class zv_ElementPool<zv_Half>;  // numbers the home

  void Reset(int id);

  // Where the edits are counted (solid/zv_ElementEdits.h); declared first,
  // it fills the padding at the end of the topology part, so the half is no
  // larger for it.
  zv_ElementHome m_home;
  zv_Vertex* m_vertex = nullptr;
  zv_Half* m_next = nullptr;
  zv_Half* m_prev = nullptr;
  zv_Edge* m_parentEdge = nullptr;
  zv_Loop* m_parentLoop = nullptr;
};

template <>
struct zv_KeepsElementHome<zv_Half> : std::true_type {};

// The home costs the half no bytes (64-bit layout: the topology part's
// 26 bytes, the home in its padding, five links).
static_assert(sizeof(void*) != 8 || sizeof(zv_Half) == 72, "a half is 72 bytes");

#endif
