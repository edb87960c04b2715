// zv_Loop: a face of a half-edge solid, bounded by one ring of halves, with
// its lazily computed normal and ear-clipping tessellation.
#ifndef ZV_LOOP_H
#define ZV_LOOP_H

#include <vector>

#include "base/zv_Topology.h"
#include "math/zv_Vector.h"
#include "solid/zv_ElementEdits.h"

class zv_Half;
class zv_Vertex;

class zv_Loop : public zv_Topology, public zv_TopologyMaterial {
public:
  explicit zv_Loop(int id);
  ~zv_Loop() override = default;
  zv_Loop(const zv_Loop&) = delete;
  zv_Loop& operator=(const zv_Loop&) = delete;

  void init(int id);

  zv_Half* getOneHalf() const { return m_oneHalf; }
  zv_Half* setOneHalf(zv_Half* half);  // returns the previous one half

  // Non-zero: the face drawers leave the loop out.
  int getDrawSkip() const { return m_drawSkip; }
  void setDrawSkip(int skip) {
    m_drawSkip = skip;
    m_home.noteEdit(this);
  }
  bool getTesselateMode() const { return m_tesselateEnabled; }
  void setTesselateMode(bool enabled) {
    m_tesselateEnabled = enabled;
    m_home.noteEdit(this);
  }
  std::vector<zv_Vertex*>& getTesselateVertex() { return m_tesselateVertex; }
  std::vector<int>& getTesselateIndex() { return m_tesselateIndex; }
  int getIndexTag() const { return m_indexTag; }
  void setIndexTag(int tag) { m_indexTag = tag; }

  // Clears the valid normal and the tessellation; a failed normal stays
  // failed until init.
  void invalidateNormal();
  bool isNormalValid() const { return m_normalValid; }
  bool isNormalFailed() const { return m_normalFailed; }
  // -1 once the normal has failed; else the number of halves in the ring.
  int getVertexNum() const;

  // The unit normal, computed when needed; null when it cannot be.
  const zv_Vector* getNormal();
  bool SetNormal();

  void MakeTesselateData();
  // True when tessellation is enabled and gave triangles (tessellating first
  // when the triangles are stale).
  bool isTesselated();
  bool isTesselatedFlag() const { return m_tesselated; }

  // Where the segment from start to end meets this triangular loop:
  // 0 front to back, 1 back to front, 2 through an edge or corner, 3 at or
  // beyond an end of the segment, 4 no crossing, 5 not a triangle with a
  // normal. out (may be null) receives the triangle and segment parameters.
  int crossLine(const zv_Vector& start, const zv_Vector& end, zv_Vector* out);

  // Whether segment x-y and segment a-b cross or touch (ends excluded), as
  // the tessellation tests a diagonal against an edge.
  static bool IsTouchSegment(const zv_Vector& x, const zv_Vector& y, const zv_Vector& a,
                             const zv_Vector& b);

  bool compare(const zv_Loop* other) const;
  void Print() const;
  bool Check() const;

private:
  friend class zv_DataBase;  // copies the normal state between stores
  friend class zv_ElementPool<zv_Loop>;  // numbers the home

  void ClearTesselation();

  zv_Half* m_oneHalf = nullptr;
  zv_Vector m_normal;
  bool m_normalValid = false;
  bool m_normalFailed = false;
  bool m_tesselated = false;
  bool m_tesselateEnabled = true;
  int m_drawSkip = 0;
  std::vector<zv_Vertex*> m_tesselateVertex;
  std::vector<int> m_tesselateIndex;
  int m_indexTag = -1;
  // Where the edits are counted (solid/zv_ElementEdits.h); it fills the
  // padding at the end, so the loop is no larger for it.
  zv_ElementHome m_home;
};

template <>
struct zv_KeepsElementHome<zv_Loop> : std::true_type {};

#endif
