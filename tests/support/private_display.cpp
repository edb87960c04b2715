#include "private_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/randr.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "start_program.h"

namespace zvtest {

namespace {

constexpr char kMarker[] = "ZV_PRIVATE_DISPLAY";
constexpr char kManagedMarker[] = "ZV_PRIVATE_DISPLAY_MANAGED";
constexpr char kRotationMarker[] = "ZV_PRIVATE_DISPLAY_ROTATION";

// The modes a desktop may add: name, then the rest of an xrandr mode line.
struct ModeLine {
  const char* name;
  const char* timings;
};
// Each named "WxH_R", R its rate as RandR 1.1 rounds it.
const ModeLine kModeLines[] = {
    {"640x480_60", "25.175 640 656 752 800 480 490 492 525 -hsync -vsync"},
    {"800x600_60", "38.25 800 832 912 1024 600 603 607 624 -hsync +vsync"},
    {"800x600_75", "49.50 800 816 896 1056 600 601 604 625 +hsync +vsync"},
    {"1024x768_60", "65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync"},
    {"1152x864_60", "81.75 1152 1216 1336 1520 864 867 871 897 -hsync +vsync"},
    {"1280x1024_60", "108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync"},
};

// The server's display number, written to the pipe once it accepts
// clients; -1 when it does not come within ten seconds.
int readDisplayNumber(int fd) {
  std::string text;
  for (int waited = 0; waited < 100;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 100);
    if (ready == 0) {
      ++waited;
      continue;
    }
    char c = 0;
    if (ready < 0 || read(fd, &c, 1) != 1) return -1;
    if (c == '\n') return text.empty() ? -1 : std::atoi(text.c_str());
    if (c < '0' || c > '9' || text.size() > 8) return -1;
    text += c;
  }
  return -1;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Starts the X server of command (its program and screen), which picks a
// free display itself; a nested one shows its screen on host. The server's
// process, its display in *display; -1 when it did not start.
pid_t startServer(std::vector<std::string> command, const std::string& host,
                  std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  command.insert(command.end(), {"-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                 "-noreset"});
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    defaultSignals();
    close(fds[0]);
    if (!host.empty()) setenv("DISPLAY", host.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  const int number = pid > 0 ? readDisplayNumber(fds[0]) : -1;
  close(fds[0]);
  if (number < 0) {
    if (pid > 0) stop(pid);
    return -1;
  }
  *display = ":" + std::to_string(number);
  return pid;
}

// Runs command with DISPLAY set to display; true when it exits with 0.
bool runOn(const std::string& display, const std::string& command) {
  return runCommand("DISPLAY=" + display + " " + command + " > /dev/null 2>&1") == 0;
}

// Lists the desktop's modes in its order and switches the screen to its
// start. Through RandR 1.1 (xrandr -s), as the display source switches:
// after such a switch Xvfb's screen measures 1 mm, and xrandr --mode, which
// scales the millimetres with the size, fails on a smaller one.
bool listModes(const std::string& display, const Desktop& desktop) {
  for (const std::string& mode : desktop.modes) {
    const bool known = std::any_of(std::begin(kModeLines), std::end(kModeLines),
                                   [&](const ModeLine& l) { return mode == l.name; });
    if (!known || !runOn(display, "xrandr --addmode screen " + mode)) return false;
  }
  const std::string start = desktop.start.empty() && !desktop.modes.empty()
                                ? desktop.modes[0]
                                : desktop.start;
  const auto rate = start.find('_');
  return start.empty() ||
         (rate != std::string::npos &&
          runOn(display, "xrandr -s " + start.substr(0, rate) + " -r " + start.substr(rate + 1)));
}

bool addModes(const std::string& display, const Desktop& desktop) {
  for (const ModeLine& l : kModeLines) {
    if (!runOn(display, std::string("xrandr --newmode ") + l.name + " " + l.timings)) {
      return false;
    }
  }
  return listModes(display, desktop);
}

// True once the root names a window manager's check window.
bool windowManagerRuns(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     data && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

// The frame a window manager put the window in; 0 while it has none.
Window frameOf(Display* d, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent != root ? parent : 0;
}

bool isTopWindow(Display* d, Window w) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  const bool found = std::find(children, children + count, w) != children + count;
  if (children) XFree(children);
  return found;
}

// Calls done every 10 ms until it is true, for at most seconds; calls
// retry, where given, every half second meanwhile.
bool waitFor(const std::function<bool()>& done, double seconds,
             const std::function<void()>& retry = {}) {
  const int waits = static_cast<int>(seconds * 100);
  for (int i = 1; i <= waits; ++i) {
    if (done()) return true;
    usleep(10000);
    if (retry && i % 50 == 0) retry();
  }
  return done();
}

// True once openbox manages windows: one mapped now is framed. The check
// window comes before that, and a window mapped in between stays unmanaged
// for good (on a loaded machine, one mapped as soon as the check window
// showed did so in eight starts of eight); mapped again, it is managed. The
// probe has gone, and its frame with it, when this returns.
bool windowManagerFrames(Display* d) {
  const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, probe);
  XSync(d, False);
  const bool framed = waitFor([&] { return frameOf(d, probe) != 0; }, 30, [&] {
    XUnmapWindow(d, probe);
    XMapWindow(d, probe);
    XSync(d, False);
  });
  const Window frame = frameOf(d, probe);
  XDestroyWindow(d, probe);
  XSync(d, False);
  // Its frame goes once openbox has unmanaged it, giving the focus back.
  return framed && waitFor([&] { return !isTopWindow(d, frame); }, 30);
}

// Starts openbox and waits until it manages the screen: at most ten seconds
// for its check window, thirty for a window framed.
pid_t startWindowManager(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    defaultSignals();
    setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool running =
      pid > 0 && waitFor([&] { return windowManagerRuns(d); }, 10) &&
      windowManagerFrames(d);
  XCloseDisplay(d);
  if (pid > 0 && !running) {
    stop(pid);
    return -1;
  }
  return pid;
}

}  // namespace

// The number of tests a child's JSON report counts; 0 when there is none.
int countReportedTests(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string key = "\"tests\": ";
  const auto at = text.find(key);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

int runOnPrivateDisplay(const std::string& filter, int width, int height,
                        const Desktop& desktop) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string hostName;
  const pid_t host = startServer({"Xvfb", "-screen", "0", size + "x24"}, {}, &hostName);
  if (host <= 0) return -1;
  const bool nested = !desktop.rotation.empty();
  std::string displayName = hostName;
  const pid_t server = nested ? startServer({"Xephyr", "-screen", size}, hostName, &displayName)
                              : host;
  pid_t manager = 0;
  const bool ready =
      server > 0 &&
      (nested ? desktop.modes.empty() && runOn(displayName, "xrandr -o " + desktop.rotation)
              : addModes(displayName, desktop)) &&
      (!desktop.windowManager || (manager = startWindowManager(displayName)) > 0);
  const auto stopServers = [&] {
    if (manager > 0) stop(manager);
    if (nested && server > 0) stop(server);
    stop(host);
  };
  if (!ready) {
    stopServers();
    return -1;
  }
  const std::string filterArg = "--gtest_filter=" + filter;
  const std::string report = "/tmp/zv_private_display_" + std::to_string(getpid()) + ".json";
  const std::string reportArg = "--gtest_output=json:" + report;
  const pid_t child = fork();
  if (child == 0) {
    defaultSignals();
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv(kMarker, "1", 1);
    if (desktop.windowManager) setenv(kManagedMarker, std::to_string(manager).c_str(), 1);
    if (nested) setenv(kRotationMarker, desktop.rotation.c_str(), 1);
    execl("/proc/self/exe", "private-display-test", filterArg.c_str(), reportArg.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  stopServers();
  const int tests = countReportedTests(report);
  std::remove(report.c_str());
  if (child <= 0 || !WIFEXITED(status)) return -1;
  // A filter that matched nothing would pass without testing anything.
  if (WEXITSTATUS(status) == 0 && tests == 0) return -2;
  return WEXITSTATUS(status);
}

bool restoreModes(const Desktop& desktop) {
  const char* display = std::getenv("DISPLAY");
  // Off every mode of the table, onto the server's own (first in the list,
  // at 0 Hz): a mode in use cannot leave the list.
  if (!onPrivateDisplay() || !display || !runOn(display, "xrandr -s 0 -r 0")) return false;
  for (const ModeLine& l : kModeLines) {
    runOn(display, std::string("xrandr --delmode screen ") + l.name);  // listed or not
  }
  return listModes(display, desktop);
}

bool onPrivateDisplay() { return std::getenv(kMarker) != nullptr; }

bool underWindowManager() { return std::getenv(kManagedMarker) != nullptr; }

void expectPassOnTurnedScreens(const std::string& filter) {
  for (const char* rotation : {"normal", "left", "inverted", "right"}) {
    SCOPED_TRACE(rotation);
    EXPECT_EQ(runOnPrivateDisplay(filter, 1024, 768, Desktop::turned(rotation)), 0);
  }
}

std::string desktopRotation() {
  const char* rotation = std::getenv(kRotationMarker);
  return rotation ? rotation : "";
}

std::string rotationName(unsigned rotation) {
  switch (rotation & (RR_Rotate_0 | RR_Rotate_90 | RR_Rotate_180 | RR_Rotate_270)) {
    case RR_Rotate_0: return "normal";
    case RR_Rotate_90: return "left";
    case RR_Rotate_180: return "inverted";
    case RR_Rotate_270: return "right";
    default: return "";
  }
}

pid_t windowManagerProcess() {
  const char* pid = std::getenv(kManagedMarker);
  return pid ? std::atoi(pid) : 0;
}

bool registerPrivateTest(const char* suite, const char* name, const char* file, int line,
                         std::function<testing::Test*()> factory) {
  if (onPrivateDisplay()) {
    testing::RegisterTest(suite, name, nullptr, nullptr, file, line, std::move(factory));
  }
  return true;
}

}  // namespace zvtest
