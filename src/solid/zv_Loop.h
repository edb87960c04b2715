// zv_Loop: a face of a half-edge solid, bounded by one ring of halves, with
// its lazily computed normal and ear-clipping tessellation.
//
// Everything that changes what the face drawers read of a loop counts as an
// edit of its store (solid/zv_ElementEdits.h), so that a drawer's copy of
// the solid shows it at the next frame: init, the one half, the draw skip,
// the tessellation switch, a normal computed (SetNormal, and getNormal when
// it computes or fails), dropped or failed, a tessellation made, and the
// tessellation lists handed out for writing. The index tag and the
// material are read by no copy and do not count.
#ifndef ZV_LOOP_H
#define ZV_LOOP_H

#include <cstddef>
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

  // Re-initialises a recycled loop (see the fields below).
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
  // The tessellation lists for writing count as an edit when handed out:
  // a write made through them before the next frame shows in it, but a
  // reference kept past a frame and written after it does not (take it
  // again). What it costs: every hand-out, written through or not, drops
  // the flat copy of the solid that holds the loop, and its next frame
  // makes the copy again from all of the solid's faces, as after any other
  // edit. Readers take the const forms, which count nothing.
  std::vector<zv_Vertex*>& getTesselateVertex() {
    m_home.noteEdit(this);
    return m_tesselateVertex;
  }
  std::vector<int>& getTesselateIndex() {
    m_home.noteEdit(this);
    return m_tesselateIndex;
  }
  const std::vector<zv_Vertex*>& getTesselateVertex() const { return m_tesselateVertex; }
  const std::vector<int>& getTesselateIndex() const { return m_tesselateIndex; }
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
  // The unit normal of a ring of positions, as SetNormal computes it for a
  // loop's ring; false, with nothing reported, where it has none.
  static bool RingNormal(const std::vector<zv_Vector>& p, zv_Vector* normal);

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
  // The ring from the one half: every half live and on this loop, next and
  // prev agreeing; it stops at the first fault.
  bool Check() const;
  // The same, telling a loop that passes how many halves its ring holds
  // (every one of them live and naming this loop).
  bool Check(size_t* ringSize) const;

private:
  friend class zv_DataBase;  // copies the normal state between stores
  friend class zv_ElementPool<zv_Loop>;  // numbers the home

  void Reset(int id);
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

// The home costs the loop no bytes (64-bit layout).
static_assert(sizeof(void*) != 8 || sizeof(zv_Loop) == 152, "a loop is 152 bytes");

#endif
