// The face set handed to a half-edge solid.
#include <new>

#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_SolidBase.h"

void zv_IndexFaceSet::putSolid(zv_SolidBase* solid) const {
  if (!solid || m_faceType == ZV_FACE_NONE) return;
  try {
    const std::vector<int> indices(m_faceIndices.begin(), m_faceIndices.end());
    const std::vector<zv_Vector> positions(m_positions.begin(), m_positions.end());
    solid->makeIFSet(getFaceSize(), getCornerCount(), indices.data(), getPosSize(),
                     positions.data(), 0);
  } catch (const std::bad_alloc&) {
    // The copies found no memory: the solid is left as its build would be.
    solid->refuseForMemory();
  }
}
