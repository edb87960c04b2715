#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/zv_PlatformClock.h"
#include "app/zvut_FrameControl.h"

namespace {

class FrameControlTest : public testing::Test {
protected:
  void SetUp() override { m_previous = zv_SetClockSource(&clock); }
  void TearDown() override { zv_SetClockSource(m_previous); }

  // One step at the clock's current time; returns the clock afterwards.
  std::uint32_t step() {
    fc.controlFrameRate();
    return clock.now();
  }

  zv_FakeClock clock;
  zvut_FrameControl fc;

private:
  zv_ClockSource* m_previous = nullptr;
};

TEST_F(FrameControlTest, StartsWithTheDefaults) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &fc.msPerFrame, sizeof bits);
  EXPECT_EQ(bits, 0x41855555u);
  EXPECT_TRUE(fc.skipMode);
  EXPECT_TRUE(fc.firstCall);
  EXPECT_FALSE(fc.drawFlag);
  EXPECT_EQ(fc.frameCount, 0u);
  EXPECT_EQ(fc.baseTime, 0u);
}

TEST_F(FrameControlTest, FirstCallOnlyStartsTheClock) {
  clock.setTime(5000);
  EXPECT_EQ(step(), 5000u);
  EXPECT_TRUE(fc.drawFlag);
  EXPECT_FALSE(fc.firstCall);
  EXPECT_EQ(fc.baseTime, 5000u);
  EXPECT_EQ(fc.frameCount, 1u);
  EXPECT_EQ(clock.getSleepCount(), 0);
}

// Frame k of a second falls due trunc(16.666666 * k) ms after the base and is
// released one millisecond later. In the first second the first call is
// frame 1 at the base itself; after a measuring second ends, frame 1 is the
// next call.
TEST_F(FrameControlTest, ReleasesFramesOnTheSecondsSchedule) {
  step();
  const std::uint32_t firstSecond[] = {33, 49, 66, 83, 99, 116};
  for (std::uint32_t due : firstSecond) {
    EXPECT_EQ(step(), due + 1);
    EXPECT_TRUE(fc.drawFlag);
  }
  while (fc.lastFrameCount == 0) step();
  const std::uint32_t base = fc.baseTime;
  EXPECT_EQ(base, 1000u);
  const std::uint32_t nextSecond[] = {16, 33, 49, 66, 83, 99};
  for (std::uint32_t due : nextSecond) {
    EXPECT_EQ(step() - base, due + 1);
    EXPECT_TRUE(fc.drawFlag);
  }
}

TEST_F(FrameControlTest, AnIdleSecondCountsSixtyFramesAndNoSkips) {
  step();
  int calls = 1;
  while (fc.lastFrameCount == 0 && calls < 100) {
    step();
    ++calls;
  }
  EXPECT_EQ(calls, 60);
  EXPECT_EQ(fc.lastFrameCount, 60u);
  EXPECT_EQ(fc.lastSkipCount, 0u);
  EXPECT_EQ(fc.frameCount, 0u);
  EXPECT_EQ(fc.skipCount, 0u);
  EXPECT_EQ(fc.baseTime, 1000u);
}

// A step arriving at `at` ms after the base, as the second call: frame 2 is
// due at 33 ms, its successor at 49 (16.666666 * 3 = 49.999998).
TEST_F(FrameControlTest, LateStepsAreSkippedWithoutSleeping) {
  struct Case {
    std::uint32_t at;
    bool skipMode;
    bool draw;
    std::uint32_t releasedAt;
  };
  const Case cases[] = {
      {20, true, true, 34},   // early: waits for its time (33)
      {49, true, true, 49},   // behind its own time but not a whole frame
      {50, true, false, 50},  // more than one frame behind: skipped
      {51, true, false, 51},
      {900, true, false, 900},
      {51, false, true, 51},  // skip mode off: late steps draw at once
      {20, false, true, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << " skip mode " << c.skipMode);
    zvut_FrameControl f;
    f.skipMode = c.skipMode;
    clock.setTime(0);
    f.controlFrameRate();
    clock.setTime(c.at);
    clock.clearSleepCount();
    f.controlFrameRate();
    EXPECT_EQ(f.drawFlag, c.draw);
    EXPECT_EQ(clock.now(), c.releasedAt);
    EXPECT_EQ(f.skipCount, c.draw ? 0u : 1u);
    if (c.releasedAt == c.at) {
      EXPECT_EQ(clock.getSleepCount(), 0);
    }
  }
}

TEST_F(FrameControlTest, TheNextStepOnTimeDrawsAgainAfterASkip) {
  step();
  clock.setTime(51);
  step();
  ASSERT_FALSE(fc.drawFlag);
  EXPECT_EQ(step(), 51u);  // frame 3 was due at 49
  EXPECT_TRUE(fc.drawFlag);
  EXPECT_EQ(step(), 67u);  // frame 4 waits for 66
  EXPECT_TRUE(fc.drawFlag);
  EXPECT_EQ(fc.skipCount, 1u);
}

TEST_F(FrameControlTest, TheScheduleRunsOnAcrossTheClockWrap) {
  const std::uint32_t base = 0xFFFFFF00u;
  clock.setTime(base);
  step();
  std::vector<std::uint32_t> released;
  while (fc.lastFrameCount == 0 && released.size() < 100) released.push_back(step() - base);
  ASSERT_EQ(released.size(), 59u);
  for (std::size_t i = 0; i < released.size(); ++i) {
    const std::uint32_t frame = static_cast<std::uint32_t>(i) + 2;
    EXPECT_EQ(released[i], static_cast<std::uint32_t>(16.666666030883789 * frame) + 1)
        << "frame " << frame;
  }
  EXPECT_EQ(fc.lastFrameCount, 60u);
  EXPECT_EQ(fc.lastSkipCount, 0u);
  EXPECT_EQ(fc.baseTime, base + 1000u);  // 744 after the wrap
}

TEST_F(FrameControlTest, AFrameDueJustAfterTheWrapIsNotReleasedEarly) {
  const std::uint32_t base = 0xFFFFFFF0u;
  clock.setTime(base);
  step();
  clock.setTime(base + 10);  // 0xFFFFFFFA, before the wrap; frame 2 is due at 17 after it
  EXPECT_EQ(step(), 18u);
  EXPECT_TRUE(fc.drawFlag);
  clock.setTime(base + 67);  // frame 3's successor fell due at base + 66
  step();
  EXPECT_FALSE(fc.drawFlag);
}

// Intervals no caller should set still give a schedule at or before the
// base: nothing waits, nothing converts out of range.
TEST_F(FrameControlTest, OddIntervalsNeverWait) {
  const float intervals[] = {-5.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::infinity()};
  for (float ms : intervals) {
    SCOPED_TRACE(ms);
    zvut_FrameControl f;
    f.msPerFrame = ms;
    clock.setTime(100);
    f.controlFrameRate();
    clock.setTime(200);
    clock.clearSleepCount();
    f.controlFrameRate();
    EXPECT_EQ(clock.getSleepCount(), 0);
  }
}

TEST(FrameControlTimer, EndTimerPeriodBalancesABegin) {
  const int depth = zv_GetTimerPeriodDepth();
  EXPECT_EQ(zv_TimeBeginPeriod(1), 0u);
  EXPECT_EQ(zv_GetTimerPeriodDepth(), depth + 1);
  zvut_EndTimerPeriod();
  EXPECT_EQ(zv_GetTimerPeriodDepth(), depth);
  EXPECT_EQ(zv_TimeBeginPeriod(0), 97u);
  EXPECT_EQ(zv_GetTimerPeriodDepth(), depth);
}

}  // namespace
