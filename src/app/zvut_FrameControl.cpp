#include "app/zvut_FrameControl.h"

#include <cmath>

#include "platform/zv_PlatformClock.h"

namespace {

// base + msPerFrame * count, the product formed in extended precision and
// truncated towards zero, the sum taken modulo 2^32. Any product (a huge
// count, a negative or non-finite interval set by a caller) converts without
// overflow.
std::uint32_t FrameTime(std::uint32_t base, float msPerFrame, std::uint32_t count) {
  long double offset = std::trunc(static_cast<long double>(msPerFrame) * count);
  if (!std::isfinite(offset)) offset = 0;
  offset = std::fmod(offset, 4294967296.0L);
  if (offset < 0) offset += 4294967296.0L;
  return base + static_cast<std::uint32_t>(offset);
}

// a later than b, across the wrap.
bool IsLater(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) > 0;
}

}  // namespace

void zvut_FrameControl::controlFrameRate() {
  ++frameCount;
  if (firstCall) {
    baseTime = zv_TimeGetTime();
    drawFlag = true;
    firstCall = false;
    return;
  }

  bool late = false;
  if (skipMode) {
    std::uint32_t now = zv_TimeGetTime();
    if (IsLater(now, FrameTime(baseTime, msPerFrame, frameCount + 1))) {
      ++skipCount;
      drawFlag = false;
      late = true;
    }
  }
  if (!late) {
    std::uint32_t due = FrameTime(baseTime, msPerFrame, frameCount);
    while (!IsLater(zv_TimeGetTime(), due)) zv_Sleep(1);
    drawFlag = true;
  }

  if (zv_TimeGetTime() - baseTime >= 1000u) {
    baseTime = zv_TimeGetTime();
    lastFrameCount = frameCount;
    lastSkipCount = skipCount;
    frameCount = 0;
    skipCount = 0;
  }
}

void zvut_EndTimerPeriod() { zv_TimeEndPeriod(1); }
