// zv_Edge: the pair of mate halves between two vertices.
#ifndef ZV_EDGE_H
#define ZV_EDGE_H

#include "base/zv_Topology.h"

class zv_Half;
class zv_Curve;

class zv_Edge : public zv_Topology, public zv_TopologyMaterial {
public:
  explicit zv_Edge(int id);
  ~zv_Edge() override = default;  // the curve is not ours
  zv_Edge(const zv_Edge&) = delete;
  zv_Edge& operator=(const zv_Edge&) = delete;

  void init(int id);

  zv_Half* getLeftHalf() const { return m_leftHalf; }
  zv_Half* getRightHalf() const { return m_rightHalf; }
  // Each setter returns the previous half.
  zv_Half* setLeftHalf(zv_Half* half);
  zv_Half* setRightHalf(zv_Half* half);
  void swapHalf();

  double getWidth() const { return m_width; }
  // A negative width means the model's default and is stored as -1.
  void setWidth(double width) { m_width = width < 0 ? -1 : width; }

  // When set, the line drawer draws the curve's samples instead of the segment.
  zv_Curve* getCurve() const { return m_curve; }
  zv_Curve* setCurve(zv_Curve* curve);

  bool compare(const zv_Edge* other) const;
  void Print() const;
  // Both halves name this edge and are live.
  bool Check() const;

private:
  zv_Half* m_leftHalf = nullptr;
  zv_Half* m_rightHalf = nullptr;
  zv_Curve* m_curve = nullptr;
  double m_width = -1;
};

#endif
