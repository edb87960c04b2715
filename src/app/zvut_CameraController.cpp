/*
 * Turns the view's polled mouse state into camera moves. Each gesture passes its button state
 * through dragStep(), which returns true once a previous and a current position exist; the gesture
 * then moves by their difference and stores a new previous position. Pan also shifts the focus,
 * which dolly measures its distance from and orbit turns about.
 */
#include "app/zvut_CameraController.h"

#include "math/zv_Matrix.h"
#include "window/zv_Window.h"

namespace {
// Shift as the view numbers its special keys.
constexpr int kShiftR = 0;
constexpr int kShiftL = 1;
}  // namespace

zvut_CameraController::zvut_CameraController(zv_Window* v, zv_Model* c) : view(v), camera(c) {}

double zvut_CameraController::focusDistance() const {
  return (camera->getPosition() - focus).length();
}

bool zvut_CameraController::dragStep(bool down, bool* active) {
  if (!down) {
    *active = false;
    return false;
  }
  if (!*active) {
    view->getMousePosition(&prevX, &prevY, insideOnly);
    *active = true;
    return false;
  }
  view->getMousePosition(&currentX, &currentY, insideOnly);
  return true;
}

void zvut_CameraController::pan() {
  if (!view || !camera) return;
  if (!dragStep(view->getMouseButton(panButton, insideOnly), &panning)) return;
  const zv_Vector before = camera->getPosition();
  camera->loTranslate(-(currentX - prevX) / moveDivisor, (currentY - prevY) / moveDivisor, 0);
  // The focus moves by the world displacement that the local translation produced, so the camera
  // keeps its distance and direction to it.
  focus = focus + (camera->getPosition() - before);
  view->getMousePosition(&prevX, &prevY, insideOnly);
}

void zvut_CameraController::dolly() {
  if (!view || !camera) return;
  const zv_Vector before = camera->getPosition();
  const bool shift = view->getSpecialKeyStatus(kShiftL, insideOnly) ||
                     view->getSpecialKeyStatus(kShiftR, insideOnly);

  const int wheel = view->getMouseWheel();
  if (wheel != 0) {
    camera->loTranslate(0, 0, kWheelStep * wheel);
    // From distance 8, a notch that brings the camera to 3 is below 5, so it goes back to 8.
    if (focusDistance() < kWheelMinDistance) camera->glMoveTo(before);
  }

  const bool dragging =
      (view->getMouseButton(dollyButtons[0], insideOnly) &&
       view->getMouseButton(dollyButtons[1], insideOnly)) ||
      (view->getMouseButton(orbitButton, insideOnly) && shift);
  if (!dragStep(dragging, &dollying)) return;
  // With a divisor of 10, currentY - prevY = 20 and prevX - currentX = 10 give 2 + 1 = 3 units.
  const double d = (currentY - prevY) / moveDivisor + (prevX - currentX) / moveDivisor;
  camera->loTranslate(0, 0, d);
  if (focusDistance() < minDistance) camera->glMoveTo(before);
  view->getMousePosition(&prevX, &prevY, insideOnly);
}

void zvut_CameraController::orbit() {
  if (!view || !camera) return;
  const bool down = view->getMouseButton(orbitButton, insideOnly);
  if (!dragStep(down, &orbiting)) {
    // The first frame of a new drag also gets false here, but only a released button may coast.
    if (!down && inertia) turn(lastOrbitX, lastOrbitY);
    return;
  }
  turn(prevX - currentX, prevY - currentY);
  lastOrbitX = prevX - currentX;
  lastOrbitY = prevY - currentY;
  prevX = currentX;
  prevY = currentY;
}

void zvut_CameraController::turn(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  camera->glRotateWithVec(focus, ZV_Y, dx / orbitDivisor);
  // Taken after the first turn, so the second one uses the camera's new right vector.
  const zv_Vector right = camera->getVec() ^ camera->getUpvec();
  camera->glRotateWithVec(focus, focus + right, dy / orbitDivisor);
}
