/*
 * Holds the skin weights and key tracks of a .x animation and turns them into bone matrices. For a
 * time t, setTime has the frame's animation look up and blend its three tracks into one local
 * matrix, then places that under the parent's combined matrix and applies the skin offset. The
 * parent's matrix is read through a pointer at that moment, so parents must be posed before their
 * children. The offset is loaded by updateStaticPose alone, so that has to run once the skin data
 * is linked and before an animated pose is taken.
 */
#include "format/zv_D3DXFrame.h"

#include <cmath>

namespace {

// The sign test comes first because a negative int cast to size_t would turn into a huge value.
template <class T>
bool inRange(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size();
}

}  // namespace

// --- Skin data ---------------------------------------------------------------

zv_D3DXSkinData::~zv_D3DXSkinData() = default;

// Both lists get the same length, so an index and its weight stay paired; entries that still fit
// survive, and new ones start at 0.
void zv_D3DXSkinData::setSize(int n) {
  if (n <= 0) return;
  m_count = n;
  m_indices.resize(static_cast<size_t>(n));
  m_weights.resize(static_cast<size_t>(n));
}

void zv_D3DXSkinData::setIndex(int i, int index) {
  if (inRange(m_indices, i)) m_indices[static_cast<size_t>(i)] = index;
}

void zv_D3DXSkinData::setWeight(int i, double weight) {
  if (inRange(m_weights, i)) m_weights[static_cast<size_t>(i)] = weight;
}

int zv_D3DXSkinData::getIndex(int i) const {
  return inRange(m_indices, i) ? m_indices[static_cast<size_t>(i)] : -1;
}

double zv_D3DXSkinData::getWeight(int i) const {
  return inRange(m_weights, i) ? m_weights[static_cast<size_t>(i)] : -1.0;
}

// The row and column are taken as given, with no transposing, so the caller must already have the
// column-vector order that updateStaticPose multiplies with.
void zv_D3DXSkinData::setOffsetElement(int row, int col, double value) {
  if (row < 0 || row > 3 || col < 0 || col > 3) return;
  m_offset[row][col] = value;
}

// --- Frame animation -----------------------------------------------------------

zv_D3DXFrameAnimation::~zv_D3DXFrameAnimation() = default;

// Times and keys must keep equal lengths: calcMatrix takes an index found in the times and uses it
// on the keys without checking it again.
void zv_D3DXFrameAnimation::setRotationKeyNum(int n) {
  if (n < 0) return;
  m_rotationTimes.resize(static_cast<size_t>(n), 0.0);
  m_rotationKeys.resize(static_cast<size_t>(n), zv_Quaternion());
}

void zv_D3DXFrameAnimation::setScaleKeyNum(int n) {
  if (n < 0) return;
  m_scaleTimes.resize(static_cast<size_t>(n), 0.0);
  m_scaleKeys.resize(static_cast<size_t>(n), zv_Vector());
}

void zv_D3DXFrameAnimation::setPositionKeyNum(int n) {
  if (n < 0) return;
  m_positionTimes.resize(static_cast<size_t>(n), 0.0);
  m_positionKeys.resize(static_cast<size_t>(n), zv_Vector());
}

void zv_D3DXFrameAnimation::setRotationKeyTime(int i, double time) {
  if (inRange(m_rotationTimes, i)) m_rotationTimes[static_cast<size_t>(i)] = time;
}

void zv_D3DXFrameAnimation::setScaleKeyTime(int i, double time) {
  if (inRange(m_scaleTimes, i)) m_scaleTimes[static_cast<size_t>(i)] = time;
}

void zv_D3DXFrameAnimation::setPositionKeyTime(int i, double time) {
  if (inRange(m_positionTimes, i)) m_positionTimes[static_cast<size_t>(i)] = time;
}

void zv_D3DXFrameAnimation::setRotationKey(int i, const zv_Quaternion& q) {
  if (inRange(m_rotationKeys, i)) m_rotationKeys[static_cast<size_t>(i)] = q;
}

void zv_D3DXFrameAnimation::setScaleKey(int i, const zv_Vector& v) {
  if (inRange(m_scaleKeys, i)) m_scaleKeys[static_cast<size_t>(i)] = v;
}

void zv_D3DXFrameAnimation::setPositionKey(int i, const zv_Vector& v) {
  if (inRange(m_positionKeys, i)) m_positionKeys[static_cast<size_t>(i)] = v;
}

double zv_D3DXFrameAnimation::getRotationKeyTime(int i) const {
  return inRange(m_rotationTimes, i) ? m_rotationTimes[static_cast<size_t>(i)] : -1.0;
}

double zv_D3DXFrameAnimation::getScaleKeyTime(int i) const {
  return inRange(m_scaleTimes, i) ? m_scaleTimes[static_cast<size_t>(i)] : -1.0;
}

double zv_D3DXFrameAnimation::getPositionKeyTime(int i) const {
  return inRange(m_positionTimes, i) ? m_positionTimes[static_cast<size_t>(i)] : -1.0;
}

zv_Quaternion zv_D3DXFrameAnimation::getRotationKey(int i) const {
  return inRange(m_rotationKeys, i) ? m_rotationKeys[static_cast<size_t>(i)] : zv_Quaternion();
}

zv_Vector zv_D3DXFrameAnimation::getScaleKey(int i) const {
  return inRange(m_scaleKeys, i) ? m_scaleKeys[static_cast<size_t>(i)] : zv_Vector();
}

zv_Vector zv_D3DXFrameAnimation::getPositionKey(int i) const {
  return inRange(m_positionKeys, i) ? m_positionKeys[static_cast<size_t>(i)] : zv_Vector();
}

// An empty track counts as starting at -1.0. With rotation and scale starting at 0 and no position
// keys, the position differs by 1 and the answer is -1.0.
double zv_D3DXFrameAnimation::getStartTime() const {
  const double rotation = m_rotationTimes.empty() ? -1.0 : m_rotationTimes.front();
  const double scale = m_scaleTimes.empty() ? -1.0 : m_scaleTimes.front();
  const double position = m_positionTimes.empty() ? -1.0 : m_positionTimes.front();
  if (std::fabs(scale - rotation) > 1e-8 || std::fabs(position - rotation) > 1e-8) return -1.0;
  return rotation;
}

// Expects ascending times. For times 0, 10, 20 and t = 15 the loop stops at i = 2 and gives index
// 1, ratio (15 - 10) / (20 - 10) = 0.5.
void zv_D3DXFrameAnimation::findKey(double t, const std::vector<double>& times, int* index,
                                    double* ratio) {
  *index = -1;
  *ratio = 0.0;
  if (times.empty()) return;
  const int last = static_cast<int>(times.size()) - 1;
  *index = 0;
  if (t < times.front() + 1e-8) return;
  *index = last;
  if (t > times.back() - 1e-8) return;
  for (int i = 1; i <= last; ++i) {
    // The strict comparison means t0 <= t < times[i] at the first hit, so the divisor is positive
    // even when keys share a time: for 0, 5, 5, 10 and t = 5 it picks index 2 with ratio 0.
    if (t < times[static_cast<size_t>(i)]) {
      const double t0 = times[static_cast<size_t>(i - 1)];
      *index = i - 1;
      *ratio = (t - t0) / (times[static_cast<size_t>(i)] - t0);
      return;
    }
  }
}

namespace {

// The value of a vector track at (index, ratio): the key at the last index,
// else the blend towards the next key.
zv_Vector blend(const std::vector<zv_Vector>& keys, int index, double ratio) {
  // The index must not be negative; calcMatrix checks that before it calls. Keys 2 and 4 with
  // ratio 0.25 blend to 2 * 0.75 + 4 * 0.25 = 2.5.
  const size_t i = static_cast<size_t>(index);
  if (i + 1 >= keys.size()) return keys[i];
  return keys[i] * (1.0 - ratio) + keys[i + 1] * ratio;
}

}  // namespace

// Each track is looked up separately, as their key times may differ; an empty one gives index -1
// and leaves its matrix at the identity.
void zv_D3DXFrameAnimation::calcMatrix(double t) {
  int index = -1;
  double ratio = 0.0;

  zv_GeneralMatrix rotation;
  findKey(t, m_rotationTimes, &index, &ratio);
  if (index >= 0) {
    const size_t i = static_cast<size_t>(index);
    // At the last key there is no next one to slerp towards, so that key is used alone.
    const zv_Quaternion q = i + 1 >= m_rotationKeys.size()
                                ? m_rotationKeys[i]
                                : zv_QuatSlerp(m_rotationKeys[i], m_rotationKeys[i + 1], ratio);
    rotation.makeEuler(q.getEuler());
  }

  zv_GeneralMatrix scale;
  findKey(t, m_scaleTimes, &index, &ratio);
  if (index >= 0) scale.makeScale(blend(m_scaleKeys, index, ratio));

  zv_GeneralMatrix translation;
  findKey(t, m_positionTimes, &index, &ratio);
  if (index >= 0) translation.makeTrans(blend(m_positionKeys, index, ratio));

  // With column vectors the rightmost factor acts first: a point is scaled, then rotated, then
  // moved. Another order would scale or rotate the translation too.
  m_result = translation * rotation * scale;
}

// --- Frame -------------------------------------------------------------------

zv_D3DXFrame::~zv_D3DXFrame() = default;

// Stores the address of the parent's combined matrix, not a copy, so later poses of the parent
// show through; the parent must stay alive and in place.
void zv_D3DXFrame::setParent(zv_D3DXFrame* parent) {
  if (parent) m_parentMatrix = &parent->m_combined;
}

void zv_D3DXFrame::updateStaticPose() {
  m_offset = m_skinData ? m_skinData->getOffsetMatrix() : zv_GeneralMatrix();
  m_combined = m_parentMatrix ? *m_parentMatrix * m_local : m_local;
  m_final = m_combined * m_offset;
}

void zv_D3DXFrame::setTime(double t) {
  if (!m_animation) return;
  const double start = m_animation->getStartTime();
  // A start of -1.0 marks tracks that do not start together, and real starts below zero are
  // treated the same way. Times past the last key still go to calcMatrix, which holds the last
  // pose.
  if (start < -1e-8 || t < start - 1e-8) {
    updateStaticPose();
    return;
  }
  m_animation->calcMatrix(t);
  m_combined =
      m_parentMatrix ? *m_parentMatrix * m_animation->getMatrix() : m_animation->getMatrix();
  // Uses the offset left by the last updateStaticPose; new skin data has no effect here until that
  // runs again.
  m_final = m_combined * m_offset;
}

// --- Skin map ------------------------------------------------------------------

zv_D3DXSkinMap::~zv_D3DXSkinMap() = default;
