// The gauge demo: a 960 x 544 view with the floor grid and its axes, a sphere
// that the arrow keys move, and a gauge bar 32 pixels in from the top-left
// corner. I asks for the gauge's value; the mouse steers the camera (right
// drag orbits, middle drag pans, the wheel or a left+right drag dollies),
// Alt+Enter switches fullscreen, Escape or closing the window ends it.
#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include "demo/Gauge.h"
#include "format/zv_NumberText.h"
#include "window/zv_Window.h"
#include "app/zvut_Application.h"
#include "app/zvut_CubicModel.h"

namespace {

constexpr int kViewWidth = 960;
constexpr int kViewHeight = 544;
// The gauge's origin from the view's left and top edges, in pixels.
constexpr int kGaugeMargin = 32;

// Special-key codes of the view.
constexpr int kLeft = 16;
constexpr int kRight = 17;
constexpr int kUp = 18;
constexpr int kDown = 19;
// Edge states of the application's key queries.
constexpr int kPressed = 2;  // went down in this frame
constexpr int kHeld = 3;     // down since the previous frame

// Moves the model one unit a frame for each arrow key held since the
// previous frame; the frame in which a key goes down does not move it.
void moveModelByArrowKeys(const zvut_Application& app, zv_Model& model) {
  struct Step {
    int key;
    double x, y, z;
  };
  static const Step steps[] = {
      {kUp, 0, 0, -1}, {kDown, 0, 0, 1}, {kLeft, -1, 0, 0}, {kRight, 1, 0, 0}};
  for (const Step& s : steps) {
    if (app.getSpecialKeyState(s.key) == kHeld) model.glTranslate(s.x, s.y, s.z);
  }
}

// Asks for the gauge's value; a cancelled dialog changes nothing.
void askGaugeValue(Gauge& gauge) {
  // The key press that opened the dialog is still queued as an event: handled
  // now, it cannot land in the dialog's text field.
  Fl::check();
  const char* answer = fl_input("Gauge Parameter", "512");
  if (!answer) return;
  // Read as atof reads in the "C" locale: "512" and "127.5" mean the same
  // whatever locale the program runs under.
  const double v = zv_NumberText::ToDouble(answer, nullptr);
  const int band = v > 255 ? 0 : v > 127 ? 1 : 2;
  gauge.setValue(band, v);
}

}  // namespace

int main() {
  zvut_Application app;
  app.mainWindow->resize(app.mainWindow->x(), app.mainWindow->y(), kViewWidth, kViewHeight);
  app.view->resizeWindow(0, 0, kViewWidth, kViewHeight);
  app.scene.setBGColor(0.3f, 0.6f, 0.8f);
  app.cameraControl = true;

  app.axisGrid.setNum(100);
  for (zv_Model& axis : app.axisGrid.axisModel) app.scene.addModel(&axis);
  app.scene.addModel(&app.axisGrid.gridModel[0]);  // the floor

  app.open();

  zvut_SphereModel sphere;
  app.scene.addModel(&sphere);

  Gauge gauge;
  gauge.sprite.placeUnderCamera(app.view, &app.scene);
  app.scene.addOverlayModel(&gauge.sprite);
  // The sprite's position counts from the view's centre, y upwards.
  gauge.sprite.glMoveTo(-kViewWidth / 2 + kGaugeMargin, kViewHeight / 2 - kGaugeMargin, 0);

  while (app.update()) {
    moveModelByArrowKeys(app, sphere);
    if (app.getKeyState('i') == kPressed) askGaugeValue(gauge);
  }
  return 0;
}
