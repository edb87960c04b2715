// The toolkit-wide error reporter: every failure and Print line goes through
// one global queue and is written where its output mode says.
#ifndef ZV_ERRORQUEUE_H
#define ZV_ERRORQUEUE_H

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <string_view>

// Output modes. Odd modes write each record at once; even modes queue it
// until zv_FlushOneError. The reporter starts in mode 0: every report is
// dropped until the program calls zv_SetErrorMode. The alert modes (1, 2)
// and the error-window modes (7, 8) write through the window sink below;
// while no sink is registered they write to standard error as mode 3 does
// (the queued ones still wait for zv_FlushOneError).
enum zv_ErrorOutputMode {
  ZV_ERR_NONE = 0,
  ZV_ERR_ALERT = 1,
  ZV_ERR_ALERT_QUEUE = 2,
  ZV_ERR_STDERR = 3,
  ZV_ERR_STDERR_QUEUE = 4,
  ZV_ERR_STDOUT = 5,
  ZV_ERR_STDOUT_QUEUE = 6,
  ZV_ERR_BROWSER = 7,
  ZV_ERR_BROWSER_QUEUE = 8,
  ZV_ERR_FILE = 9,
};

// One report: a full report (class, operation, code, message) or a plain
// message.
class zv_ErrorRecord {
public:
  zv_ErrorRecord() = default;

  void set(std::string_view className, std::string_view funcName, int code,
           std::string_view message);
  void set(std::string_view className, std::string_view funcName, int code);
  void setPlainMessage(std::string_view message);

  void setClassName(std::string_view name) { m_className = name; }
  void setFuncName(std::string_view name) { m_funcName = name; }
  void setMessage(std::string_view message) { m_message = message; }
  void setCode(int code) { m_code = code; }

  std::string getClassName() const { return m_className; }
  std::string getFuncName() const { return m_funcName; }
  std::string getMessage() const { return m_message; }
  int getCode() const { return m_code; }
  bool isFullFormat() const { return m_fullFormat; }

  // The text as written: "Class::func -- ErrorCode N\nmessage", or the
  // message alone for a plain record.
  std::string text() const;

private:
  std::string m_className;
  std::string m_funcName;
  int m_code = -1;
  std::string m_message;
  bool m_fullFormat = true;
};

// Where the alert modes (1, 2) and the error-window modes (7, 8) write. The
// window layer's error window (window/zv_ErrorBrowser.h) registers itself as
// the sink while the program's static objects are built, so that the
// reporter itself needs nothing above this folder. It is linked into a
// program by the library's link options (--undefined=zv_ErrorWindowLink, in
// the CMake package and the pkg-config file); a program linked without them,
// or one that clears the sink, has none, and records in those modes are then
// written to standard error.
class zv_ErrorWindowSink {
public:
  virtual ~zv_ErrorWindowSink() = default;
  // Appends the text to the error window, one line per text line.
  virtual void putText(const std::string& text) = 0;
  // Shows the text verbatim in a modal alert box.
  virtual void showMessageBox(const std::string& text) = 0;
};

// The sink of every queue (null: none). The caller keeps ownership and
// clears it before the sink is destroyed.
void zv_SetErrorWindowSink(zv_ErrorWindowSink* sink);
zv_ErrorWindowSink* zv_GetErrorWindowSink();

class zv_ErrorQueue {
public:
  zv_ErrorQueue();
  ~zv_ErrorQueue();

  zv_ErrorQueue(const zv_ErrorQueue&) = delete;
  zv_ErrorQueue& operator=(const zv_ErrorQueue&) = delete;

  void push(std::string_view className, std::string_view funcName, int code,
            std::string_view message);
  void push(std::string_view className, std::string_view funcName, int code);
  void push(std::string_view message);

  // Writes the oldest record; false when the mode is 0 or nothing is queued.
  bool flushOne();

  void setMode(int mode) { m_mode = mode; }
  int getMode() const { return m_mode; }
  bool isEmpty() const { return m_records.empty(); }

  // Opens the log for appending (closing any open one); true on success.
  bool openLogFile(const char* fileName);

private:
  void append(std::unique_ptr<zv_ErrorRecord> record);

  std::list<std::unique_ptr<zv_ErrorRecord>> m_records;  // head is the oldest
  int m_mode = ZV_ERR_NONE;
  bool m_logOpen = false;
  std::FILE* m_logFile = nullptr;
};

// The global queue, constructed on first use. Null once it has been
// destroyed at exit: reports made during teardown are dropped.
zv_ErrorQueue* zv_GetErrorQueue();

void zv_ReportError(std::string_view className, std::string_view funcName, int code,
                    std::string_view message);
void zv_ReportError(std::string_view className, std::string_view funcName, int code);
void zv_ReportMessage(std::string_view message);
// printf-style; the text is cut at 1023 characters.
void zv_ReportPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style formatting to a string of at most 1023 characters.
std::string zv_StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void zv_SetErrorMode(int mode);
int zv_GetErrorMode();
bool zv_OpenErrorLog(const char* fileName);
bool zv_FlushOneError();

#endif
