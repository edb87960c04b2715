// Runs a step in a child process whose address space may grow by only a few
// megabytes past its size when the limit is set (RLIMIT_AS), as a batch
// system's `ulimit -v` leaves a program. The child's error reporter writes
// at once into a pipe that the parent reads, and the step's own verdict (an
// empty string when all held) comes back through another; the child ends
// with _exit, so nothing of the test program runs twice.
//
// The heap keeps the room that earlier work freed inside it, and a large
// block fits there without new address space. So before the limit is set
// the free stretches of 128 KiB and more are taken (and kept, untouched,
// until the child ends), and blocks from 128 KiB up come straight from the
// kernel (a fixed mmap threshold): a large array then always needs new
// address space. Smaller blocks may still come from the heap's room, so a
// step's input must need arrays of several times the headroom.
//
// The child's stack is grown before the limit is set: a stack that had to
// grow while the heap holds every byte the limit allows would end the
// child with a signal instead of the allocation failing.
//
// Not for sanitizer builds: their runtime reserves address space of its own.
#ifndef ZV_TESTS_MEMORY_LIMIT_H
#define ZV_TESTS_MEMORY_LIMIT_H

// Defined in a sanitizer build, whose tests under a limit are left out.
#if defined(__SANITIZE_ADDRESS__)
#define ZV_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/zv_ErrorQueue.h"
#include "start_program.h"

namespace zvtest {

// The limit of one child: begin() lets the address space grow by the
// headroom from its present size, end() lifts the limit again.
class AddressLimit {
public:
  explicit AddressLimit(size_t headroom) : m_headroom(headroom) {}

  bool begin() {
    if (getrlimit(RLIMIT_AS, &m_old) != 0) return false;
    takeFreeRoom();
    const size_t size = addressSpace();
    if (size == 0) return false;
    rlimit limit = m_old;
    limit.rlim_cur = size + m_headroom;
    if (m_old.rlim_max != RLIM_INFINITY && limit.rlim_cur > m_old.rlim_max) return false;
    m_set = setrlimit(RLIMIT_AS, &limit) == 0;
    return m_set;
  }
  void end() {
    if (m_set) setrlimit(RLIMIT_AS, &m_old);
    m_set = false;
  }

  // The process's address space now (VmSize), in bytes; 0 when unknown.
  // Read without the heap, which it measures.
  static size_t addressSpace() {
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return 0;
    char text[64];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    size_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
      pages = pages * 10 + static_cast<size_t>(text[i] - '0');
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  }

private:
  // Takes every free stretch of the heap of at least 128 KiB: a block that
  // came without new address space is kept, one that needed some is given
  // back (a block this large is mapped, and unmapped again when freed).
  static void takeFreeRoom() {
    size_t& count = keptCount();
    for (size_t size = size_t{1} << 30; size >= (size_t{128} << 10) && count < kKept;) {
      const size_t before = addressSpace();
      void* block = std::malloc(size);
      if (block && addressSpace() == before) {
        kept()[count++] = block;
        continue;
      }
      std::free(block);
      size /= 2;
    }
  }

  // Held where the compiler must keep them, so that no block is elided.
  static constexpr size_t kKept = 4096;
  static void* volatile* kept() {
    static void* volatile blocks[kKept];
    return blocks;
  }
  static size_t& keptCount() {
    static size_t count = 0;
    return count;
  }

  size_t m_headroom;
  rlimit m_old{};
  bool m_set = false;
};

struct LimitedRun {
  bool exited = false;   // the child ended through _exit (no signal)
  int exitCode = -1;
  std::string reports;   // what the reporter wrote in the child
  std::string verdict;   // the step's own: empty when all held
};

namespace memory_limit_detail {

inline std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Touches a stretch of stack, so that its pages are mapped from now on.
inline void growStack() {
  volatile char stretch[512 * 1024];
  for (size_t i = 0; i < sizeof stretch; i += 4096) stretch[i] = 0;
}

inline void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace memory_limit_detail

// A test under a limit runs in a fresh copy of its program: what earlier
// tests leave in this one (the heaps of other threads' arenas, which grow
// inside space they reserved long ago, and the room they freed) would let
// a large block come without new address space, whatever their order.
// True in that copy, where the test's body runs; elsewhere it runs the copy
// on this test alone, expects it to pass and gives false.
inline bool runsInFreshProgram() {
  static const char kMark[] = "ZV_TEST_FRESH_PROGRAM=1";
  const char* mark = std::getenv("ZV_TEST_FRESH_PROGRAM");
  if (mark && mark[0] == '1') return true;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter =
      std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  // Everything the child needs is made before the fork: after it, only exec.
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  environment.push_back(const_cast<char*>(kMark));
  environment.push_back(nullptr);
  char* const arguments[] = {const_cast<char*>("fresh"), const_cast<char*>(filter.c_str()),
                             nullptr};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    defaultSignals();
    execve("/proc/self/exe", arguments, environment.data());
    _exit(127);
  }
  int status = 0;
  EXPECT_GT(child, 0);
  EXPECT_EQ(child > 0 ? waitpid(child, &status, 0) : -1, child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the test failed in a program of its own (its output is above)";
  return false;
}

// Forks; the child runs step(limit) with the reporter writing into the
// report pipe and exits with 0 when the step's verdict is empty, 1 when it
// is not (an exception out of the step is a verdict too). The step sets the
// limit itself (begin, then end before it checks anything), so that what it
// prepares first is not counted.
inline LimitedRun runLimited(size_t headroom,
                             const std::function<std::string(AddressLimit&)>& step) {
  LimitedRun run;
  int reports[2], verdict[2];
  if (pipe(reports) != 0) return run;
  if (pipe(verdict) != 0) {
    close(reports[0]);
    close(reports[1]);
    return run;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    close(reports[0]);
    close(verdict[0]);
    dup2(reports[1], 2);
    close(reports[1]);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    memory_limit_detail::growStack();
    zv_SetErrorMode(ZV_ERR_STDERR);
    AddressLimit limit(headroom);
    // Nothing may leave the child but through _exit: an exception that
    // reached the test framework would run the rest of the program here.
    std::string said;
    try {
      said = step(limit);
    } catch (const std::bad_alloc&) {
      limit.end();
      said = "std::bad_alloc left the step";
    } catch (...) {
      limit.end();
      said = "an exception left the step";
    }
    limit.end();
    zv_SetErrorMode(ZV_ERR_NONE);
    memory_limit_detail::writeAll(verdict[1], said);
    _exit(said.empty() ? 0 : 1);
  }
  close(reports[1]);
  close(verdict[1]);
  if (child < 0) {
    close(reports[0]);
    close(verdict[0]);
    return run;
  }
  // Each pipe holds far less than its buffer, so reading one after the
  // other never leaves the child waiting.
  run.reports = memory_limit_detail::drain(reports[0]);
  run.verdict = memory_limit_detail::drain(verdict[0]);
  close(reports[0]);
  close(verdict[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exited = true;
    run.exitCode = WEXITSTATUS(status);
  }
  return run;
}

}  // namespace zvtest

#endif
