// zv_DataAccess: the solid's way to its element store. Every request is
// forwarded to the attached store; without one the answer is null, false or
// -1. Drawers, writers and the upper layers reach the elements through it.
#ifndef ZV_DATAACCESS_H
#define ZV_DATAACCESS_H

#include "solid/zv_DataBase.h"
#include "solid/zv_Reference.h"

class zv_DataAccess : public zv_ReferenceL3 {
public:
  zv_DataAccess() = default;
  ~zv_DataAccess() override = default;
  zv_DataAccess(const zv_DataAccess&) = delete;
  zv_DataAccess& operator=(const zv_DataAccess&) = delete;

  // The store is not owned here; the solid creates and deletes it.
  void SetDataBase(zv_DataBase* dataBase) { m_dataBase = dataBase; }
  zv_DataBase* getDataBase() const { return m_dataBase; }
  bool hasDataBase() const { return m_dataBase != nullptr; }

  zv_Vertex* getNewVertex();
  zv_Half* getNewHalf();
  zv_Edge* getNewEdge();
  zv_Loop* getNewLoop();
  // Exactly this freed id; null when it cannot be taken.
  zv_Vertex* getNewVertex(int id);
  zv_Half* getNewHalf(int id);
  zv_Edge* getNewEdge(int id);
  zv_Loop* getNewLoop(int id);

  bool eraseVertex(zv_Vertex* vertex);
  bool eraseHalf(zv_Half* half);
  bool eraseEdge(zv_Edge* edge);
  bool eraseLoop(zv_Loop* loop);

  void clearDataBase();

  bool existVertex(const zv_Vertex* vertex) const;
  bool existHalf(const zv_Half* half) const;
  bool existEdge(const zv_Edge* edge) const;
  bool existLoop(const zv_Loop* loop) const;
  bool existVertex(int id) const;
  bool existHalf(int id) const;
  bool existEdge(int id) const;
  bool existLoop(int id) const;

  zv_Vertex* getVertex(int id) const;
  zv_Half* getHalf(int id) const;
  zv_Edge* getEdge(int id) const;
  zv_Loop* getLoop(int id) const;

  // Walking in id order: null gives the first, the last gives null.
  zv_Vertex* getNextVertex(const zv_Vertex* vertex) const;
  zv_Half* getNextHalf(const zv_Half* half) const;
  zv_Edge* getNextEdge(const zv_Edge* edge) const;
  zv_Loop* getNextLoop(const zv_Loop* loop) const;

  zv_Vertex* getLastVertex() const;
  zv_Half* getLastHalf() const;
  zv_Edge* getLastEdge() const;
  zv_Loop* getLastLoop() const;

  int getVertexNum() const;
  int getHalfNum() const;
  int getEdgeNum() const;
  int getLoopNum() const;

  bool checkDataBase() const;
  void printDataBase() const;

private:
  zv_DataBase* m_dataBase = nullptr;
};

#endif
