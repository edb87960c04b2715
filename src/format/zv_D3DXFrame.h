// The pieces of a .x skin animation: zv_D3DXSkinData (the weights a frame
// puts on file vertices, with its bind-pose offset), zv_D3DXFrameAnimation
// (rotation, scale and position key tracks of one frame), zv_D3DXFrame (a
// bone: local, offset, combined and final matrices under a parent frame) and
// zv_D3DXSkinMap (one influence of a frame on a vertex).
//
// None of them owns the others: the skin animation (zv_D3DXAnimation) owns
// every piece and keeps the links between them valid. Setters given an
// index outside the current size are ignored; getters answer a neutral
// value (-1, -1.0, the zero vector or quaternion) there.
#ifndef ZV_D3DXFRAME_H
#define ZV_D3DXFRAME_H

#include <string>
#include <vector>

#include "math/zv_Matrix.h"
#include "math/zv_Quaternion.h"
#include "math/zv_Vector.h"

class zv_D3DXSkinData {
public:
  zv_D3DXSkinData() = default;
  virtual ~zv_D3DXSkinData();

  void setName(const std::string& name) { m_name = name; }
  const std::string& getName() const { return m_name; }
  // Sets the count and sizes both lists; ignored for n <= 0.
  void setSize(int n);
  int getSize() const { return m_count; }
  void setIndex(int i, int index);
  void setWeight(int i, double weight);
  int getIndex(int i) const;      // -1 outside the list
  double getWeight(int i) const;  // -1.0 outside the list
  // Ignored for a row or column outside 0..3.
  void setOffsetElement(int row, int col, double value);
  const zv_GeneralMatrix& getOffsetMatrix() const { return m_offset; }

private:
  std::string m_name;
  int m_count = 0;
  std::vector<int> m_indices;
  std::vector<double> m_weights;
  zv_GeneralMatrix m_offset;
};

class zv_D3DXFrameAnimation {
public:
  zv_D3DXFrameAnimation() = default;
  virtual ~zv_D3DXFrameAnimation();

  void setName(const std::string& name) { m_name = name; }
  const std::string& getName() const { return m_name; }

  // n >= 0 resizes both lists of the track (new keys are zero); a negative
  // n is ignored.
  void setRotationKeyNum(int n);
  void setScaleKeyNum(int n);
  void setPositionKeyNum(int n);
  int getRotationKeyNum() const { return static_cast<int>(m_rotationTimes.size()); }
  int getScaleKeyNum() const { return static_cast<int>(m_scaleTimes.size()); }
  int getPositionKeyNum() const { return static_cast<int>(m_positionTimes.size()); }

  void setRotationKeyTime(int i, double time);
  void setScaleKeyTime(int i, double time);
  void setPositionKeyTime(int i, double time);
  void setRotationKey(int i, const zv_Quaternion& q);
  void setScaleKey(int i, const zv_Vector& v);
  void setPositionKey(int i, const zv_Vector& v);
  double getRotationKeyTime(int i) const;  // -1.0 outside the track
  double getScaleKeyTime(int i) const;
  double getPositionKeyTime(int i) const;
  zv_Quaternion getRotationKey(int i) const;  // (0; 0, 0, 0) outside
  zv_Vector getScaleKey(int i) const;         // (0, 0, 0) outside
  zv_Vector getPositionKey(int i) const;

  // The first rotation key time when all three tracks hold keys that start
  // together (within 1e-8); -1.0 otherwise: such an animation never plays.
  double getStartTime() const;
  // The key at or before t in a track and how far t lies towards the next
  // one: index -1 for an empty track; times before the first key or after
  // the last clamp to that key with ratio 0.
  static void findKey(double t, const std::vector<double>& times, int* index, double* ratio);
  // The pose at t: translation x rotation (slerp) x scale (lerp).
  void calcMatrix(double t);
  const zv_GeneralMatrix& getMatrix() const { return m_result; }

private:
  std::string m_name;
  std::vector<double> m_rotationTimes;
  std::vector<double> m_scaleTimes;
  std::vector<double> m_positionTimes;
  std::vector<zv_Quaternion> m_rotationKeys;
  std::vector<zv_Vector> m_scaleKeys;
  std::vector<zv_Vector> m_positionKeys;
  zv_GeneralMatrix m_result;
};

class zv_D3DXFrame {
public:
  zv_D3DXFrame() = default;
  virtual ~zv_D3DXFrame();
  // The parent link is an address inside another frame: copy through the
  // animation, which re-links the copies.
  zv_D3DXFrame(const zv_D3DXFrame&) = delete;
  zv_D3DXFrame& operator=(const zv_D3DXFrame&) = delete;

  void setName(const std::string& name) { m_name = name; }
  const std::string& getName() const { return m_name; }
  void setSkinData(zv_D3DXSkinData* data) { m_skinData = data; }
  zv_D3DXSkinData* getSkinData() const { return m_skinData; }
  void setAnimation(zv_D3DXFrameAnimation* animation) { m_animation = animation; }
  zv_D3DXFrameAnimation* getAnimation() const { return m_animation; }
  void setLocalMatrix(const zv_GeneralMatrix& m) { m_local = m; }
  const zv_GeneralMatrix& getLocalMatrix() const { return m_local; }
  // The frame's combined matrix becomes this frame's parent matrix; null
  // changes nothing.
  void setParent(zv_D3DXFrame* parent);
  const zv_GeneralMatrix* getParentMatrix() const { return m_parentMatrix; }
  const zv_GeneralMatrix& getOffsetMatrix() const { return m_offset; }
  const zv_GeneralMatrix& getCombinedMatrix() const { return m_combined; }
  const zv_GeneralMatrix& getFinalMatrix() const { return m_final; }

  // The rest pose: offset from the skin data (identity without), combined
  // from the parent's combined and the local matrix, final = combined x
  // offset.
  void updateStaticPose();
  // The pose at t from the frame's animation; the static pose before the
  // animation starts or when it has no valid start; nothing without one.
  void setTime(double t);

private:
  friend class zv_D3DXAnimation;  // copies frames and re-links them

  std::string m_name;
  zv_D3DXSkinData* m_skinData = nullptr;
  zv_D3DXFrameAnimation* m_animation = nullptr;
  zv_GeneralMatrix m_local;
  zv_GeneralMatrix m_offset;
  zv_GeneralMatrix m_combined;
  zv_GeneralMatrix m_final;
  const zv_GeneralMatrix* m_parentMatrix = nullptr;
};

class zv_D3DXSkinMap {
public:
  zv_D3DXSkinMap() = default;
  zv_D3DXSkinMap(zv_D3DXFrame* frame, double weight) : m_frame(frame), m_weight(weight) {}
  zv_D3DXSkinMap(const zv_D3DXSkinMap&) = default;
  zv_D3DXSkinMap& operator=(const zv_D3DXSkinMap&) = default;
  virtual ~zv_D3DXSkinMap();

  void setFrame(zv_D3DXFrame* frame) { m_frame = frame; }
  zv_D3DXFrame* getFrame() const { return m_frame; }
  void setWeight(double weight) { m_weight = weight; }
  double getWeight() const { return m_weight; }

private:
  zv_D3DXFrame* m_frame = nullptr;
  double m_weight = -1.0;
};

#endif
