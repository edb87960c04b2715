/*
 * Turns reports into records and writes them as text to a window sink, a standard stream or a log
 * file. A report function fetches the single queue, push builds a record unless the mode is 0, and
 * append either flushes at once or leaves the record for a later flush. The mode is read again
 * when a record is written, so changing it redirects records that are still waiting. The life
 * state and the sink pointer sit outside the queue, because they must be usable when it does not
 * exist.
 */
#include "base/zv_ErrorQueue.h"

#include <cstdarg>
#include <utility>

namespace {

// Where the global queue is in its life. Constant-initialised, so it is
// valid before any constructor runs and after every destructor.
enum class QueueState { Unborn, Alive, Dead };
QueueState g_queueState = QueueState::Unborn;

struct QueueHolder {
  QueueHolder() { g_queueState = QueueState::Alive; }
  // Runs before the queue member is destroyed, so a report made while the queue is being torn down
  // already finds it dead.
  ~QueueHolder() { g_queueState = QueueState::Dead; }
  zv_ErrorQueue queue;
};

// Constant-initialised like the state above: the window layer may register
// its sink before or after the queue is built.
zv_ErrorWindowSink* g_windowSink = nullptr;

constexpr int kFormatBufferSize = 1024;  // at most 1023 characters

std::string formatV(const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // A negative result means a formatting error. Text that is too long gives a result of 1024 or
  // more, yet the buffer is still terminated, so 2000 characters come back as the first 1023.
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

// Leaves class, function and code as they were; text ignores them once the full format is off.
void zv_ErrorRecord::setPlainMessage(std::string_view message) {
  m_message = message;
  m_fullFormat = false;
}

// For ("zv_Color", "init", 1, "Color Value Error,") this gives "zv_Color::init -- ErrorCode 1" and
// the message on the next line. The line break belongs to the code part, so it is there even when
// the message is empty.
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
  // Records still waiting are discarded here, not written, so a program using a queued mode must
  // flush them before it exits.
  m_records.clear();
  if (m_logFile) std::fclose(m_logFile);
  m_logFile = nullptr;
  m_logOpen = false;
}

void zv_ErrorQueue::append(std::unique_ptr<zv_ErrorRecord> record) {
  m_records.push_back(std::move(record));
  // The queued modes are absent from this test, so their records stay in the list.
  if (m_mode == ZV_ERR_ALERT || m_mode == ZV_ERR_STDERR || m_mode == ZV_ERR_STDOUT ||
      m_mode == ZV_ERR_BROWSER || m_mode == ZV_ERR_FILE) {
    flushOne();
  }
}

void zv_ErrorQueue::push(std::string_view className, std::string_view funcName, int code,
                         std::string_view message) {
  // A report dropped here is gone for good; setting a mode later does not bring it back.
  if (m_mode == ZV_ERR_NONE) return;
  auto record = std::make_unique<zv_ErrorRecord>();
  record->set(className, funcName, code, message);
  append(std::move(record));
}

void zv_ErrorQueue::push(std::string_view className, std::string_view funcName, int code) {
  push(className, funcName, code, std::string_view());
}

void zv_ErrorQueue::push(std::string_view message) {
  if (m_mode == ZV_ERR_NONE) return;
  auto record = std::make_unique<zv_ErrorRecord>();
  record->setPlainMessage(message);
  append(std::move(record));
}

bool zv_ErrorQueue::flushOne() {
  // Mode 0 leaves waiting records in the list, so they can still be written after another mode is
  // set.
  if (m_mode == ZV_ERR_NONE || m_records.empty()) return false;
  // The text is copied out because pop_front destroys the record. Removing it before writing also
  // means that a sink which reports an error itself does not meet the same record again.
  const std::string text = m_records.front()->text();
  m_records.pop_front();

  // The alert and window modes need the window layer's sink. A program that
  // was linked without that layer (by hand, without the library's link
  // options) has none: its reports then go to standard error rather than
  // nowhere.
  int writeMode = m_mode;
  const bool toWindow = m_mode == ZV_ERR_ALERT || m_mode == ZV_ERR_ALERT_QUEUE ||
                        m_mode == ZV_ERR_BROWSER || m_mode == ZV_ERR_BROWSER_QUEUE;
  // Only the local mode changes, so a sink registered later is used from the next record on.
  if (toWindow && !g_windowSink) writeMode = ZV_ERR_STDERR;

  switch (writeMode) {
    case ZV_ERR_ALERT:
    case ZV_ERR_ALERT_QUEUE:
      g_windowSink->showMessageBox(text);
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
      g_windowSink->putText(text);
      break;
    case ZV_ERR_FILE:
      // Without an open log the record has already been taken off the list, so it is lost and the
      // call still returns true.
      if (m_logOpen) {
        std::fputs(text.c_str(), m_logFile);
        std::fputc('\n', m_logFile);
        // An abort right after a report must not lose it.
        std::fflush(m_logFile);
      }
      break;
    // setMode accepts any int. With a value outside the enum, such as 12, append only queues and
    // each flush discards one record.
    default:
      break;
  }
  return true;
}

bool zv_ErrorQueue::openLogFile(const char* fileName) {
  // The old log is closed before the new one is tried, so a failed open leaves no log at all. A
  // null name simply closes the current one.
  if (m_logFile) std::fclose(m_logFile);
  m_logFile = fileName ? std::fopen(fileName, "a") : nullptr;
  m_logOpen = m_logFile != nullptr;
  return m_logOpen;
}

// ---- the window sink, the global queue and the report functions ----

void zv_SetErrorWindowSink(zv_ErrorWindowSink* sink) { g_windowSink = sink; }

zv_ErrorWindowSink* zv_GetErrorWindowSink() { return g_windowSink; }

// The state is tested before the static is touched, since a function-local static is not built
// again after its destruction. Callers must expect null.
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
  // Checked before formatting, so a dropped message costs no formatting work.
  if (!queue || queue->getMode() == ZV_ERR_NONE) return;
  va_list args;
  va_start(args, format);
  std::string text = formatV(format, args);
  va_end(args);
  // Goes in as a plain message, so percent signs in the finished text are not interpreted again.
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

// After teardown this answers mode 0, which matches reports being dropped by then.
int zv_GetErrorMode() {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue ? queue->getMode() : ZV_ERR_NONE;
}

bool zv_OpenErrorLog(const char* fileName) {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue && queue->openLogFile(fileName);
}

// Writes at most one record; call it until it returns false to empty the queue.
bool zv_FlushOneError() {
  zv_ErrorQueue* queue = zv_GetErrorQueue();
  return queue && queue->flushOne();
}
