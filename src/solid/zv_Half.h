// zv_Half: one directed side of an edge, running from its vertex to the
// vertex of its next half; the halves of a face form a ring.
#ifndef ZV_HALF_H
#define ZV_HALF_H

#include "base/zv_Topology.h"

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
  bool Check() const;

private:
  zv_Vertex* m_vertex = nullptr;
  zv_Half* m_next = nullptr;
  zv_Half* m_prev = nullptr;
  zv_Edge* m_parentEdge = nullptr;
  zv_Loop* m_parentLoop = nullptr;
};

#endif
