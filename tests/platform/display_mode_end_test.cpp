// A display mode set through the system display source lasts no longer than
// the program that set it, however that program ends, and comes back by its
// size and rate when the server's list of sizes has changed meanwhile. Each
// case runs a program (this test program again, running only
// ModeChangingProgram) that changes the mode from 800x600 at 60 Hz to
// 1280x1024, may change the list and do more, tells it is ready and then
// ends as the case says; the test sees it end so (its exit status, or the
// signal that ended it), the watcher end, and then the screen's mode. On a
// private desktop with these modes, bare and under a window manager; and on
// turned screens, where the program changes to another size as the screen
// shows it, and the earlier size comes back in its rotation.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "private_display.h"
#include "start_program.h"
#include "platform/zv_PlatformDisplay.h"

namespace {

// What the program does after its change, before it ends.
enum class Before {
  nothing,
  restores,
  triesToRestore,                  // in vain: the list has lost the size
  restoresThenAnotherSetsTheMode,  // another client sets 1280x1024
  restoresThenChangesAgain,
  forksAChildThatExits,            // through the exit handlers it inherited
  forksAChildThatOutlivesIt,
  runsAProgramThatOutlivesIt,
};

constexpr int kExits = 0;       // returns from main
constexpr int kQuickExit = -1;  // _exit: no exit handlers run

struct Case {
  const char* name;
  Before before;
  int end;            // kExits, kQuickExit or the signal that ends it
  const char* after;  // the screen's mode once the watchers have ended
  // How another client changes the list of sizes after the program's
  // change: xrandr's arguments.
  const char* listChange = nullptr;
};

// The list: 1280x1024 (the server's own size, at 0 and 60 Hz), 640x480,
// 1024x768, 800x600 (at 75 and 60 Hz); an index kept from before names
// 800x600 as 3.
const zvtest::Desktop kBare{
    {"640x480_60", "1024x768_60", "800x600_75", "800x600_60", "1280x1024_60"},
    false,
    "800x600_60"};
const zvtest::Desktop kManaged{kBare.modes, true, kBare.start};

// Index 3 then names nothing, 1152x864, or 800x600 at 75 Hz alone.
constexpr char kSizeBeforeRemoved[] = "--delmode screen 640x480_60";
constexpr char kAnotherInItsPlace[] =
    "--delmode screen 640x480_60 --addmode screen 1152x864_60";
constexpr char kRateRemoved[] = "--delmode screen 800x600_60";
constexpr char kSizeRemoved[] =
    "--delmode screen 800x600_60 --delmode screen 800x600_75 --addmode screen 1152x864_60";

const Case kCases[] = {
    {"exit", Before::nothing, kExits, "800x600@60"},
    {"_exit", Before::nothing, kQuickExit, "800x600@60"},
    {"SIGINT", Before::nothing, SIGINT, "800x600@60"},
    {"SIGTERM", Before::nothing, SIGTERM, "800x600@60"},
    {"SIGHUP", Before::nothing, SIGHUP, "800x600@60"},
    {"SIGQUIT", Before::nothing, SIGQUIT, "800x600@60"},
    {"SIGSEGV", Before::nothing, SIGSEGV, "800x600@60"},
    {"SIGABRT", Before::nothing, SIGABRT, "800x600@60"},
    {"SIGKILL", Before::nothing, SIGKILL, "800x600@60"},
    {"restored, then set by another", Before::restoresThenAnotherSetsTheMode, kExits,
     "1280x1024@60"},
    {"restored, then changed again", Before::restoresThenChangesAgain, SIGKILL, "800x600@60"},
    {"a forked child exits", Before::forksAChildThatExits, SIGKILL, "800x600@60"},
    {"a forked child lives on", Before::forksAChildThatOutlivesIt, SIGKILL, "800x600@60"},
    {"a program run lives on", Before::runsAProgramThatOutlivesIt, SIGKILL, "800x600@60"},
    {"a size before it removed", Before::nothing, SIGKILL, "800x600@60", kSizeBeforeRemoved},
    {"a size before it removed, restored", Before::restores, kExits, "800x600@60",
     kSizeBeforeRemoved},
    {"another size in its place", Before::nothing, SIGKILL, "800x600@60", kAnotherInItsPlace},
    {"another size in its place, restored", Before::restores, kExits, "800x600@60",
     kAnotherInItsPlace},
    {"its rate removed", Before::nothing, SIGKILL, "800x600@75", kRateRemoved},
    {"its rate removed, restored", Before::restores, kExits, "800x600@75", kRateRemoved},
    {"its size removed", Before::nothing, SIGKILL, "1280x1024@60", kSizeRemoved},
    {"its size removed, restored", Before::triesToRestore, kExits, "1280x1024@60", kSizeRemoved},
};

constexpr char kCaseVariable[] = "ZV_MODE_PROGRAM_CASE";
constexpr char kSocketVariable[] = "ZV_MODE_PROGRAM_SOCKET";  // to the test
constexpr char kModeVariable[] = "ZV_MODE_PROGRAM_MODE";      // "width height rate"
constexpr int kOutlivingSeconds = 3;

// Sets the size at 60 Hz as another client. (Through RandR 1.1, as the
// display source does: after such a change Xvfb's screen measures 1 mm,
// and xrandr --mode, scaling the millimetres with the size, fails on a
// smaller one.)
bool setSizeByXrandr(const std::string& size) {
  return zvtest::runCommand("xrandr -s " + size + " -r 60") == 0;
}

// The program of one case; registered only in the process started for it.
class ModeChangingProgram : public testing::Test {
protected:
  void TestBody() override {
    const int index = std::atoi(std::getenv(kCaseVariable));
    const char* socketText = std::getenv(kSocketVariable);
    const char* modeText = std::getenv(kModeVariable);
    ASSERT_TRUE(index >= 0 && index < static_cast<int>(std::size(kCases)) && socketText &&
                modeText);
    const int socket = std::atoi(socketText);
    const Case& c = kCases[index];
    zv_DisplaySource* display = zv_GetDisplaySource();
    zv_DisplayMode large{0, 0, 32, 0};
    ASSERT_EQ(std::sscanf(modeText, "%d %d %d", &large.width, &large.height, &large.frequency), 3);
    ASSERT_EQ(display->changeMode(&large), ZV_DISP_CHANGE_SUCCESSFUL);
    if (c.listChange) {
      ASSERT_EQ(zvtest::runCommand(std::string("xrandr ") + c.listChange), 0);
    }
    switch (c.before) {
      case Before::nothing:
        break;
      case Before::restores:
        ASSERT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
        break;
      case Before::triesToRestore:
        ASSERT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_BADMODE);
        break;
      case Before::restoresThenAnotherSetsTheMode:
        ASSERT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
        ASSERT_TRUE(setSizeByXrandr("1280x1024"));
        break;
      case Before::restoresThenChangesAgain:
        ASSERT_EQ(display->changeMode(nullptr), ZV_DISP_CHANGE_SUCCESSFUL);
        ASSERT_EQ(display->changeMode(&large), ZV_DISP_CHANGE_SUCCESSFUL);
        break;
      case Before::forksAChildThatExits: {
        const pid_t child = fork();
        if (child == 0) std::exit(0);
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        break;
      }
      case Before::forksAChildThatOutlivesIt:
        if (fork() == 0) {
          sleep(kOutlivingSeconds);
          _exit(0);
        }
        break;
      case Before::runsAProgramThatOutlivesIt: {
        // Started directly: a shell's background job would ignore SIGINT.
        const std::string seconds = std::to_string(kOutlivingSeconds);
        char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>(seconds.c_str()), nullptr};
        pid_t program = -1;
        ASSERT_EQ(posix_spawnp(&program, "sleep", nullptr, zvtest::defaultSignalAttributes(), argv,
                               environ),
                  0);
        break;
      }
    }
    // Ready; then it ends when the test says so, or by the test's signal.
    char byte = 'r';
    ASSERT_EQ(write(socket, &byte, 1), 1);
    ASSERT_EQ(read(socket, &byte, 1), 1);
    if (c.end == kQuickExit) _exit(0);
  }
};

[[maybe_unused]] const bool glProgramRegistered = [] {
  if (std::getenv(kCaseVariable)) {
    testing::RegisterTest("ModeChangingProgram", "EndsAsTold", nullptr, nullptr, __FILE__,
                          __LINE__, []() -> testing::Test* { return new ModeChangingProgram; });
  }
  return true;
}();

// Starts the program of case index, changing to mode, in a process group
// of its own, as a shell starts a job, with a socket to it. Core dumps are
// off, and so are the sanitizer's handlers of SIGSEGV and SIGABRT, which
// would end it by an exit status.
pid_t startProgram(int index, const zv_DisplayMode& mode, int* socket) {
  const std::string modeText = std::to_string(mode.width) + " " + std::to_string(mode.height) +
                               " " + std::to_string(mode.frequency);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    zvtest::defaultSignals();
    setpgid(0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    fcntl(ends[1], F_SETFD, 0);
    setenv(kCaseVariable, std::to_string(index).c_str(), 1);
    setenv(kSocketVariable, std::to_string(ends[1]).c_str(), 1);
    setenv(kModeVariable, modeText.c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS",
           (std::string(asan ? asan : "") + ":handle_segv=0:handle_abort=0").c_str(), 1);
    execl("/proc/self/exe", "mode-changing-program", "--gtest_filter=ModeChangingProgram.*",
          "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);  // the signal may come before the child's own call
  close(ends[1]);
  *socket = ends[0];
  return pid;
}

// True when a byte comes within 30 s; false when the program ends first.
bool waitReady(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  return poll(&p, 1, 30000) == 1 && read(fd, &byte, 1) == 1;
}

// Its wait status; the program is killed when it has not ended in 30 s.
int waitEnd(pid_t pid) {
  int status = -1;
  for (int i = 0; i < 3000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return status;
}

std::string describe(int status) {
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "exited with " + std::to_string(WEXITSTATUS(status));
}

// The processes this one has become the parent of, with their state letter
// and session, from /proc.
struct Orphan {
  pid_t pid;
  char state;
  pid_t session;
};
std::vector<Orphan> orphans() {
  std::vector<Orphan> found;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = proc ? readdir(proc) : nullptr) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;  // not a process
    // A process that has just ended fails the read (ESRCH), which a stream
    // would throw for.
    char text[4096] = {};
    const int fd = open((std::string("/proc/") + entry->d_name + "/stat").c_str(),
                        O_RDONLY | O_CLOEXEC);
    const ssize_t length = fd >= 0 ? read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0) close(fd);
    if (length <= 0) continue;
    const std::string stat(text, static_cast<size_t>(length));
    const auto name = stat.rfind(')');  // the command name may hold anything
    Orphan o{std::atoi(entry->d_name), 0, 0};
    pid_t parent = 0, group = 0;
    if (name != std::string::npos &&
        std::sscanf(stat.c_str() + name + 1, " %c %d %d %d", &o.state, &parent, &group,
                    &o.session) == 4 &&
        parent == getpid()) {
      found.push_back(o);
    }
  }
  if (proc) closedir(proc);
  return found;
}

// Waits up to two seconds for every watcher to end, and tells what is wrong
// with their ends: empty when each exited with 0. A watcher is the one
// process of a case in a session of its own; this process reaps it, being
// the subreaper of the programs' processes.
std::string watchersEnd() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string wrong;
  for (;;) {
    bool running = false;
    for (const Orphan& o : orphans()) {
      if (o.session == getsid(0)) {
        if (o.state == 'Z') waitpid(o.pid, nullptr, 0);  // a child that outlived the program
        continue;
      }
      int status = 0;
      if (o.state != 'Z') {
        running = true;
      } else if (waitpid(o.pid, &status, 0) == o.pid &&
                 !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        wrong += "a watcher " + describe(status) + "; ";
      }
    }
    if (!running) return wrong;
    if (std::chrono::steady_clock::now() > until) return wrong + "a watcher still runs";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class DisplayModeEndTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // As a script's background job is started (SIGINT and SIGQUIT ignored),
    // and with SIGHUP blocked: the programs started end by them all the same.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &m_interrupt);
    sigaction(SIGQUIT, &ignore, &m_quit);
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangUp, &m_mask);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
    sigaction(SIGINT, &m_interrupt, nullptr);
    sigaction(SIGQUIT, &m_quit, nullptr);
    sigprocmask(SIG_SETMASK, &m_mask, nullptr);
  }

  // The screen's size (as it shows it: the root window's) and rate as the
  // server has them now, not as a connection last heard of them, and its
  // rotation when it is turned.
  std::string screenMode() {
    const Window root = DefaultRootWindow(display);
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
    if (!config) return "no RandR";
    Rotation rotation = 0;
    const SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
    int count = 0;
    XRRConfigSizes(config, &count);
    Window parent = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, root, &parent, &x, &y, &width, &height, &border, &depth);
    const std::string turn = zvtest::rotationName(rotation);
    const std::string mode = current < count ? std::to_string(width) + "x" +
                                                   std::to_string(height) + "@" +
                                                   std::to_string(XRRConfigCurrentRate(config)) +
                                                   (turn == "normal" ? "" : " " + turn)
                                             : "none";
    XRRFreeScreenConfigInfo(config);
    return mode;
  }

  // Runs case index with the program changing to mode; the screen then
  // shows changed, and after the end, after.
  void runCase(int index, const zv_DisplayMode& mode, const std::string& changed,
               const std::string& after) {
    const Case& c = kCases[index];
    int socket = -1;
    const pid_t pid = startProgram(index, mode, &socket);
    ASSERT_GT(pid, 0);
    if (!waitReady(socket)) {
      close(socket);
      ADD_FAILURE() << "the program did not get ready: " << describe(waitEnd(pid));
      watchersEnd();  // not into the next case
      return;
    }
    EXPECT_EQ(screenMode(), c.before == Before::restores ? after : changed);
    // The signals a terminal sends go to the job's whole process group.
    const bool fromTerminal = c.end == SIGINT || c.end == SIGQUIT || c.end == SIGHUP;
    const char end = 'e';
    if (c.end > 0) {
      kill(fromTerminal ? -pid : pid, c.end);
    } else {
      EXPECT_EQ(send(socket, &end, 1, MSG_NOSIGNAL), 1);
    }
    const int status = waitEnd(pid);
    close(socket);
    if (c.end > 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.end) << describe(status);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe(status);
    }
    // No one changes the mode once the watchers have ended: a watcher ends
    // after its change has been made.
    EXPECT_EQ(watchersEnd(), "");
    EXPECT_EQ(screenMode(), after);
  }

  Display* display = nullptr;

private:
  struct sigaction m_interrupt {}, m_quit {};
  sigset_t m_mask{};
};

ZV_PRIVATE_DISPLAY_TEST(DisplayModeEndTest, TheEarlierModeComesBackHoweverTheProgramEnds) {
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(screenMode(), "800x600@60");
    runCase(i, {1280, 1024, 32, 60}, "1280x1024@60", c.after);
    // The desktop as it was, for the next case.
    if (c.listChange) {
      ASSERT_TRUE(zvtest::restoreModes(kBare));  // the list is the same under a window manager
    } else if (screenMode() != "800x600@60") {
      ASSERT_TRUE(setSizeByXrandr("800x600"));
    }
  }
}

TEST(DisplayModeEnd, OnABareDesktop) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("DisplayModeEndTest.*", 1280, 1024, kBare), 0);
}

TEST(DisplayModeEnd, UnderAWindowManager) {
  EXPECT_EQ(zvtest::runOnPrivateDisplay("DisplayModeEndTest.*", 1280, 1024, kManaged), 0);
}

// A screen of 1024 x 768 turned as the desktop says (its sizes at 0 Hz);
// the program changes it to 800 x 600 turned alike. Every case in which no
// other client changes the screen, but the one that changes it three times
// in a row (see zvtest::Desktop::rotation).
class TurnedModeEndTest : public DisplayModeEndTest {};

ZV_PRIVATE_DISPLAY_TEST(TurnedModeEndTest, TheEarlierSizeComesBackInItsRotation) {
  const std::string rotation = zvtest::desktopRotation();
  const bool quarter = rotation == "left" || rotation == "right";
  ASSERT_TRUE(quarter || rotation == "normal" || rotation == "inverted") << rotation;
  const std::string turn = rotation == "normal" ? "" : " " + rotation;
  const std::string earlier = (quarter ? "768x1024@0" : "1024x768@0") + turn;
  const zv_DisplayMode smaller{quarter ? 600 : 800, quarter ? 800 : 600, 32, 0};
  const std::string changed =
      std::to_string(smaller.width) + "x" + std::to_string(smaller.height) + "@0" + turn;
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
    const Case& c = kCases[i];
    if (c.listChange || c.before == Before::restoresThenAnotherSetsTheMode ||
        c.before == Before::restoresThenChangesAgain) {
      continue;
    }
    SCOPED_TRACE(c.name);
    ASSERT_EQ(screenMode(), earlier);
    runCase(i, smaller, changed, earlier);
    if (screenMode() != earlier) {
      ASSERT_EQ(zvtest::runCommand("xrandr -s 1024x768 -o " + rotation), 0);
    }
  }
}

TEST(DisplayModeEnd, OnTurnedScreens) {
  zvtest::expectPassOnTurnedScreens("TurnedModeEndTest.*");
}

}  // namespace
