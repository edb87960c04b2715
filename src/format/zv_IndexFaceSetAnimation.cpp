// The face set's skin-animation hooks. They are members of the face set, but
// the animation it owns is a .x skin animation, which this folder defines,
// so they are defined here beside the face set's file operations.
#include "format/zv_D3DXAnimation.h"
#include "shape/zv_IndexFaceSet.h"

void zv_IndexFaceSet::releaseAnimation() {
  delete m_animation;
  m_animation = nullptr;
}

zv_D3DXAnimation* zv_IndexFaceSet::getAnimation() {
  if (m_animation) return m_animation;
  return getOwnAnimation();
}

zv_D3DXAnimation* zv_IndexFaceSet::getOwnAnimation() {
  // A clone's pointer is its source's: an animation of its own would either
  // change the source's or never be deleted, so the clone leaves first.
  if (m_isClone) detachFromSource();
  if (!m_animation) {
    m_animation = new zv_D3DXAnimation;
    shareAnimation();
  }
  return m_animation;
}

void zv_IndexFaceSet::setAnimationTime(double t) {
  if (!m_animation) return;
  if (m_restPositions.size() != m_positions.size()) m_restPositions = m_positions;
  m_animation->SetTime(t);
  for (size_t i = 0; i < m_restPositions.size(); ++i) {
    const int vertex = static_cast<int>(i);
    moveVertexPos(vertex, zv_Vector(m_animation->GetSkinnedPosition(vertex, m_restPositions[i])),
                  0);
  }
}

void zv_IndexFaceSet::setBVHMotion(zv_BVHMotion* motion) {
  if (m_isClone) {
    // The clone keeps its source's frames and skin, as a copy of its own, so
    // that its vertices stay where the shared animation put them.
    zv_D3DXAnimation* copy = new zv_D3DXAnimation;
    copy->copyFrom(m_animation);
    detachFromSource();
    m_animation = copy;
    shareAnimation();
  } else if (!m_animation) {
    m_animation = new zv_D3DXAnimation;
    shareAnimation();
  }
  m_animation->SetBVHMotion(motion);
}
