// zvut_Application: turns one 3D view into a game-style application. It owns
// the main window "ZVUT Window" with the view "ZV Window" inside it, a scene
// with a camera and a parallel light, the axis grid, the frame-rate control,
// fullscreen switching, the input pads and the mouse camera controller, and
// offers update(), one main-loop step, which the program calls once a frame
// until it returns false.
//
// Calling order: construct (windows built, hidden), adjust the public
// members (sizes, colours, grid, camera control, scene contents), open(),
// then update() while it returns true, then destroy.
//
// The constructor makes the program's folder the current directory
// (zv_SetCurrentDirectoryToExe), so that relative file names such as the
// demo's "gauge.png" resolve beside the program. A relative path taken from
// the command line or the starting folder must therefore be made absolute
// before the application is constructed.
//
// Edge states of keys, special keys (the view's codes 0..31) and mouse
// buttons (0 left, 1 middle, 2 right) are previous + 2 x current: 0 up,
// 1 released, 2 pressed, 3 held, where previous is the state at the start of
// the step. The previous states are one process-wide set, whichever
// application took them. Keys are those of the view, which reads them as up
// while another program has the focus: a key still held when the focus
// comes back reads as pressed, and Alt+Enter typed elsewhere toggles
// nothing.
//
// Nothing is reported: input devices that cannot be opened leave the pads
// at their first contents (the camera controller still works, it reads the
// view); a failed fullscreen switch shows its own message box.
//
// Fullscreen is left when the main window loses the focus to another
// window. Right after a switch FLTK may show the window anew without any
// focus for a while; that pause counts as no loss until the main window has
// held the focus again.
#ifndef ZVUT_APPLICATION_H
#define ZVUT_APPLICATION_H

#include "scene/zv_Light.h"
#include "scene/zv_Model.h"
#include "scene/zv_Scene.h"
#include "app/zvut_AxisGridModel.h"
#include "app/zvut_CameraController.h"
#include "app/zvut_FrameControl.h"
#include "app/zvut_FullscreenControl.h"
#include "app/zvut_InputAdmin.h"
#include "app/zvut_PadStatus.h"

class Fl_Window;
class zv_Window;

class zvut_Application {
public:
  static constexpr int kWindowSize = 512;
  static constexpr int kFrameRate = 60;
  static constexpr int kKeyCount = 255;
  static constexpr int kSpecialKeyCount = 32;
  static constexpr int kMouseButtonCount = 3;
  // Special-key codes of the fullscreen toggle.
  static constexpr int kAltR = 4;
  static constexpr int kAltL = 5;
  static constexpr int kEnter = 6;

  zvut_Application();
  ~zvut_Application();
  zvut_Application(const zvut_Application&) = delete;
  zvut_Application& operator=(const zvut_Application&) = delete;

  // Shows the windows and opens the input devices on the main window.
  void open();
  // One main-loop step; false once FLTK shows no window any more.
  bool update();
  // Takes the view's key, special-key and button states as the previous ones.
  void savePrevStatus();
  // Alt+Enter toggles fullscreen; losing the focus leaves it.
  void checkFullscreenKey();

  // Edge states 0..3; keys outside the tables read 0.
  int getKeyState(char key) const;
  int getSpecialKeyState(int code) const;
  int getMouseButtonState(int button) const;

  Fl_Window* mainWindow;
  zv_Window* view;
  zvut_FrameControl frameControl;
  zvut_AxisGridModel axisGrid;
  zvut_CameraController* cameraController = nullptr;
  zvut_FullscreenControl fullscreenControl;
  zv_Scene scene;
  zv_Light light{ZV_LIGHT_PARALLEL};
  zv_Model cameraModel;
  zv_Model lightModel;
  int targetFrameRate = kFrameRate;  // 0: no pacing, every step draws
  bool cameraControl = false;        // the controller runs every step
  zvut_InputAdmin input;
  zvut_PadStatus prevPadStatus;
  zvut_PadStatus padStatus;
  bool directInputActive = false;

private:
  bool m_awaitingFocus = false;  // a switch happened; the focus has not come back
};

#endif
