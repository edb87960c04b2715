// zvut_CameraController: steers a camera model with the mouse in a 3D view.
// A right drag orbits the camera about a focus point (a horizontal movement
// turns it about the world Y axis, a vertical one about its own right
// vector); the wheel and a left+right drag (or Shift with a right drag) move
// it along its line of sight; a middle drag pans camera and focus together.
//
// It polls the view's input state, not the input pads, so it works without
// any input device open. Each gesture's first frame only takes the pointer
// position; later frames move by the difference. The three gestures share
// the previous pointer position and each active step takes it again after
// moving, so with pan, dolly, orbit run in this order a Shift+right drag only
// dollies. A move that would bring the camera closer to the focus than the
// wheel limit (5) or the drag limit (minDistance) is undone whole.
//
// Fields are public settings and state; view and camera are not owned.
#ifndef ZVUT_CAMERACONTROLLER_H
#define ZVUT_CAMERACONTROLLER_H

#include "scene/zv_Model.h"
#include "math/zv_Vector.h"

class zv_Window;

class zvut_CameraController {
public:
  static constexpr double kWheelStep = 5.0;         // units per notch
  static constexpr double kWheelMinDistance = 5.0;  // closest wheel distance

  zvut_CameraController(zv_Window* view, zv_Model* camera);

  // One frame of each gesture.
  void pan();
  void dolly();
  void orbit();

  zv_Window* view;
  zv_Model* camera;
  zv_Vector focus{0, 0, 0};  // the point orbited about
  int currentX = 0, currentY = 0;
  int prevX = 0, prevY = 0;
  int lastOrbitX = 0, lastOrbitY = 0;  // the last orbit step, for inertia
  bool orbiting = false, dollying = false, panning = false;
  // Buttons as the view numbers them: 0 left, 1 middle, 2 right.
  int orbitButton = 2;
  int dollyButtons[2] = {0, 2};  // both held
  int panButton = 1;
  bool insideOnly = false;  // only presses and positions inside the view count
  double moveDivisor = 10.0;    // pixels per unit of pan and drag dolly
  double orbitDivisor = 200.0;  // pixels per radian of orbit
  double minDistance = 1.0;     // closest drag-dolly distance to the focus
  bool inertia = false;         // the orbit keeps its last step after release

private:
  // The drag pattern the gestures share: false while the buttons are up
  // (the gesture ends) and in its first frame, which only takes the previous
  // position; true in a frame that moves, with the current position taken.
  bool dragStep(bool down, bool* active);
  void turn(int dx, int dy);
  double focusDistance() const;
};

#endif
