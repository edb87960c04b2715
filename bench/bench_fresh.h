// One measured step in a process of its own: the benchmark program runs
// itself again with --zv_fresh=<what>, the new process prepares its input
// untimed, then measures the step alone (wall, CPU user and system time, page
// faults from getrusage) and prints one line of figures, which the parent
// reads. The step so pays what a program pays for its first large piece of
// work: every page it takes is new to the process and costs a first-touch
// fault. Peak RSS is the high-water mark of the resident set over the step,
// set back to what the process holds just before it (a child inherits its
// parent's mark); start RSS is what the process held then (the input).
#ifndef ZV_BENCH_FRESH_H
#define ZV_BENCH_FRESH_H

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_medians.h"

namespace zvbench {

struct FreshFigures {
  bool ok = false;
  double wall = 0;  // seconds
  double user = 0;  // CPU seconds in user mode
  double sys = 0;   // CPU seconds in the kernel
  long faults = 0;  // minor and major page faults
  long peakKB = 0;
  long startKB = 0;
  double extra = 0;  // what the step reports besides (a count, say)
};

inline const char* freshFlag() { return "--zv_fresh="; }

// The value of --zv_fresh=..., or null when this is not a child.
inline const char* freshArgument(int argc, char** argv) {
  const size_t n = std::strlen(freshFlag());
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], freshFlag(), n) == 0) return argv[i] + n;
  }
  return nullptr;
}

namespace detail {
inline double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; }
inline double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
inline long residentKB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
// Starts the high-water mark of the resident set afresh at what the process
// holds now. A child started by fork and exec inherits the parent's mark
// (getrusage's ru_maxrss keeps it through exec), so without this the peak
// would be the parent's whenever the parent is larger.
inline bool resetPeakResident() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}
// The high-water mark of the resident set since the last reset, or -1.
inline long peakResidentKB() {
  long kb = -1;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(f);
  }
  return kb;
}
}  // namespace detail

// In the child: measures step() (which returns false on failure and may set
// extra), prints the figures and ends the process without running the
// destructors, which are no part of the step.
template <typename Step>
[[noreturn]] void runFreshChild(Step step) {
  FreshFigures f;
  const bool peakReset = detail::resetPeakResident();
  f.startKB = detail::residentKB();
  rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  const double start = detail::now();
  f.ok = step(f.extra);
  f.wall = detail::now() - start;
  getrusage(RUSAGE_SELF, &after);
  f.user = detail::seconds(after.ru_utime) - detail::seconds(before.ru_utime);
  f.sys = detail::seconds(after.ru_stime) - detail::seconds(before.ru_stime);
  f.faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
  const long peak = peakReset ? detail::peakResidentKB() : -1;
  f.peakKB = peak >= 0 ? peak : after.ru_maxrss;
  std::printf("zv_fresh %d %.6f %.6f %.6f %ld %ld %ld %.6f\n", f.ok ? 1 : 0, f.wall, f.user, f.sys,
              f.faults, f.peakKB, f.startKB, f.extra);
  std::fflush(stdout);
  _exit(f.ok ? 0 : 1);
}

// In the parent: runs this program again with --zv_fresh=what and reads its
// figures; ok is false when the child failed.
inline FreshFigures runFresh(const std::string& what) {
  FreshFigures f;
  const std::string flag = freshFlag() + what;
  int fds[2];
  if (pipe(fds) != 0) return f;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return f;
  }
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl("/proc/self/exe", "zv_bench_fresh", flag.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  int ok = 0;
  const size_t at = out.rfind("zv_fresh ");
  if (at != std::string::npos &&
      std::sscanf(out.c_str() + at, "zv_fresh %d %lf %lf %lf %ld %ld %ld %lf", &ok, &f.wall, &f.user, &f.sys,
                  &f.faults, &f.peakKB, &f.startKB, &f.extra) == 8) {
    f.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return f;
}

// The medians of several fresh runs of one case.
struct FreshMedians {
  double wall = 0, user = 0, sys = 0, cpu = 0, faults = 0, peakMB = 0, stepMB = 0, extra = 0;
  int runs = 0;
};

inline FreshMedians mediansOf(const std::vector<FreshFigures>& runs) {
  std::vector<double> wall, user, sys, cpu, faults, peak, step, extra;
  for (const FreshFigures& f : runs) {
    wall.push_back(f.wall);
    user.push_back(f.user);
    sys.push_back(f.sys);
    cpu.push_back(f.user + f.sys);
    faults.push_back(static_cast<double>(f.faults));
    peak.push_back(f.peakKB / 1024.0);
    step.push_back((f.peakKB - f.startKB) / 1024.0);
    extra.push_back(f.extra);
  }
  FreshMedians m;
  m.wall = median(wall);
  m.user = median(user);
  m.sys = median(sys);
  m.cpu = median(cpu);
  m.faults = median(faults);
  m.peakMB = median(peak);
  m.stepMB = median(step);
  m.extra = median(extra);
  m.runs = static_cast<int>(runs.size());
  return m;
}

// The medians of the fresh cases run so far, by case name.
inline std::map<std::string, FreshMedians>& freshResults() {
  static std::map<std::string, FreshMedians> results;
  return results;
}

// The medians of the ratio of CPU times of paired runs, by case name.
inline std::map<std::string, double>& pairedRatios() {
  static std::map<std::string, double> ratios;
  return ratios;
}

// The body of a fresh benchmark: one child per iteration, the iteration's
// time the child's wall time of the step (the case uses manual time); the
// counters are the medians over the iterations, recorded under name. With a
// peer, every iteration also runs the peer's step in a child, before or
// after (in turn), so that both meet the same load on a shared machine;
// x_peer is then the median of the pairs' CPU ratios.
inline void freshIterations(benchmark::State& state, const std::string& name,
                            const std::string& what, const std::string& peer = "") {
  std::vector<FreshFigures> runs;
  std::vector<double> ratios;
  bool peerFirst = false;
  for (auto _ : state) {
    FreshFigures theirs;
    if (!peer.empty() && peerFirst) theirs = runFresh(peer);
    const FreshFigures f = runFresh(what);
    if (!peer.empty() && !peerFirst) theirs = runFresh(peer);
    peerFirst = !peerFirst;
    if (!f.ok || (!peer.empty() && !theirs.ok)) {
      state.SkipWithError("the fresh process failed");
      break;
    }
    state.SetIterationTime(f.wall);
    runs.push_back(f);
    if (!peer.empty() && theirs.user + theirs.sys > 0) {
      ratios.push_back((f.user + f.sys) / (theirs.user + theirs.sys));
    }
  }
  if (runs.empty()) return;
  const FreshMedians m = mediansOf(runs);
  freshResults()[name] = m;
  if (!ratios.empty()) {
    pairedRatios()[name] = median(ratios);
    state.counters["x_peer"] = median(ratios);
  }
  state.counters["user_s"] = m.user;
  state.counters["sys_s"] = m.sys;
  state.counters["cpu_s"] = m.cpu;
  state.counters["faults"] = m.faults;
  state.counters["peak_MB"] = m.peakMB;
  state.counters["step_MB"] = m.stepMB;
}

// How many fresh runs each fresh case makes: --zv_fresh_runs=N (taken out of
// the arguments), else the default.
inline int freshRuns(int& argc, char** argv, int fallback) {
  const char* flag = "--zv_fresh_runs=";
  const size_t n = std::strlen(flag);
  int runs = fallback;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, n) == 0) {
      runs = std::max(1, std::atoi(argv[i] + n));
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
  return runs;
}

}  // namespace zvbench

#endif
