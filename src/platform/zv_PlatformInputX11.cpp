// The system input source: keyboard and mouse through the X server FLTK is
// connected to, joysticks through the Linux joystick interface.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/zv_PlatformInput.h"
#include "platform/zv_PlatformJoystick.h"
#include "platform/zv_PlatformKeys.h"
#include "platform/zv_PlatformPoll.h"

namespace {

// The shown FLTK window of a handle, or null.
Fl_Window* FindWindow(zv_WindowHandle handle) {
  return handle && fl_display ? fl_find(static_cast<Window>(handle)) : nullptr;
}

// The window the devices belong to, followed through its FLTK object: FLTK
// re-creates the native window when it switches fullscreen without a window
// manager, so the handle given at creation may stop naming it.
class WindowRef {
public:
  explicit WindowRef(Fl_Window* window) : m_window(window), m_tracker(window) {}
  // Null once the window has been deleted.
  Fl_Window* get() const { return m_tracker.deleted() ? nullptr : m_window; }
  // Its native window now; 0 while it is not shown.
  Window handle() const {
    Fl_Window* w = get();
    return w && w->shown() ? fl_xid(w) : 0;
  }

private:
  Fl_Window* m_window;
  mutable Fl_Widget_Tracker m_tracker;  // deleted() is not const in FLTK 1.3
};

// The focus rule: FLTK's focus widget is the window or lies inside it (the
// view inside the main window counts), and the X input focus is in this
// program. A null focus is no focus. FLTK's focus alone may stay on the
// window while another client has the keyboard, as without a window manager.
bool HasFocus(const WindowRef& ref) {
  Fl_Window* window = ref.get();
  Fl_Widget* focus = Fl::focus();
  return window && window->shown() && focus && window->contains(focus) && zv_PollFocus();
}

class X11Device {
protected:
  explicit X11Device(std::shared_ptr<WindowRef> window) : m_window(std::move(window)) {}
  HRESULT doAcquire() {
    if (!HasFocus(*m_window)) return DIERR_OTHERAPPHASPRIO;
    if (!m_acquired) onAcquire();
    m_acquired = true;
    return S_OK;
  }
  bool usable() {
    if (!HasFocus(*m_window)) m_acquired = false;
    return m_acquired;
  }
  virtual void onAcquire() {}
  virtual ~X11Device() = default;

  std::shared_ptr<WindowRef> m_window;
  bool m_acquired = false;
};

class X11Keyboard : public zv_KeyboardDevice, X11Device {
public:
  explicit X11Keyboard(std::shared_ptr<WindowRef> window) : X11Device(std::move(window)) {
    // Keycode -> key code, from each keycode's unshifted keysym, or the
    // shifted one where that is all the key has (or where the unshifted one
    // names no key, as on the keypad with Num Lock off).
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(fl_display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(fl_display, static_cast<KeyCode>(minCode),
                                       maxCode - minCode + 1, &perCode);
    if (!syms) return;
    for (int code = minCode; code <= maxCode && code < 256; ++code) {
      const KeySym* s = syms + (code - minCode) * perCode;
      int dik = perCode > 0 ? zv_KeysymToDIK(s[0]) : 0;
      if (dik == 0 && perCode > 1) dik = zv_KeysymToDIK(s[1]);
      m_dik[code] = static_cast<unsigned char>(dik);
    }
    XFree(syms);
  }
  HRESULT acquire() override { return doAcquire(); }
  void unacquire() override { m_acquired = false; }
  HRESULT readState(unsigned char keys[ZV_KEY_COUNT]) override {
    if (!usable()) return DIERR_NOTACQUIRED;
    char bits[32];
    XQueryKeymap(fl_display, bits);
    std::memset(keys, 0, ZV_KEY_COUNT);
    for (int code = 0; code < 256; ++code) {
      if (bits[code / 8] & (1 << (code % 8))) keys[m_dik[code]] = 1;
    }
    keys[0] = 0;  // keycodes of no listed key
    return S_OK;
  }

private:
  unsigned char m_dik[256] = {};
};

class X11Mouse : public zv_MouseDevice, X11Device {
public:
  // FLTK removes a system handler by its function alone, so all mice share
  // one handler, installed while any mouse exists.
  explicit X11Mouse(std::shared_ptr<WindowRef> window) : X11Device(std::move(window)) {
    if (Mice().empty()) Fl::add_system_handler(CountWheel, nullptr);
    Mice().push_back(this);
  }
  ~X11Mouse() override {
    Mice().erase(std::find(Mice().begin(), Mice().end(), this));
    if (Mice().empty()) Fl::remove_system_handler(CountWheel);
  }
  HRESULT acquire() override { return doAcquire(); }
  void unacquire() override { m_acquired = false; }
  HRESULT read(zv_MouseReading* out) override {
    const int notches = m_notches;
    m_notches = 0;  // notches of an unfocused window are lost
    if (!usable()) return DIERR_NOTACQUIRED;
    Pointer p;
    if (!query(&p)) return DIERR_INPUTLOST;
    zv_MouseReading r;
    r.x = p.winX;
    r.y = p.winY;
    r.dx = p.rootX - m_lastX;
    r.dy = p.rootY - m_lastY;
    m_lastX = p.rootX;
    m_lastY = p.rootY;
    r.wheel = notches * 120;
    r.buttons[0] = (p.mask & Button1Mask) ? 0x80 : 0;
    r.buttons[1] = (p.mask & Button3Mask) ? 0x80 : 0;
    r.buttons[2] = (p.mask & Button2Mask) ? 0x80 : 0;
    *out = r;
    return S_OK;
  }

private:
  struct Pointer {
    int rootX, rootY, winX, winY;
    unsigned mask;
  };
  bool query(Pointer* p) const {
    Window root, child;
    const Window window = m_window->handle();
    return window && XQueryPointer(fl_display, window, &root, &child, &p->rootX,
                         &p->rootY, &p->winX, &p->winY, &p->mask) == True;
  }
  // Movement counts from the moment of acquiring, never across a time
  // without the focus.
  void onAcquire() override {
    Pointer p;
    if (query(&p)) {
      m_lastX = p.rootX;
      m_lastY = p.rootY;
    }
  }
  // Sees every X event before FLTK does; buttons 4 and 5 are the wheel.
  static int CountWheel(void* event, void*) {
    const XEvent* e = static_cast<const XEvent*>(event);
    if (e->type != ButtonPress || (e->xbutton.button != 4 && e->xbutton.button != 5)) return 0;
    Fl_Window* target = fl_find(e->xbutton.window);
    if (!target) return 0;
    for (X11Mouse* mouse : Mice()) {
      Fl_Window* window = mouse->m_window->get();
      if (window && window->contains(target)) mouse->m_notches += e->xbutton.button == 4 ? 1 : -1;
    }
    return 0;  // FLTK handles the event as usual
  }
  // Never destroyed: a mouse may be released after static destruction began.
  static std::vector<X11Mouse*>& Mice() {
    static auto* mice = new std::vector<X11Mouse*>;
    return *mice;
  }

  int m_notches = 0;
  int m_lastX = 0, m_lastY = 0;
};

class SystemInputSource : public zv_InputSource {
public:
  HRESULT createKeyboard(zv_WindowHandle window,
                         std::unique_ptr<zv_KeyboardDevice>* out) override {
    Fl_Window* w = FindWindow(window);
    if (!w) return E_HANDLE;
    *out = std::make_unique<X11Keyboard>(std::make_shared<WindowRef>(w));
    return S_OK;
  }
  HRESULT createMouse(zv_WindowHandle window, std::unique_ptr<zv_MouseDevice>* out) override {
    Fl_Window* w = FindWindow(window);
    if (!w) return E_HANDLE;
    *out = std::make_unique<X11Mouse>(std::make_shared<WindowRef>(w));
    return S_OK;
  }
  int getJoystickLimit() override { return ZV_JOYSTICK_LIMIT; }
  int getJoystickCount() override {
    m_paths.clear();
    for (int i = 0; i < ZV_JOYSTICK_LIMIT; ++i) {
      std::string path = "/dev/input/js" + std::to_string(i);
      if (zv_LinuxJoystick::open(path.c_str())) m_paths.push_back(path);
    }
    return static_cast<int>(m_paths.size());
  }
  HRESULT createJoystick(int index, zv_WindowHandle window,
                         std::unique_ptr<zv_JoystickDevice>* out) override {
    Fl_Window* w = FindWindow(window);
    if (!w) return E_HANDLE;
    if (index < 0 || index >= static_cast<int>(m_paths.size())) return DIERR_DEVICENOTREG;
    std::unique_ptr<zv_LinuxJoystick> joystick = zv_LinuxJoystick::open(m_paths[index].c_str());
    if (!joystick) return DIERR_DEVICENOTREG;
    auto ref = std::make_shared<WindowRef>(w);
    joystick->setFocusCheck([ref] { return HasFocus(*ref); });
    *out = std::move(joystick);
    return S_OK;
  }

private:
  std::vector<std::string> m_paths;
};

SystemInputSource glSystemInput;
zv_InputSource* glInput = &glSystemInput;

}  // namespace

zv_WindowHandle zv_GetWindowHandle(Fl_Window* window) {
  return window && window->shown() ? static_cast<zv_WindowHandle>(fl_xid(window)) : 0;
}

zv_InputSource* zv_GetInputSource() { return glInput; }

zv_InputSource* zv_SetInputSource(zv_InputSource* source) {
  zv_InputSource* old = glInput;
  glInput = source ? source : &glSystemInput;
  return old == &glSystemInput ? nullptr : old;
}
