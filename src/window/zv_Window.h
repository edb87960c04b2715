// zv_Window: the 3D view. An FLTK OpenGL window (RGB, double buffer, depth)
// that shows one display link through its embedded graphics engine, with
// eight empty hooks for subclasses around the set-up of a new GL context,
// every frame and, in stereo, each eye. Besides drawing it offers polled
// input, picking, window/space conversions, an optional frame pacing of its
// own and snapshots of what it shows.
//
// Contexts: whenever FLTK hands draw() a context it has not drawn with (the
// first one, or one re-created after hide/show, a fullscreen switch without
// a window manager or a stereo switch), the textures of the view's former
// context pass to the new one where it shares them and are forgotten
// otherwise, so each is uploaded again once into the new context and
// counted once (other views' textures stay as they are); then the GL state
// is set up between preInit and postInit, and the engine applies its
// projection again. Texture names released while another context was
// current are deleted whenever the view makes its own current.
//
// Polled input answers from one snapshot of the keyboard and one of the
// pointer per round of FLTK event handling (zv_PlatformPoll.h): a frame that
// reads every key asks the X server once, and once more for the focus while
// a key it reads is down. Keys read as up while the X input focus is outside
// the program's windows (without a window manager: while the pointer is
// outside them). With insideOnly true a query answers false, or (-1, -1) for
// a position, while the pointer is outside the view's rectangle. Mouse
// buttons and positions are those of FLTK's last event; positions are in
// view pixels, y growing downwards.
//
// Pacing (off by default): bit 1 waits, in FLTK event handling, until 25 ms
// before the frame's time; bit 2 skips the redraw while the previous frame
// time plus interval x frames already skipped lies before now. Times are the
// platform clock's wrapping milliseconds, summed modulo 2^32 and compared by
// signed difference.
//
// Failures: drawWindow on a view inside no widget returns false and does
// nothing; a stereo request the display cannot serve is refused and changes
// nothing; a snapshot into a null image, of a view not shown or through a
// failing writer returns false (the snapshot image keeps what was
// captured), and so do conversions while the view is not shown.
//
// The last view destroyed deletes the text output window and closes the
// text output file.
#ifndef ZV_WINDOW_H
#define ZV_WINDOW_H

#include <FL/Fl_Gl_Window.H>

#include <cstdint>
#include <string>

#include "base/zv_BaseObject.h"
#include "render/zv_GraphicsEngine.h"
#include "image/zv_Image.h"

class zv_DisplayLink;
class zv_PickData;
class zv_Plane;

enum zv_FrameModeBits {
  ZV_FRAME_WAIT = 1,
  ZV_FRAME_SKIP = 2,
};

enum zv_SnapMode {
  ZV_SNAP_FRONT = 0,
  ZV_SNAP_BACK = 1,  // any mode other than 0 and 2
  ZV_SNAP_SCREEN = 2,
};

enum zv_SnapFormat {
  ZV_SNAP_BMP = 0,  // any format other than 1 and 2
  ZV_SNAP_PNG = 1,
  ZV_SNAP_JPEG = 2,
};

class zv_Window : public Fl_Gl_Window, public zv_BaseObject {
public:
  // Special-key codes of getSpecialKeyStatus: 0..31.
  static constexpr int kSpecialKeyCount = 32;
  static constexpr int kDefaultFrameInterval = 16;
  static constexpr int kJpegQuality = 80;

  // A child of FLTK's current group; (x, y, w, h) is also the viewport, the
  // view's rectangle in its top-level window.
  zv_Window(int x, int y, int w, int h, const char* label = nullptr);
  ~zv_Window() override;
  zv_Window(const zv_Window&) = delete;
  zv_Window& operator=(const zv_Window&) = delete;

  void draw() override;

  // The hooks, empty here.
  virtual void preInit() {}
  virtual void postInit() {}
  virtual void preDraw() {}
  virtual void postDraw() {}
  virtual void leftPreDraw() {}
  virtual void leftPostDraw() {}
  virtual void rightPreDraw() {}
  virtual void rightPostDraw() {}

  // The display link shown; not owned.
  void setScene(zv_DisplayLink* link) { m_engine.setScene(link); }
  // Stores the viewport, resizes the engine, then the widget.
  void resizeWindow(int x, int y, int w, int h);
  void setArrayMode(bool on) { m_engine.setArrayMode(on); }
  bool getArrayMode() const { return m_engine.getArrayMode(); }
  void setTextureBindMode(bool on) { m_engine.setTextureBindMode(on); }
  bool getTextureBindMode() const { return m_engine.getTextureBindMode(); }
  void clearTextureMemory() { m_engine.clearTextureMemory(); }
  static std::int64_t getTextureMemory() { return zv_GraphicsEngine::getTextureMemory(); }

  // Polled input.
  // The key of this character (codes 128..255 name the Latin-1 keysyms).
  bool getKeyStatus(char key, bool insideOnly);
  // Codes 0..31; any other code reads as up.
  bool getSpecialKeyStatus(int code, bool insideOnly);
  // 0 left, 1 middle, 2 right; any other number reads as up.
  bool getMouseButton(int button, bool insideOnly);
  // The last wheel amount (notches, towards the user positive); reading it
  // resets it, so each notch is reported once.
  int getMouseWheel();
  void getMousePosition(int* x, int* y, bool insideOnly);
  bool isMouseInside();
  // While the top-level window holds FLTK's focus, first takes the low byte
  // of FLTK's last key; returns the byte kept.
  unsigned char getLastKey();
  // The outermost widget above widget (widget itself when it has no
  // parent); null for null.
  static Fl_Widget* findTopWidget(Fl_Widget* widget);

  // Frames.
  bool getDrawStatus() const { return m_drawn; }
  // A non-zero mode also starts the pacing from now.
  void setFrameMode(int bits);
  int getFrameMode() const { return m_frameMode; }
  // Negative intervals are ignored.
  void setFrameInterval(int ms);
  int getFrameInterval() const { return m_frameInterval; }
  // Frames skipped since the last drawn one.
  int getSkipFrame() const { return m_skipCounter - 1; }
  // Pacing, then a redraw request; true also for a skipped frame.
  bool drawWindow(bool drawFlag);
  // One engine frame, for subclasses that draw in their own way.
  void drawMono() { m_engine.drawMono(false); }
  void drawLeftEye() { m_engine.drawEye(0); }
  void drawRightEye() { m_engine.drawEye(1); }
  // Stereo is switched on only when the display has a stereo visual for the
  // view's mode; switching (either way) re-creates the GL context.
  void setStereoMode(bool on);
  bool getStereoMode() const { return m_stereo; }

  // Picking at a view position with a square of pixelSize pixels; the forms
  // without a position (or with waitClick true) take it from
  // waitClickPosition. Null data does nothing. Only models whose pick mode
  // is on are found, and a new model's is off (zv_Model::setPickMode): with
  // the defaults every pick has 0 hits.
  void pickModels(zv_PickData* data, int pixelSize, int x, int y);
  void pickModels(zv_PickData* data, int pixelSize);
  void pickModels(bool waitClick, zv_PickData* data, int pixelSize, int x, int y);
  // Handles FLTK events until a mouse button is down inside the view (or no
  // window is shown), taking the pointer position after each round once the
  // view has drawn; (-1, -1) when none was taken.
  void waitClickPosition(int* x, int* y);

  // Conversions of the engine (view pixels, y growing downwards); false
  // also while the view is not shown (it has no context).
  bool getSpacePosAtDistance(double x, double y, double distance, zv_Vector* out);
  bool getSpacePosOnPlane(double x, double y, const zv_Plane& plane, zv_Vector* out);
  bool getWindowPos(const zv_Vector& world, zv_Vector* out);

  // Snapshots of the frame shown last (a redraw is requested as well): mode
  // 2 a screen copy, 0 the front buffer, any other the back buffer. Under
  // Xvfb (Mesa) the front buffer reads black once the buffers were swapped:
  // mode 0 then returns true with a black picture; the back buffer holds
  // the frame.
  bool snapImage(zv_Image* image, int mode);
  // The same into the view's own snapshot image, written as PNG (format 1,
  // no alpha), JPEG (2, quality 80) or BMP (any other, no alpha).
  bool snapImage(const std::string& fileName, int format, int mode);
  // The view's rectangle as it appears on the screen, alpha 255.
  bool snapScreenImage(zv_Image* image);
  const zv_Image& getSnapImage() const { return m_snapImage; }

  // Views in existence.
  static int getWindowCount();

private:
  void initNewContext();
  bool makeContextCurrent();
  void viewOrigin(int* x, int* y);

  zv_GraphicsEngine m_engine;
  zv_Image m_snapImage;
  bool m_drawn = false;
  int m_viewportWidth;
  int m_viewportHeight;
  int m_viewportX;
  int m_viewportY;
  unsigned char m_lastKey = 0;
  int m_frameMode = 0;
  std::uint32_t m_now = 0;
  std::uint32_t m_previousFrameTime = 0;
  int m_frameInterval = kDefaultFrameInterval;
  int m_skipCounter = 1;
  bool m_stereo = false;
  // The context set up last (zv_GLContext); 0 before the first.
  std::uint64_t m_contextStamp = 0;
};

#endif
