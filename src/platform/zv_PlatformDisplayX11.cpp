// The system display source: the X server FLTK is connected to, display
// modes through RandR, topmost through the window manager's EWMH state.
#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <fontconfig/fontconfig.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "platform/zv_PlatformDisplay.h"

namespace {

zv_DisplaySource* SystemDisplay();

constexpr int kModeBits = 32;
constexpr int kModeFrequency = 60;

Display* OpenDisplay() {
  if (!fl_display) fl_open_display();
  return fl_display;
}

// Runs a group of requests with X errors caught instead of reported: a
// window may have gone between its enumeration and its use.
class ErrorTrap {
public:
  explicit ErrorTrap(Display* d) : m_display(d) {
    XSync(d, False);  // earlier errors go to the handler they belong to
    s_failed = false;
    m_previous = XSetErrorHandler(Catch);
  }
  ~ErrorTrap() { XSetErrorHandler(m_previous); }
  // Waits for the requests' replies; true when none failed.
  bool ok() {
    XSync(m_display, False);
    return !s_failed;
  }

private:
  static int Catch(Display*, XErrorEvent*) {
    s_failed = true;
    return 0;
  }
  static bool s_failed;
  Display* m_display;
  XErrorHandler m_previous;
};
bool ErrorTrap::s_failed = false;

std::string ReadUtf8Name(Display* d, Window w) {
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (!name.empty()) return name;
  XTextProperty text{};
  if (XGetWMName(d, w, &text) && text.value) {
    if (text.format == 8) name.assign(reinterpret_cast<char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return name;
}

// A window manager runs when the root names a live check window.
bool HasWindowManager(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) {
      const Window w = *reinterpret_cast<Window*>(data);
      ErrorTrap trap(d);
      XWindowAttributes a;
      found = XGetWindowAttributes(d, w, &a) && trap.ok();
    }
    XFree(data);
  }
  return found;
}

// The family of the first sans-serif font fontconfig offers that has a
// glyph for every character of the UTF-8 text; empty when none has (or the
// text is not UTF-8).
std::string FamilyCovering(const std::string& text) {
  FcCharSet* wanted = FcCharSetCreate();
  if (!wanted) return {};
  const auto* p = reinterpret_cast<const FcChar8*>(text.data());
  int left = static_cast<int>(text.size());
  bool valid = true;
  while (left > 0 && valid) {
    FcChar32 c = 0;
    const int length = FcUtf8ToUcs4(p, &c, left);
    valid = length > 0;
    if (valid && c >= 0x20) FcCharSetAddChar(wanted, c);  // not the line breaks
    p += valid ? length : 0;
    left -= valid ? length : 0;
  }
  std::string family;
  FcPattern* pattern =
      valid ? FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")) : nullptr;
  if (pattern) {
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont && family.empty(); ++i) {
      FcCharSet* has = nullptr;
      FcChar8* name = nullptr;
      if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
          FcCharSetIsSubset(wanted, has) &&
          FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch) {
        family = reinterpret_cast<const char*>(name);
      }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
  }
  FcCharSetDestroy(wanted);
  return family;
}

// A mode of the RandR 1.1 list by what it is, not by its size's index
// (SizeID): the server's list changes under a running program (a monitor
// plugged in or out, a mode added or removed), and an index kept from
// before then names another size, or none. Its size is the one the screen
// shows in its rotation.
struct ScreenMode {
  int width = 0, height = 0;
  short rate = 0;
  Rotation rotation = RR_Rotate_0;
};

// The width and height a screen in the rotation shows for a size of the
// list: RandR 1.1 lists the sizes unturned, and a screen turned a quarter
// (90 or 270 degrees) shows them swapped.
std::pair<int, int> ShownSize(const XRRScreenSize& size, Rotation rotation) {
  if (rotation & (RR_Rotate_90 | RR_Rotate_270)) return {size.height, size.width};
  return {size.width, size.height};
}

// The index of the size that shows as width x height in the rotation; -1
// when the list has none.
int SizeIndex(XRRScreenConfiguration* config, int width, int height, Rotation rotation) {
  int count = 0;
  const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
  for (int i = 0; i < count; ++i) {
    if (ShownSize(sizes[i], rotation) == std::pair{width, height}) return i;
  }
  return -1;
}

bool HasRate(XRRScreenConfiguration* config, int size, short rate) {
  int count = 0;
  const short* rates = XRRConfigRates(config, size, &count);
  for (int r = 0; r < count; ++r) {
    if (rates[r] == rate) return true;
  }
  return false;
}

// Sets the mode's size as the server lists it now, at the mode's rate while
// the size has it, else at the size's first. A ZV_DISP_CHANGE_* result:
// BADMODE, with nothing changed, when the list no longer has the size.
int SetScreenMode(Display* d, const ScreenMode& mode) {
  const Window root = DefaultRootWindow(d);
  XRRScreenConfiguration* config = XRRGetScreenInfo(d, root);
  if (!config) return ZV_DISP_CHANGE_FAILED;
  int result = ZV_DISP_CHANGE_BADMODE;
  const int size = SizeIndex(config, mode.width, mode.height, mode.rotation);
  if (size >= 0) {
    int rateCount = 0;
    const short* rates = XRRConfigRates(config, size, &rateCount);
    // Rate 0 asks for the size's first, also where the list has no rates.
    const short rate = HasRate(config, size, mode.rate) ? mode.rate
                       : rateCount > 0                  ? rates[0]
                                                        : 0;
    ErrorTrap trap(d);
    const Status s = XRRSetScreenConfigAndRate(d, config, root, static_cast<SizeID>(size),
                                               mode.rotation, rate, CurrentTime);
    result = trap.ok() && s == RRSetConfigSuccess ? ZV_DISP_CHANGE_SUCCESSFUL
                                                  : ZV_DISP_CHANGE_FAILED;
  }
  XRRFreeScreenConfigInfo(config);
  return result;
}

// The watcher: a process of its own that holds the mode from before the
// first change and restores it when the program ends without having done so
// itself. Any end of the program closes the socket between them, so no
// signal handler is needed (a signal ends the program as it would any
// other); a program that restores the mode tells the watcher first, which
// then ends without a change.

// The program's end of the socket; -1 while no watcher runs.
int glWatcherSocket = -1;

// A forked child does not hold the socket: the watcher waits for the end of
// the process that changed the mode, not of its children. (Exec closes it
// too, the socket being made close-on-exec.)
void CloseWatcherSocket() {
  if (glWatcherSocket >= 0) close(glWatcherSocket);
  glWatcherSocket = -1;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }
// The default handler exits, which would run the program's exit handlers.
int EndOnXConnectionLoss(Display*) { _exit(1); }

// Leaves the watcher with the standard descriptors on /dev/null and socket
// as descriptor 3, every other descriptor of the program closed: above all
// the program's X connection, which would keep its windows alive.
int KeepOnly(int socket) {
  if (socket < 3) socket = fcntl(socket, F_DUPFD, 3);
  const int null = open("/dev/null", O_RDWR);
  if (socket < 0 || null < 0) _exit(1);
  for (int fd = 0; fd < 3; ++fd) {
    if (fd != null) dup2(null, fd);
  }
  if (socket != 3) dup2(socket, 3);
  if (close_range(4, ~0U, 0) != 0) {
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long fd = 4; fd < limit; ++fd) close(static_cast<int>(fd));
  }
  return 3;
}

// The watcher's life, in the forked process; never returns. Only what takes
// no lock another thread of the program might have held at the fork: plain
// system calls, and Xlib on a connection of its own (the program uses Xlib
// from the thread that forks; glibc's allocator is made whole again in a
// forked child).
[[noreturn]] void RunWatcher(int socket, const char* displayName, const ScreenMode& earlier) {
  socket = KeepOnly(socket);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  XSetErrorHandler(IgnoreXError);
  XSetIOErrorHandler(EndOnXConnectionLoss);
  Display* d = XOpenDisplay(displayName);
  if (!d) _exit(1);
  char message = 0;
  ssize_t n = 0;
  do {
    n = read(socket, &message, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 0) SetScreenMode(d, earlier);  // the program has ended with its mode in effect
  _exit(0);  // no exit handlers of the program, no leak check
}

// Starts a watcher holding this mode. Without one (no process to be had),
// only a normal exit restores the mode.
void StartWatcher(Display* d, const ScreenMode& earlier) {
  static bool forkHandled = false;
  if (!forkHandled) forkHandled = pthread_atfork(nullptr, nullptr, CloseWatcherSocket) == 0;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  const std::string displayName = DisplayString(d);
  const pid_t middle = fork();
  if (middle == 0) {
    // A session of its own: the signals a terminal sends to the program's
    // process group (Ctrl+C) pass the watcher by. Forked once more, it is
    // no child of the program, which need not reap it. This process has one
    // thread, so _Fork (no fork handlers) is safe.
    setsid();
    const pid_t watcher = _Fork();
    if (watcher != 0) _exit(watcher < 0 ? 1 : 0);
    RunWatcher(ends[0], displayName.c_str(), earlier);
  }
  close(ends[0]);
  int status = 0;
  pid_t waited = -1;
  while (middle > 0 && (waited = waitpid(middle, &status, 0)) < 0 && errno == EINTR) {
  }
  // Reaped elsewhere (SIGCHLD ignored or handled by the program), it is
  // taken to have started the watcher.
  const bool started =
      middle > 0 && (waited != middle || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  if (!started) {
    close(ends[1]);
    return;
  }
  glWatcherSocket = ends[1];
}

// Ends the watcher without a restore.
void EndWatcher() {
  if (glWatcherSocket < 0) return;
  const char restored = 'r';
  send(glWatcherSocket, &restored, 1, MSG_NOSIGNAL);  // a gone watcher is no fault
  CloseWatcherSocket();
}

class SystemDisplaySource : public zv_DisplaySource {
public:
  bool getCurrentMode(zv_WindowHandle, zv_DisplayMode* out) override {
    Display* d = OpenDisplay();
    if (!d || !out) return false;
    // The root window has the screen's size. Xlib's own copy of it
    // (DisplayWidth) changes only once the program has handled the server's
    // notice of a mode change, which a switch does not wait for.
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &width, &height, &border, &depth)) {
      return false;
    }
    *out = zv_DisplayMode{static_cast<int>(width), static_cast<int>(height), kModeBits,
                          kModeFrequency};
    return true;
  }

  bool getMode(int index, zv_DisplayMode* out) override {
    if (index < 0 || !out) return false;
    if (index == 0) return getCurrentMode(0, out);
    const std::vector<zv_DisplayMode> modes = randrModes();
    if (index - 1 >= static_cast<int>(modes.size())) return false;
    *out = modes[index - 1];
    return true;
  }

  int changeMode(const zv_DisplayMode* mode) override {
    Display* d = OpenDisplay();
    if (!d) return ZV_DISP_CHANGE_FAILED;
    if (!mode) return restore(d);
    zv_DisplayMode current;
    getCurrentMode(0, &current);
    if (mode->width == current.width && mode->height == current.height &&
        mode->bitsPerPixel == current.bitsPerPixel && mode->frequency == current.frequency) {
      return ZV_DISP_CHANGE_SUCCESSFUL;
    }
    if (mode->bitsPerPixel != kModeBits) return ZV_DISP_CHANGE_BADMODE;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(d, &eventBase, &errorBase)) return ZV_DISP_CHANGE_FAILED;
    XRRScreenConfiguration* config = XRRGetScreenInfo(d, DefaultRootWindow(d));
    if (!config) return ZV_DISP_CHANGE_FAILED;
    // The change keeps the rotation.
    Rotation rotation = 0;
    const SizeID currentSize = XRRConfigCurrentConfiguration(config, &rotation);
    const int size = SizeIndex(config, mode->width, mode->height, rotation);
    const short rate = static_cast<short>(mode->frequency);
    const bool listed = size >= 0 && rate == mode->frequency && HasRate(config, size, rate);
    int sizeCount = 0;
    const XRRScreenSize* sizes = XRRConfigSizes(config, &sizeCount);
    // A mode that could not be set back is not left.
    const bool known = m_changed || currentSize < sizeCount;
    if (!m_changed && known) {
      const auto [width, height] = ShownSize(sizes[currentSize], rotation);
      m_saved = ScreenMode{width, height, XRRConfigCurrentRate(config), rotation};
    }
    XRRFreeScreenConfigInfo(config);
    if (!listed) return ZV_DISP_CHANGE_BADMODE;
    if (!known) return ZV_DISP_CHANGE_FAILED;
    // The watcher is in place before the mode changes: there is no moment at
    // which the program could end with no one to restore it.
    if (glWatcherSocket < 0) StartWatcher(d, m_saved);
    const int result = SetScreenMode(d, ScreenMode{mode->width, mode->height, rate, rotation});
    if (result == ZV_DISP_CHANGE_SUCCESSFUL) {
      m_changed = true;
      m_owner = getpid();
      keepTemporary();
    } else if (!m_changed) {
      EndWatcher();
    }
    return result;
  }

  bool setTopmost(zv_WindowHandle window, bool topmost) override {
    Display* d = OpenDisplay();
    if (!d || !window) return false;
    const Window w = static_cast<Window>(window);
    const bool managed = HasWindowManager(d);
    ErrorTrap trap(d);
    if (managed) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = topmost ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
      e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_ABOVE", False));
      e.xclient.data.l[3] = 1;  // from a normal program
      XSendEvent(d, DefaultRootWindow(d), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else if (topmost) {
      // Nothing keeps a window on top without a window manager: raising it
      // once puts it above everything shown so far.
      XRaiseWindow(d, w);
    } else {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);  // still tells a missing window
    }
    return trap.ok();
  }

  std::vector<zv_WindowHandle> getTopWindows() override {
    std::vector<zv_WindowHandle> result;
    Display* d = OpenDisplay();
    if (!d) return result;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) && children) {
      result.assign(children, children + count);
      XFree(children);
    }
    return result;
  }

  bool getWindowInfo(zv_WindowHandle window, zv_TopWindowInfo* out) override {
    Display* d = OpenDisplay();
    if (!d || !out || !window) return false;
    const Window w = static_cast<Window>(window);
    ErrorTrap trap(d);
    zv_TopWindowInfo info;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    info.visible = a.map_state == IsViewable;
    Window owner = 0;
    if (XGetTransientForHint(d, w, &owner)) info.owner = owner;
    info.title = ReadUtf8Name(d, w);
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
      if (hint.res_class) info.className = hint.res_class;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (!trap.ok()) return false;
    *out = info;
    return true;
  }

  bool getPlacement(zv_WindowHandle window, zv_WindowPlacement* out) override {
    Display* d = OpenDisplay();
    if (!d || !out || !window) return false;
    ErrorTrap trap(d);
    const Window w = static_cast<Window>(window);
    XWindowAttributes a;
    // A window manager's frame is the parent: the position on the root is
    // asked for on its own.
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(d, w, &a) ||
        !XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child) || !trap.ok()) {
      return false;
    }
    *out = zv_WindowPlacement{x, y, a.width, a.height};
    return true;
  }

  bool setPlacement(zv_WindowHandle window, const zv_WindowPlacement& p) override {
    Display* d = OpenDisplay();
    if (!d || !window || p.width <= 0 || p.height <= 0) return false;
    ErrorTrap trap(d);
    XMoveResizeWindow(d, static_cast<Window>(window), p.x, p.y, static_cast<unsigned>(p.width),
                      static_cast<unsigned>(p.height));
    return trap.ok();
  }

  void messageBox(zv_WindowHandle, const std::string& text, const std::string& caption) override {
    fl_message_title(caption.c_str());
    // FLTK draws a text in one font, and its default one lacks many
    // scripts: the message gets a font that has all of its characters, the
    // box's buttons keep theirs.
    const Fl_Font previousFont = fl_message_font_;
    const Fl_Fontsize previousSize = fl_message_size_;
    const std::string family = FamilyCovering(text);
    if (!family.empty()) {
      // FLTK keeps the name's pointer: each name is kept for good. The
      // leading space is FLTK's mark of the plain style.
      const std::string& name = *m_messageFontNames.insert(" " + family).first;
      Fl::set_font(kMessageFont, name.c_str());
      fl_message_font(kMessageFont, previousSize);
    }
    fl_alert("%s", text.c_str());
    fl_message_font(previousFont, previousSize);
  }

private:
  std::vector<zv_DisplayMode> randrModes() {
    std::vector<zv_DisplayMode> modes;
    Display* d = OpenDisplay();
    int eventBase = 0, errorBase = 0;
    if (!d || !XRRQueryExtension(d, &eventBase, &errorBase)) return modes;
    XRRScreenConfiguration* config = XRRGetScreenInfo(d, DefaultRootWindow(d));
    if (!config) return modes;
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(config, &rotation);
    int sizeCount = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &sizeCount);
    for (int i = 0; i < sizeCount; ++i) {
      const auto [width, height] = ShownSize(sizes[i], rotation);
      int rateCount = 0;
      const short* rates = XRRConfigRates(config, i, &rateCount);
      if (rateCount <= 0) modes.push_back(zv_DisplayMode{width, height, kModeBits, 0});
      for (int r = 0; r < rateCount; ++r) {
        modes.push_back(zv_DisplayMode{width, height, kModeBits, rates[r]});
      }
    }
    XRRFreeScreenConfigInfo(config);
    return modes;
  }

  // A fullscreen mode lasts no longer than the program, as on Windows: the
  // X server would otherwise keep it after the program has gone. A normal
  // exit restores it here (and ends the watcher); the watcher restores it
  // after any other end.
  static void keepTemporary() {
    static bool registered = false;
    if (!registered) std::atexit([] { SystemDisplay()->changeMode(nullptr); });
    registered = true;
  }

  int restore(Display* d) {
    // A forked child holds no mode of its own, whatever it inherited.
    if (!m_changed || m_owner != getpid()) return ZV_DISP_CHANGE_SUCCESSFUL;
    const int result = SetScreenMode(d, m_saved);
    if (result != ZV_DISP_CHANGE_SUCCESSFUL) return result;
    m_changed = false;
    EndWatcher();
    return result;
  }

  // The font slot of the message box's text: the last one of FLTK's first
  // table of free slots.
  static constexpr Fl_Font kMessageFont = FL_FREE_FONT + 15;
  std::set<std::string> m_messageFontNames;
  bool m_changed = false;  // a mode of ours is in effect
  pid_t m_owner = 0;       // the process that set it
  ScreenMode m_saved;     // the mode before the first change
};

SystemDisplaySource glSystemDisplay;
zv_DisplaySource* glDisplay = &glSystemDisplay;

zv_DisplaySource* SystemDisplay() { return &glSystemDisplay; }

}  // namespace

zv_DisplaySource* zv_GetDisplaySource() { return glDisplay; }

zv_DisplaySource* zv_SetDisplaySource(zv_DisplaySource* source) {
  zv_DisplaySource* old = glDisplay;
  glDisplay = source ? source : &glSystemDisplay;
  return old == &glSystemDisplay ? nullptr : old;
}

void zv_EnumWindows(zv_EnumWindowsProc proc, void* data) {
  if (!proc) return;
  for (zv_WindowHandle w : glDisplay->getTopWindows()) {
    if (!proc(w, data)) break;
  }
}
