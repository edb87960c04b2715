#include <zv/zv.h>

int main() {
  zv_SetErrorMode(ZV_ERR_STDOUT);
  zv_ReportError("zv_Consumer", "main", 0, "installed package works");
  // The framework library links too: one paced step on a clock we drive.
  zv_FakeClock clock(1000);
  zv_SetClockSource(&clock);
  zvut_FrameControl frames;
  frames.controlFrameRate();
  frames.controlFrameRate();
  zv_SetClockSource(nullptr);
  bool paced = frames.drawFlag && clock.now() == 1034;
  // The package's link options bring the error window in as the reporter's
  // window sink, though nothing here names it.
  bool windowSink = zv_GetErrorWindowSink() != nullptr;
  return zv_GetErrorMode() == ZV_ERR_STDOUT && paced && windowSink ? 0 : 1;
}
