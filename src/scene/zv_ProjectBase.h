// The projection records a display link hands to the graphics engine:
// zv_ProjectBase (the mode alone), zv_Perspective (vertical field of view,
// near and far), zv_Frustum and zv_Ortho (a general frustum and an
// orthographic box). They hold numbers only.
//
// Only the perspective checks its values: a refused value is reported with
// the class name "zv_Perspective" and the old value stays. The frustum and
// the ortho store whatever they are given.
#ifndef ZV_PROJECTBASE_H
#define ZV_PROJECTBASE_H

#include "base/zv_BaseObject.h"

enum zv_ProjectMode {
  ZV_PROJECT_NONE = 0,
  ZV_PROJECT_PERSPECTIVE = 1,
  ZV_PROJECT_FRUSTUM = 2,
  ZV_PROJECT_ORTHO = 3,
};

class zv_ProjectBase : public zv_BaseObject {
public:
  explicit zv_ProjectBase(int mode = ZV_PROJECT_NONE);
  virtual ~zv_ProjectBase();

  // Modes 0 to 3 also set the object type (38 to 41); any other mode is
  // stored and leaves the object type as it was.
  void setMode(int mode);
  int getMode() const { return m_mode; }

private:
  int m_mode = ZV_PROJECT_NONE;
};

class zv_Perspective : public zv_ProjectBase {
public:
  static constexpr double kDefaultFovy = 0.6981317007977318;  // 40 degrees
  static constexpr double kDefaultNear = 1;
  static constexpr double kDefaultFar = 6000;

  // Through the three setters: a refused argument leaves that field at its
  // default above.
  explicit zv_Perspective(double fovy = kDefaultFovy, double near = kDefaultNear,
                          double far = kDefaultFar);
  zv_Perspective(const zv_Perspective& other);
  zv_Perspective& operator=(const zv_Perspective& other);

  // 0 < fovy <= pi, else ("setFovy", 1, "Fovy Angle Error.").
  void setFovy(double fovy);
  // near > 0, else ("setNear", 1, "Near Plane Distance Error.").
  void setNear(double near);
  // far > 0, else ("setFar", 1, "Far Plane Distance Error.").
  void setFar(double far);
  void setAll(double fovy, double near, double far);

  double getFovy() const { return m_fovy; }
  double getNear() const { return m_near; }
  double getFar() const { return m_far; }

private:
  double m_fovy = kDefaultFovy;
  double m_near = kDefaultNear;
  double m_far = kDefaultFar;
};

// The six planes of a frustum or an ortho box, stored unchecked.
class zv_ProjectBox : public zv_ProjectBase {
public:
  void setLeft(double v) { m_left = v; }
  void setRight(double v) { m_right = v; }
  void setBottom(double v) { m_bottom = v; }
  void setTop(double v) { m_top = v; }
  void setNear(double v) { m_near = v; }
  void setFar(double v) { m_far = v; }
  void setAll(double left, double right, double bottom, double top, double near, double far);

  double getLeft() const { return m_left; }
  double getRight() const { return m_right; }
  double getBottom() const { return m_bottom; }
  double getTop() const { return m_top; }
  double getNear() const { return m_near; }
  double getFar() const { return m_far; }

protected:
  zv_ProjectBox(int mode, double left, double right, double bottom, double top, double near,
                double far);
  zv_ProjectBox(const zv_ProjectBox&) = default;
  zv_ProjectBox& operator=(const zv_ProjectBox&) = default;

private:
  double m_left, m_right, m_bottom, m_top, m_near, m_far;
};

class zv_Frustum : public zv_ProjectBox {
public:
  zv_Frustum(double left = -10, double right = 10, double bottom = -10, double top = 10,
             double near = 1, double far = 6000);
  zv_Frustum(const zv_Frustum& other);
  zv_Frustum& operator=(const zv_Frustum& other);
};

class zv_Ortho : public zv_ProjectBox {
public:
  zv_Ortho(double left = -500, double right = 500, double bottom = -500, double top = 500,
           double near = 0, double far = 10000);
  zv_Ortho(const zv_Ortho& other);
  zv_Ortho& operator=(const zv_Ortho& other);
};

#endif
