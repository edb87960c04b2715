// Captures what the error reporter writes while a test runs: the reporter is
// drained of earlier records, set to write at once to standard error, and
// stderr is captured until text() is called (or the capture ends), when the
// reporter gets back the mode it had.
#ifndef ZV_TESTS_REPORT_CAPTURE_H
#define ZV_TESTS_REPORT_CAPTURE_H

#include <gtest/gtest.h>

#include <string>

#include "base/zv_ErrorQueue.h"

namespace zvtest {

class ReportCapture {
public:
  ReportCapture() : m_mode(zv_GetErrorMode()) {
    zv_SetErrorMode(ZV_ERR_STDERR_QUEUE);
    while (zv_FlushOneError()) {
    }
    zv_SetErrorMode(ZV_ERR_STDERR);
    testing::internal::CaptureStderr();
  }
  ~ReportCapture() { text(); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Everything reported since construction; ends the capture and gives the
  // reporter back its mode.
  const std::string& text() {
    if (m_open) {
      m_text = testing::internal::GetCapturedStderr();
      zv_SetErrorMode(m_mode);
      m_open = false;
    }
    return m_text;
  }

private:
  const int m_mode;
  bool m_open = true;
  std::string m_text;
};

// The text a full report writes: "Class::func -- ErrorCode N", the message
// and the line break the stream adds.
inline std::string fullReport(const std::string& className, const std::string& funcName,
                              int code, const std::string& message) {
  return className + "::" + funcName + " -- ErrorCode " + std::to_string(code) + "\n" +
         message + "\n";
}

}  // namespace zvtest

#endif
