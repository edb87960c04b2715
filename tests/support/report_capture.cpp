/*
 * Collects what the error reporter writes to stderr between construction and take(), and builds
 * the strings tests compare it with.
 */
#include "report_capture.h"

#include <gtest/gtest.h>

#include "zv_ErrorQueue.h"

ReportCapture::ReportCapture() {
  // A queued mode that writes nowhere, so leftovers of earlier tests vanish.
  zv_SetErrorMode(12);
  while (zv_FlushOneError()) {
  }
  testing::internal::CaptureStderr();
  zv_SetErrorMode(ZV_ERR_STDERR);
}

ReportCapture::~ReportCapture() {
  // GoogleTest allows one stderr capturer at a time, so a capture left open would break the next
  // one.
  if (m_active) take();
}

std::string ReportCapture::take() {
  // A second call gives an empty string.
  if (!m_active) return std::string();
  m_active = false;
  zv_SetErrorMode(ZV_ERR_NONE);
  return testing::internal::GetCapturedStderr();
}

std::string reportText(const std::string& className, const std::string& funcName, int code,
                       const std::string& message) {
  return className + "::" + funcName + " -- ErrorCode " + std::to_string(code) + "\n" + message +
         "\n";
}

std::string messageText(const std::string& message) { return message + "\n"; }
