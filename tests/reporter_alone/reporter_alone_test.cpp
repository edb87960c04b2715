// The reporter in a program that has only the reporter, not the window
// layer: as in a program linked by hand without the library's link options,
// no window sink is registered. The alert and error-window modes must then
// write to standard error (the queued ones once flushed) rather than drop
// every report.
#include <gtest/gtest.h>

#include <string>

#include "base/zv_ErrorQueue.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST(ReporterAlone, AlertAndWindowModesWriteToStderr) {
  ASSERT_EQ(zv_GetErrorWindowSink(), nullptr) << "the window layer was linked after all";
  const int before = zv_GetErrorMode();
  const std::string written = "zv_Image::loadPNG -- ErrorCode 2\nFormat Error.\nplain\n";
  struct Case {
    int mode;
    bool queued;
  };
  const Case cases[] = {{ZV_ERR_ALERT, false},
                        {ZV_ERR_ALERT_QUEUE, true},
                        {ZV_ERR_BROWSER, false},
                        {ZV_ERR_BROWSER_QUEUE, true}};
  for (const Case& c : cases) {
    zv_SetErrorMode(c.mode);
    // Captured whole before comparing, so that a failure prints outside.
    CaptureStdout();
    CaptureStderr();
    zv_ReportError("zv_Image", "loadPNG", 2, "Format Error.");
    zv_ReportMessage("plain");
    const std::string atOnce = GetCapturedStderr();
    CaptureStderr();
    while (zv_FlushOneError()) {
    }
    const std::string flushed = GetCapturedStderr();
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(atOnce, c.queued ? "" : written) << "mode " << c.mode;
    EXPECT_EQ(flushed, c.queued ? written : "") << "mode " << c.mode;
    EXPECT_EQ(out, "") << "mode " << c.mode;
  }
  zv_SetErrorMode(before);
}
