// zv_Vertex: a point of a half-edge solid, with its lazily computed normal
// (the normalised sum of the normals of the loops around it).
//
// A change of the position counts as an edit of the vertex's store
// (solid/zv_ElementEdits.h), so that a drawer's copy of the solid shows it
// at the next frame; so does handing out the position for writing. The one
// half, the size, the normal and the material are read by no copy (the
// drawers read them every frame) and do not count.
#ifndef ZV_VERTEX_H
#define ZV_VERTEX_H

#include <memory>

#include "base/zv_Topology.h"
#include "math/zv_Vector.h"
#include "solid/zv_ElementEdits.h"

class zv_Half;

class zv_Vertex : public zv_Topology, public zv_TopologyMaterial {
public:
  explicit zv_Vertex(int id);
  ~zv_Vertex() override;
  zv_Vertex(const zv_Vertex&) = delete;
  zv_Vertex& operator=(const zv_Vertex&) = delete;

  // Re-initialises a recycled vertex: links, size and normal go, the
  // position and the material stay.
  void init(int id);

  zv_Vector getPosition() const { return m_position; }
  // The position for writing counts as an edit when handed out: a write
  // made through it before the next frame shows in it, but a pointer kept
  // past a frame and written after it does not (take it again, or use
  // setPosition). What it costs: every hand-out, written through or not,
  // drops the flat copy of the solid that holds the vertex, and its next
  // frame makes the copy again from all of the solid's faces, as after any
  // other edit. Readers take the const form, which counts nothing.
  zv_Vector* getPositionPtr() {
    m_home.noteEdit(this);
    return &m_position;
  }
  const zv_Vector* getPositionPtr() const { return &m_position; }
  void setPosition(const zv_Vector& position) {
    m_position = position;
    m_home.noteEdit(this);
  }

  zv_Half* getOneHalf() const { return m_oneHalf; }
  zv_Half* setOneHalf(zv_Half* half);

  double getSize() const { return m_size; }
  // A negative size means the model's default and is stored as -1.
  void setSize(double size) { m_size = size < 0 ? -1 : size; }

  // Back to "not computed": the next request recomputes the normal.
  void invalidateNormal();
  // Stores the vector normalised; false (normal failed) for a zero vector.
  bool setNormal(const zv_Vector& normal);
  // The up-to-date normal; (0, 0, 1) when it cannot be computed.
  zv_Vector getNormal();
  // The up-to-date stored normal, null when none was ever stored.
  zv_Vector* getNormalPtr();
  bool isNormalValid() const { return m_normalValid; }
  bool isNormalFailed() const { return m_normalFailed; }

  // Equal ids (two erased vertices are always equal), positions and one
  // half ids.
  bool compare(const zv_Vertex* other) const;
  void Print() const;
  // The one half starts at this vertex and is live (an erased half keeps
  // its links, so only its id tells).
  bool Check() const;

private:
  friend class zv_DataBase;  // copies the normal state between stores
  friend class zv_ElementPool<zv_Vertex>;  // numbers the home

  void UpdateNormal();
  void SetFailedNormal(bool resetStored);

  zv_Vector m_position;
  std::unique_ptr<zv_Vector> m_normal;  // null until a normal is stored
  bool m_normalValid = false;
  bool m_normalFailed = false;
  // Where the edits are counted (solid/zv_ElementEdits.h); it fills padding
  // before the next pointer, so the vertex is no larger for it.
  zv_ElementHome m_home;
  zv_Half* m_oneHalf = nullptr;
  double m_size = -1;
};

template <>
struct zv_KeepsElementHome<zv_Vertex> : std::true_type {};

// The home costs the vertex no bytes (64-bit layout).
static_assert(sizeof(void*) != 8 || sizeof(zv_Vertex) == 112, "a vertex is 112 bytes");

#endif
