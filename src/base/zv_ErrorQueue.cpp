#include "base/zv_ErrorQueue.h"

#include <cstdarg>

namespace {

// Where the global queue is in its life. Constant-initialised, so it is
// valid before any constructor runs and after every destructor.
enum class QueueState { Unborn, Alive, Dead };
QueueState g_queueState = QueueState::Unborn;

struct QueueHolder {
  QueueHolder() { g_queueState = QueueState::Alive; }
  ~QueueHolder() { g_queueState = QueueState::Dead; }
  zv_ErrorQueue queue;
};

constexpr int kFormatBufferSize = 1024;  // at most 1023 characters

std::string formatV(const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return std::string();
  return std::string(buffer);
}

}  // namespace

// ---- zv_ErrorRecord ----

void zv_ErrorRecord::set(std::string_view className, std::string_view funcName, int code,
                         std::string_view message) {
  m_className = className;
  m_funcName = funcName;
  m_code = code;
  m_message = message;
  m_fullFormat = true;
}

void zv_ErrorRecord::set(std::string_view className, std::string_view funcName, int code) {
  set(className, funcName, code, std::string_view());
}

void zv_ErrorRecord::setPlainMessage(std::string_view message) {
  m_message = message;
  m_fullFormat = false;
}

std::string zv_ErrorRecord::text() const {
  if (!m_fullFormat) return m_message;
  char code[64];
  std::snprintf(code, sizeof code, " -- ErrorCode %d\n", m_code);
  std::string out;
  out.reserve(m_className.size() + m_funcName.size() + m_message.size() + 32);
  out += m_className;
  out += "::";
  out += m_funcName;
  out += code;
  out += m_message;
  return out;
}

// ---- zv_ErrorQueue ----

zv_ErrorQueue::zv_ErrorQueue() = default;

zv_ErrorQueue::~zv_ErrorQueue() {
  for (zv_ErrorRecord* record : m_records) delete record;
  m_records.clear();
  if (m_logFile) std::fclose(m_logFile);
  m_logFile = nullptr;
  m_logOpen = false;
}

void zv_ErrorQueue::append(zv_ErrorRecord* record) {
  m_records.push_back(record);
  if (m_mode == ZV_ERR_ALERT || m_mode == ZV_ERR_STDERR || m_mode == ZV_ERR_STDOUT ||
      m_mode == ZV_ERR_BROWSER || m_mode == ZV_ERR_FILE) {
    flushOne();
  }
}

void zv_ErrorQueue::push(std::string_view className, std::string_view funcName, int code,
                         std::string_view message) {
  if (m_mode == ZV_ERR_NONE) return;
  zv_ErrorRecord* record = new zv_ErrorRecord;
  record->set(className, funcName, code, message);
  append(record);
}

void zv_ErrorQueue::push(std::string_view className, std::string_view funcName, int code) {
  push(className, funcName, code, std::string_view());
}

void zv_ErrorQueue::push(std::string_view message) {
  if (m_mode == ZV_ERR_NONE) return;
  zv_ErrorRecord* record = new zv_ErrorRecord;
  record->setPlainMessage(message);
  append(record);
}

bool zv_ErrorQueue::flushOne() {
  if (m_mode == ZV_ERR_NONE || m_records.empty()) return false;
  zv_ErrorRecord* record = m_records.front();
  m_records.pop_front();
  const std::string text = record->text();
  delete record;

  switch (m_mode) {
    case ZV_ERR_ALERT:
    case ZV_ERR_ALERT_QUEUE:
      m_browser.showMessageBox(text);
      break;
    case ZV_ERR_STDERR:
    case ZV_ERR_STDERR_QUEUE:
      std::fputs(text.c_str(), stderr);
      std::fputc('\n', stderr);
      break;
    case ZV_ERR_STDOUT:
    case ZV_ERR_STDOUT_QUEUE:
      std::fputs(text.c_str(), stdout);
      std::fputc('\n', stdout);
      break;
    case ZV_ERR_BROWSER:
    case ZV_ERR_BROWSER_QUEUE:
      m_browser.putText(text);
      break;
    case ZV_ERR_FILE:
      if (m_logOpen) {
        std::fputs(text.c_str(), m_logFile);
        std::fputc('\n', m_logFile);
        // An abort right after a report must not lose it.
        std::fflush(m_logFile);
      }
      break;
    default:
      break;
  }
  return true;
}

bool zv_ErrorQueue::openLogFile(const char* fileName) {
  if (m_logFile) std::fclose(m_logFile);
  m_logFile = fileName ? std::fopen(fileName, "a") : nullptr;
  m_logOpen = m_logFile != nullptr;
  return m_logOpen;
}

// ---- the global queue and the report functions ----

zv_ErrorQueue* zv_GetErrorQueue() {
  if (g_queueState == QueueState::Dead) return nullptr;
  static QueueHolder holder;
  return &holder.queue;
}

void zv_ReportError(std::string_view className, std::string_view funcName, int code,
                    std::string_view message) {
  if (zv_ErrorQueue* queue = zv_GetErrorQueue()) queue->push(className, funcName, code, message);
}

void zv_ReportError(std::string_view className, std::string_view funcName, int code) {
  if (zv_ErrorQueue* queue = zv_GetErrorQueue()) queue->push(className, funcName, code);
}

void zv_ReportMessage(std::string_view message) {
  if (zv_ErrorQueue* queue = zv_GetErrorQueue()) queue->push(message);
}

void zv_ReportPrintf(const char* format, ...) {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  if (!queue || queue->getMode() == ZV_ERR_NONE) return;
  va_list args;
  va_start(args, format);
  std::string text = formatV(format, args);
  va_end(args);
  queue->push(text);
}

std::string zv_StrPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatV(format, args);
  va_end(args);
  return text;
}

void zv_SetErrorMode(int mode) {
  if (zv_ErrorQueue* queue = zv_GetErrorQueue()) queue->setMode(mode);
}

int zv_GetErrorMode() {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue ? queue->getMode() : ZV_ERR_NONE;
}

bool zv_OpenErrorLog(const char* fileName) {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue && queue->openLogFile(fileName);
}

bool zv_FlushOneError() {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue && queue->flushOne();
}
