#include "zvut_CameraController.h"

#include "zv_Matrix.h"
#include "zv_Window.h"

namespace {
// Shift as the view numbers its special keys.
constexpr int kShiftR = 0;
constexpr int kShiftL = 1;
}  // namespace

zvut_CameraController::zvut_CameraController(zv_Window* v, zv_Model* c) : view(v), camera(c) {}

double zvut_CameraController::focusDistance() const {
  return (camera->getPosition() - focus).length();
}

void zvut_CameraController::pan() {
  if (!view || !camera) return;
  if (!view->getMouseButton(panButton, insideOnly)) {
    panning = false;
    return;
  }
  if (!panning) {
    view->getMousePosition(&prevX, &prevY, insideOnly);
    panning = true;
    return;
  }
  const zv_Vector before = camera->getPosition();
  view->getMousePosition(&currentX, &currentY, insideOnly);
  camera->loTranslate(-(currentX - prevX) / moveDivisor, (currentY - prevY) / moveDivisor, 0);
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
    if (focusDistance() < kWheelMinDistance) camera->glMoveTo(before);
  }

  const bool dragging =
      (view->getMouseButton(dollyButtons[0], insideOnly) &&
       view->getMouseButton(dollyButtons[1], insideOnly)) ||
      (view->getMouseButton(orbitButton, insideOnly) && shift);
  if (!dragging) {
    dollying = false;
    return;
  }
  if (!dollying) {
    view->getMousePosition(&prevX, &prevY, insideOnly);
    dollying = true;
    return;
  }
  view->getMousePosition(&currentX, &currentY, insideOnly);
  const double d = (currentY - prevY) / moveDivisor + (prevX - currentX) / moveDivisor;
  camera->loTranslate(0, 0, d);
  if (focusDistance() < minDistance) camera->glMoveTo(before);
  view->getMousePosition(&prevX, &prevY, insideOnly);
}

void zvut_CameraController::orbit() {
  if (!view || !camera) return;
  if (!view->getMouseButton(orbitButton, insideOnly)) {
    orbiting = false;
    if (inertia) turn(lastOrbitX, lastOrbitY);
    return;
  }
  if (!orbiting) {
    view->getMousePosition(&prevX, &prevY, insideOnly);
    orbiting = true;
    return;
  }
  view->getMousePosition(&currentX, &currentY, insideOnly);
  turn(prevX - currentX, prevY - currentY);
  lastOrbitX = prevX - currentX;
  lastOrbitY = prevY - currentY;
  prevX = currentX;
  prevY = currentY;
}

void zvut_CameraController::turn(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  camera->glRotateWithVec(focus, ZV_Y, dx / orbitDivisor);
  const zv_Vector right = camera->getVec() ^ camera->getUpvec();
  camera->glRotateWithVec(focus, focus + right, dy / orbitDivisor);
}
