// Collects what the reporter writes while a test runs: the reporter writes to
// standard error (mode 3) and the text is read back as one string.
#ifndef ZV_REPORT_CAPTURE_H
#define ZV_REPORT_CAPTURE_H

#include <string>

class ReportCapture {
public:
  ReportCapture();  // drops anything still queued, then starts capturing
  ~ReportCapture();  // stops capturing (if take() was not called) and sets mode 0

  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Stops capturing and returns everything written since the start.
  std::string take();

private:
  bool m_active = true;
};

// The text of one full report as written: "Class::func -- ErrorCode N\nmessage\n".
std::string reportText(const std::string& className, const std::string& funcName, int code,
                       const std::string& message);

// The text of one plain message as written.
std::string messageText(const std::string& message);

// The inline helper of the math tests, kept beside the one above.
#include <gtest/gtest.h>

#include <string>

#include "zv_ErrorQueue.h"

namespace zvtest {

class ReportCapture {
public:
  ReportCapture() {
    zv_SetErrorMode(ZV_ERR_STDERR_QUEUE);
    while (zv_FlushOneError()) {
    }
    zv_SetErrorMode(ZV_ERR_STDERR);
    testing::internal::CaptureStderr();
  }
  ~ReportCapture() { text(); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // Everything reported since construction; ends the capture and makes the
  // reporter silent again.
  const std::string& text() {
    if (m_open) {
      m_text = testing::internal::GetCapturedStderr();
      zv_SetErrorMode(ZV_ERR_NONE);
      m_open = false;
    }
    return m_text;
  }

private:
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
