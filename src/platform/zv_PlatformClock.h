// Platform layer: the millisecond clock of the frame pacing, standing in for
// the Windows multimedia timer (timeGetTime, timeBeginPeriod/timeEndPeriod)
// and Sleep.
//
// Supports (Linux):
//   - a millisecond count from CLOCK_MONOTONIC, kept as an unsigned 32-bit
//     number that wraps after about 49.7 days like timeGetTime; callers
//     compare two readings by their difference, never by their order
//   - sleeps of whole milliseconds (nanosleep, resumed after signals)
//   - the timer-period calls, as counted no-ops: the monotonic clock already
//     has millisecond resolution, so there is nothing to raise
//   - a replaceable clock source, so tests run pacing code on a fake clock
//     whose sleeps advance it instead of waiting
// Does not support:
//   - sleeps shorter than a millisecond, or waking a sleep early
#ifndef ZV_PLATFORMCLOCK_H
#define ZV_PLATFORMCLOCK_H

#include <cstdint>

// Where the clock functions below take their time from.
class zv_ClockSource {
public:
  virtual ~zv_ClockSource() = default;
  virtual std::uint32_t now() = 0;
  virtual void sleep(std::uint32_t ms) = 0;
};

// A clock that only moves when told to: sleep(ms) advances it by ms at once.
class zv_FakeClock : public zv_ClockSource {
public:
  explicit zv_FakeClock(std::uint32_t start = 0) : m_time(start) {}
  std::uint32_t now() override { return m_time; }
  void sleep(std::uint32_t ms) override;

  void setTime(std::uint32_t t) { m_time = t; }
  void advance(std::uint32_t ms) { m_time += ms; }  // wraps modulo 2^32
  int getSleepCount() const { return m_sleepCount; }
  void clearSleepCount() { m_sleepCount = 0; }

private:
  std::uint32_t m_time;
  int m_sleepCount = 0;
};

// Makes source the clock of the functions below and returns the previous
// one; null restores the system clock. The source is not owned.
zv_ClockSource* zv_SetClockSource(zv_ClockSource* source);

// Milliseconds since an arbitrary start, modulo 2^32.
std::uint32_t zv_TimeGetTime();
// Blocks the calling thread for ms milliseconds.
void zv_Sleep(std::uint32_t ms);

// Counted no-ops standing in for timeBeginPeriod/timeEndPeriod; both return
// 0 (TIMERR_NOERROR). A period of 0 is refused with 97 (TIMERR_NOCANDO) and
// not counted, as on Windows.
unsigned zv_TimeBeginPeriod(unsigned periodMs);
unsigned zv_TimeEndPeriod(unsigned periodMs);
// Begin calls minus end calls so far.
int zv_GetTimerPeriodDepth();

#endif
