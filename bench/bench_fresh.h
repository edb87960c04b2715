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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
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

// Settings of the environment a child starts with beyond its parent's,
// "NAME=value" each: a variant of the toolkit's behaviour to measure.
using FreshSettings = std::vector<std::string>;

// Seconds each child waits for before it starts: --zv_fresh_pause (see
// freshPause below), else none.
inline double& freshPauseSeconds() {
  static double seconds = 0;
  return seconds;
}

// In the parent: runs this program again with --zv_fresh=what, the settings
// added to its environment, and reads its figures; ok is false when the
// child failed.
inline FreshFigures runFresh(const std::string& what, const FreshSettings& settings = {}) {
  FreshFigures f;
  if (freshPauseSeconds() > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(freshPauseSeconds()));
  }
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
    for (const std::string& setting : settings) {
      const size_t equals = setting.find('=');
      if (equals == std::string::npos) _exit(126);
      setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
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

// The medians of several fresh runs of one case, and the range of their
// wall times.
struct FreshMedians {
  double wall = 0, user = 0, sys = 0, cpu = 0, faults = 0, peakMB = 0, stepMB = 0, extra = 0;
  double wallLeast = 0, wallMost = 0;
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
  if (!runs.empty()) {
    m.wallLeast = *std::min_element(wall.begin(), wall.end());
    m.wallMost = *std::max_element(wall.begin(), wall.end());
  }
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

// The medians of the ratio of a variant's CPU time to the first variant's
// of the same round, by case name.
inline std::map<std::string, double>& firstVariantRatios() {
  static std::map<std::string, double> ratios;
  return ratios;
}

// For the tables: the range of wall times in ms, and a case's median ratio
// to the first variant and to the peer, inverted or not ("-" where there is
// none).
inline std::string wallRange(const FreshMedians& m) {
  char range[32];
  std::snprintf(range, sizeof range, "%.0f-%.0f", m.wallLeast * 1e3, m.wallMost * 1e3);
  return range;
}
inline std::string ratioText(double ratio) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}
inline std::string toFirstVariant(const std::string& key) {
  const auto found = firstVariantRatios().find(key);
  return found == firstVariantRatios().end() ? "-" : ratioText(found->second);
}
inline std::string toPeer(const std::string& key, bool inverted) {
  const auto found = pairedRatios().find(key);
  if (found == pairedRatios().end() || (inverted && found->second <= 0)) return "-";
  return ratioText(inverted ? 1 / found->second : found->second);
}

// The variants every fresh case measures, each with the settings it adds to
// the environment of our children: the default alone (no setting) unless
// --zv_fresh_variants (freshVariants below) names others.
struct FreshVariant {
  std::string label;  // "default", or the settings joined by '+'
  FreshSettings settings;
};

inline std::vector<FreshVariant>& freshVariantList() {
  static std::vector<FreshVariant> variants{{"default", {}}};
  return variants;
}

// Just the default: for a case that runs a peer's step alone.
inline const std::vector<FreshVariant>& defaultVariant() {
  static const std::vector<FreshVariant> variants{{"default", {}}};
  return variants;
}

// The name a case's figures are kept under for variant v of its variants:
// the case's own while the default alone is measured, else the case's and
// the variant's.
inline std::string freshKey(const std::string& name, const std::vector<FreshVariant>& variants,
                            size_t v) {
  return variants.size() == 1 && variants[0].settings.empty() ? name
                                                              : name + " " + variants[v].label;
}
// A case's label in the tables for variant v of its variants: its own while
// one variant is measured, else with the variant's.
inline std::string freshLabel(const std::string& name, const std::vector<FreshVariant>& variants,
                              size_t v) {
  return variants.size() == 1 ? name : name + " " + variants[v].label;
}
// The peer's figures of a case, from the same rounds.
inline std::string peerKey(const std::string& name) { return name + " peer"; }

// The order of count cases in round r: rows of a balanced Latin square, so
// that over count rounds (twice as many for an odd count) every case comes
// first equally often and directly after every other one equally often. On
// a machine whose memory goes back to the host a while after it is freed, a
// process costs more after a small one than after a large one; a fixed order
// would charge that to one case.
inline std::vector<size_t> roundOrder(size_t count, size_t round) {
  std::vector<size_t> order(count);
  for (size_t j = 0; j < count; ++j) {
    const size_t base = j == 0 ? 0 : j % 2 ? (j + 1) / 2 : count - j / 2;
    order[j] = (base + round) % count;
  }
  if (count % 2 == 1 && (round / count) % 2 == 1) std::reverse(order.begin(), order.end());
  return order;
}

// The body of a fresh benchmark: every iteration is a round that runs each
// variant (freshVariantList unless given) in a child of its own and, with a
// peer, the peer's step in one more, in the order of roundOrder, so that all
// meet the same load on a shared machine. The iteration's time is the first
// variant's wall time of the step (the case uses manual time); the counters
// are its medians over the iterations. Each variant's figures are recorded
// under freshKey, the peer's under peerKey, each variant's median of the
// pairs' CPU ratios to the peer of the same round (x_peer) in pairedRatios,
// and, with several variants, each one's median of its CPU ratios to the
// first variant of the same round in firstVariantRatios.
inline void freshIterations(benchmark::State& state, const std::string& name,
                            const std::string& what, const std::string& peer = "",
                            const std::vector<FreshVariant>& variants = freshVariantList()) {
  const size_t count = variants.size() + (peer.empty() ? 0 : 1);
  std::vector<std::vector<FreshFigures>> runs(variants.size());
  std::vector<std::vector<double>> ratios(variants.size());
  std::vector<std::vector<double>> toFirst(variants.size());
  std::vector<FreshFigures> peerRuns;
  size_t round = 0;
  for (auto _ : state) {
    std::vector<FreshFigures> ours(variants.size());
    FreshFigures theirs;
    bool ok = true;
    for (const size_t c : roundOrder(count, round)) {
      if (c < variants.size()) {
        ours[c] = runFresh(what, variants[c].settings);
        ok = ok && ours[c].ok;
      } else {
        theirs = runFresh(peer);
        ok = ok && theirs.ok;
      }
    }
    ++round;
    if (!ok) {
      state.SkipWithError("the fresh process failed");
      break;
    }
    state.SetIterationTime(ours[0].wall);
    for (size_t v = 0; v < variants.size(); ++v) {
      runs[v].push_back(ours[v]);
      if (!peer.empty() && theirs.user + theirs.sys > 0) {
        ratios[v].push_back((ours[v].user + ours[v].sys) / (theirs.user + theirs.sys));
      }
      if (ours[0].user + ours[0].sys > 0) {
        toFirst[v].push_back((ours[v].user + ours[v].sys) / (ours[0].user + ours[0].sys));
      }
    }
    if (!peer.empty()) peerRuns.push_back(theirs);
  }
  if (runs[0].empty()) return;
  for (size_t v = 0; v < variants.size(); ++v) {
    const std::string key = freshKey(name, variants, v);
    freshResults()[key] = mediansOf(runs[v]);
    if (!ratios[v].empty()) pairedRatios()[key] = median(ratios[v]);
    if (variants.size() > 1 && !toFirst[v].empty()) firstVariantRatios()[key] = median(toFirst[v]);
  }
  if (!peerRuns.empty()) freshResults()[peerKey(name)] = mediansOf(peerRuns);
  const FreshMedians& m = freshResults()[freshKey(name, variants, 0)];
  if (!ratios[0].empty()) state.counters["x_peer"] = median(ratios[0]);
  state.counters["user_s"] = m.user;
  state.counters["sys_s"] = m.sys;
  state.counters["cpu_s"] = m.cpu;
  state.counters["faults"] = m.faults;
  state.counters["peak_MB"] = m.peakMB;
  state.counters["step_MB"] = m.stepMB;
}

// Takes every argument flag<value> out of the arguments, handing take each
// value in turn.
inline void takeFlag(int& argc, char** argv, const char* flag,
                     const std::function<void(const char*)>& take) {
  const size_t n = std::strlen(flag);
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, n) == 0) {
      take(argv[i] + n);
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
}

// How many fresh runs each fresh case makes: --zv_fresh_runs=N (taken out of
// the arguments), else the default.
inline int freshRuns(int& argc, char** argv, int fallback) {
  int runs = fallback;
  takeFlag(argc, argv, "--zv_fresh_runs=",
           [&](const char* value) { runs = std::max(1, std::atoi(value)); });
  return runs;
}

// A pause before every child: --zv_fresh_pause=S seconds (taken out of the
// arguments). Where the system hands memory freed for a while back to the
// host (free page reporting on a virtual machine), a child started at once
// takes much of its memory from what the one before it freed and the host
// still holds; after a pause of a few seconds it takes memory the host must
// supply again, as the first large piece of work of a program started on a
// machine that was idle.
inline void freshPause(int& argc, char** argv) {
  takeFlag(argc, argv, "--zv_fresh_pause=",
           [](const char* value) { freshPauseSeconds() = std::max(0.0, std::atof(value)); });
}

// The variants to measure: --zv_fresh_variants=V,V,... (taken out of the
// arguments), each "default" or settings joined by '+', such as
// "ZV_HUGE_PAGES=0"; without it, the default alone.
inline void freshVariants(int& argc, char** argv) {
  takeFlag(argc, argv, "--zv_fresh_variants=", [](const char* value) {
    std::vector<FreshVariant>& variants = freshVariantList();
    variants.clear();
    const std::string list = value;
    for (size_t from = 0; from <= list.size();) {
      const size_t to = std::min(list.find(',', from), list.size());
      FreshVariant variant{list.substr(from, to - from), {}};
      for (size_t at = 0; variant.label != "default" && at < variant.label.size();) {
        const size_t end = std::min(variant.label.find('+', at), variant.label.size());
        variant.settings.push_back(variant.label.substr(at, end - at));
        at = end + 1;
      }
      if (!variant.label.empty()) variants.push_back(variant);
      from = to + 1;
    }
    if (variants.empty()) variants.push_back({"default", {}});
  });
}

}  // namespace zvbench

#endif
