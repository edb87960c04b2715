/*
 * Routes the time and sleep functions through glClock, which points at the built-in system clock
 * until zv_SetClockSource replaces it. The timer-period calls touch only a counter.
 */
#include "platform/zv_PlatformClock.h"

#include <cerrno>
#include <ctime>

namespace {

class SystemClock : public zv_ClockSource {
public:
  std::uint32_t now() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Unsigned arithmetic keeps the low 32 bits: the count wraps as
    // timeGetTime does.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
  }
  void sleep(std::uint32_t ms) override {
    // 2500 ms becomes 2 s and 500000000 ns. nanosleep writes the unslept rest back into left, so a
    // retry after a signal waits only for that.
    timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

SystemClock glSystemClock;
zv_ClockSource* glClock = &glSystemClock;
int glPeriodDepth = 0;

constexpr unsigned kTimerNoError = 0;
constexpr unsigned kTimerNoCanDo = 97;

}  // namespace

void zv_FakeClock::sleep(std::uint32_t ms) {
  m_time += ms;
  ++m_sleepCount;
}

zv_ClockSource* zv_SetClockSource(zv_ClockSource* source) {
  zv_ClockSource* old = glClock;
  glClock = source ? source : &glSystemClock;
  // The system clock is reported as null, so passing the returned value back later reinstates
  // whichever clock was active.
  return old == &glSystemClock ? nullptr : old;
}

std::uint32_t zv_TimeGetTime() { return glClock->now(); }

void zv_Sleep(std::uint32_t ms) { glClock->sleep(ms); }

unsigned zv_TimeBeginPeriod(unsigned periodMs) {
  if (periodMs == 0) return kTimerNoCanDo;
  ++glPeriodDepth;
  return kTimerNoError;
}

unsigned zv_TimeEndPeriod(unsigned periodMs) {
  if (periodMs == 0) return kTimerNoCanDo;
  // Not clamped, so more ends than begins make the depth negative.
  --glPeriodDepth;
  return kTimerNoError;
}

int zv_GetTimerPeriodDepth() { return glPeriodDepth; }
