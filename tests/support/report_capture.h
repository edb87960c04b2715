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

#endif
