/*
 * Checks how error reports travel from the zv_Report calls into a global queue and out to stderr,
 * stdout, a log file or a window sink, as the current mode directs. Queue modes hold records until
 * zv_FlushOneError takes them out one at a time, oldest first; the immediate modes add a record
 * and flush one in the same call. Mode and queue are global state, so the fixture saves the mode
 * and drains the queue around each of its tests. Two statics extend the checks to the time before
 * main and after the queue's destruction.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/zv_ErrorQueue.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Drains whatever earlier reports left behind, then sets the mode.
void resetQueue(int mode) {
  // Mode 12 names no output, so the records drained here vanish without being written. The wanted
  // mode must be set last, or old records would go to its stream.
  zv_SetErrorMode(12);
  while (zv_FlushOneError()) {
  }
  zv_SetErrorMode(mode);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string tempPath(const char* name) {
  // The process id keeps test processes that run at the same time from sharing a file.
  return testing::TempDir() + name + std::to_string(::getpid());
}

// Set only in the teardown death test: the exit handler below then reports
// after the global queue has been destroyed.
bool g_reportAtExit = false;

// Registered before anything touches the queue, so it runs after the queue's
// destructor.
const int g_exitHandler = std::atexit([] {
  // The flag stays false in an ordinary run, so the handler then does nothing. When it is set, the
  // reports below must neither crash nor be kept.
  if (!g_reportAtExit) return;
  zv_SetErrorMode(ZV_ERR_STDERR_QUEUE);
  zv_ReportError("zv_Late", "teardown", 1, "after the queue");
  zv_ReportPrintf("%s", "after the queue");
  zv_ReportMessage("after the queue");
  // The result goes straight to stderr, where the death test looks for it; a false return from the
  // flush gives "dropped".
  std::fputs(zv_FlushOneError() ? "flushed" : "dropped", stderr);
});

// A report made before main runs, while other statics are being built.
bool g_earlyReportQueued = [] {
  // Statics of one file are built in the order of definition, so g_exitHandler is already
  // registered when this first report touches the queue. Mode 12 keeps the record without writing
  // it.
  zv_SetErrorMode(12);
  zv_ReportError("zv_Early", "construct", 1, "early");
  bool queued = !zv_GetErrorQueue()->isEmpty();
  // The record is taken out again and the mode set to 0, so the tests start with nothing left from
  // here.
  zv_FlushOneError();
  zv_SetErrorMode(0);
  return queued;
}();

// Every test of the global queue gives back the mode it found, with nothing
// left queued.
class ErrorQueue : public testing::Test {
protected:
  ~ErrorQueue() override { resetQueue(m_mode); }

private:
  // Read while the fixture is being built, before the test body changes the mode; the destructor
  // hands it back.
  const int m_mode = zv_GetErrorMode();
};

}  // namespace

TEST_F(ErrorQueue, ReportDuringStaticStartupIsQueued) { EXPECT_TRUE(g_earlyReportQueued); }

TEST_F(ErrorQueue, ModeZeroMakesNoRecord) {
  resetQueue(ZV_ERR_NONE);
  for (int i = 0; i < 5; ++i) zv_ReportError("zv_A", "f", i, "m");
  zv_ReportMessage("plain");
  zv_ReportPrintf("%d", 3);
  EXPECT_TRUE(zv_GetErrorQueue()->isEmpty());
  EXPECT_FALSE(zv_FlushOneError());
}

TEST_F(ErrorQueue, FullAndPlainTextPerImmediateStream) {
  struct Case {
    int mode;
    bool toStderr;
  };
  for (const Case& c : {Case{ZV_ERR_STDERR, true}, Case{ZV_ERR_STDOUT, false}}) {
    resetQueue(c.mode);
    CaptureStderr();
    CaptureStdout();
    zv_ReportError("zv_Material", "setShininess", 3, "Range Error.");
    // Without a message argument the header line is still followed by an empty message line, hence
    // the two newlines after "ErrorCode 0" in the expected text.
    zv_ReportError("zv_Vector", "normalize", 0);
    zv_ReportMessage("just a line");
    std::string err = GetCapturedStderr();
    std::string out = GetCapturedStdout();
    const std::string expected =
        "zv_Material::setShininess -- ErrorCode 3\nRange Error.\n"
        "zv_Vector::normalize -- ErrorCode 0\n\n"
        "just a line\n";
    EXPECT_EQ(c.toStderr ? err : out, expected) << "mode " << c.mode;
    EXPECT_EQ(c.toStderr ? out : err, "") << "mode " << c.mode;
    // An immediate mode also passes its record through the queue, but has flushed it by the time
    // the report call returns.
    EXPECT_TRUE(zv_GetErrorQueue()->isEmpty());
  }
}

TEST_F(ErrorQueue, QueuedModeWritesOldestFirstOnFlush) {
  resetQueue(ZV_ERR_STDERR_QUEUE);
  CaptureStderr();
  zv_ReportMessage("one");
  zv_ReportMessage("two");
  zv_ReportError("zv_C", "g", -7, "three");
  EXPECT_EQ(GetCapturedStderr(), "");

  CaptureStderr();
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_TRUE(zv_FlushOneError());
  // With three records taken out, the fourth flush finds an empty queue and returns false.
  EXPECT_FALSE(zv_FlushOneError());
  EXPECT_EQ(GetCapturedStderr(), "one\ntwo\nzv_C::g -- ErrorCode -7\nthree\n");
}

TEST_F(ErrorQueue, ImmediateModeFlushesTheOldestRecord) {
  resetQueue(ZV_ERR_STDOUT_QUEUE);
  zv_ReportMessage("first");
  zv_ReportMessage("second");
  zv_SetErrorMode(ZV_ERR_STDOUT);
  CaptureStdout();
  // The new record joins the end of the queue and one record is flushed, the oldest. So "first"
  // comes out here, while "second" and "third" wait for the explicit flushes.
  zv_ReportMessage("third");
  EXPECT_EQ(GetCapturedStdout(), "first\n");
  CaptureStdout();
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_FALSE(zv_FlushOneError());
  EXPECT_EQ(GetCapturedStdout(), "second\nthird\n");
}

TEST_F(ErrorQueue, OutOfRangeModeQueuesAndFlushesSilently) {
  resetQueue(12);
  // The mode is stored as given, not clamped or refused. Reports under it stay queued, and a flush
  // still returns true for each record although it writes to no stream.
  EXPECT_EQ(zv_GetErrorMode(), 12);
  CaptureStdout();
  CaptureStderr();
  zv_ReportMessage("a");
  zv_ReportError("zv_A", "f", 1, "b");
  EXPECT_FALSE(zv_GetErrorQueue()->isEmpty());
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_TRUE(zv_FlushOneError());
  EXPECT_FALSE(zv_FlushOneError());
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(ErrorQueue, FileModeWithoutLogConsumesSilently) {
  resetQueue(ZV_ERR_FILE);
  zv_ErrorQueue local;  // a queue that never opened a log
  local.setMode(ZV_ERR_FILE);
  CaptureStdout();
  CaptureStderr();
  // push on an immediate mode also flushes, so the record is used up even though there is no log
  // to take it.
  local.push("nowhere");
  EXPECT_TRUE(local.isEmpty());
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(GetCapturedStderr(), "");
}

// Records what the alert and window modes hand to the window sink.
class RecordingSink : public zv_ErrorWindowSink {
public:
  void putText(const std::string& text) override { calls.push_back("window: " + text); }
  void showMessageBox(const std::string& text) override { calls.push_back("alert: " + text); }
  std::vector<std::string> calls;
};

// Puts a sink in place for one test, then gives back the one registered
// before (the window layer's, in a program that links it).
class SinkScope {
public:
  // The sink is only pointed to, not owned, so it must outlive this scope. The previous pointer is
  // read before the new one is set.
  explicit SinkScope(zv_ErrorWindowSink* sink) : m_previous(zv_GetErrorWindowSink()) {
    zv_SetErrorWindowSink(sink);
  }
  ~SinkScope() { zv_SetErrorWindowSink(m_previous); }
  // Copying is ruled out because a second object would restore the old sink again when it is
  // destroyed, possibly while another sink is in use.
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;

private:
  zv_ErrorWindowSink* m_previous;
};

TEST_F(ErrorQueue, AlertAndWindowModesWriteToTheSink) {
  RecordingSink sink;
  // Declared after sink and therefore destroyed before it, so the global pointer does not outlast
  // the sink it refers to.
  SinkScope scope(&sink);
  struct Case {
    int mode;
    std::string to;
    bool queued;
  };
  const Case cases[] = {{ZV_ERR_ALERT, "alert: ", false},
                        {ZV_ERR_ALERT_QUEUE, "alert: ", true},
                        {ZV_ERR_BROWSER, "window: ", false},
                        {ZV_ERR_BROWSER_QUEUE, "window: ", true}};
  for (const Case& c : cases) {
    resetQueue(c.mode);
    sink.calls.clear();
    CaptureStdout();
    CaptureStderr();
    zv_ReportError("zv_Material", "setAlpha", 1, "Range Error.");
    zv_ReportMessage("plain");
    // Queue modes must leave the sink untouched until the two flushes. After that both kinds of
    // mode have an empty queue and the same calls to compare.
    if (c.queued) {
      EXPECT_TRUE(sink.calls.empty()) << "mode " << c.mode;
      EXPECT_TRUE(zv_FlushOneError());
      EXPECT_TRUE(zv_FlushOneError());
    }
    EXPECT_FALSE(zv_FlushOneError()) << "mode " << c.mode;
    // The sink gets the text without the closing newline that the stream modes add.
    const std::vector<std::string> expected = {
        c.to + "zv_Material::setAlpha -- ErrorCode 1\nRange Error.", c.to + "plain"};
    EXPECT_EQ(sink.calls, expected) << "mode " << c.mode;
    EXPECT_EQ(GetCapturedStdout(), "") << "mode " << c.mode;
    EXPECT_EQ(GetCapturedStderr(), "") << "mode " << c.mode;
  }
}

TEST_F(ErrorQueue, LogFileAppendsAndIsFlushedAfterEachWrite) {
  const std::string path = tempPath("zv_error_log_");
  std::remove(path.c_str());
  {
    // The inner scope closes this stream, so its line is on disk before the log is opened. The
    // line must survive, which shows that the log appends.
    std::ofstream pre(path);
    pre << "earlier\n";
  }
  resetQueue(ZV_ERR_FILE);
  ASSERT_TRUE(zv_OpenErrorLog(path.c_str()));
  zv_ReportError("zv_Tree", "addNode", 2, "Name Error.");
  // Readable without closing the log: every write is flushed.
  EXPECT_EQ(readFile(path), "earlier\nzv_Tree::addNode -- ErrorCode 2\nName Error.\n");
  zv_ReportMessage("more");
  EXPECT_EQ(readFile(path), "earlier\nzv_Tree::addNode -- ErrorCode 2\nName Error.\nmore\n");

  // A failed open leaves no log; mode 9 then writes nowhere.
  EXPECT_FALSE(zv_OpenErrorLog("/nonexistent-folder/zv.log"));
  zv_ReportMessage("lost");
  EXPECT_TRUE(zv_GetErrorQueue()->isEmpty());
  // The file is unchanged, so the failed open also let go of the earlier log.
  EXPECT_EQ(readFile(path), "earlier\nzv_Tree::addNode -- ErrorCode 2\nName Error.\nmore\n");
  std::remove(path.c_str());
}

TEST_F(ErrorQueue, PrintfCutsAt1023Characters) {
  const std::string longText(1500, 'x');
  EXPECT_EQ(zv_StrPrintf("%s", longText.c_str()), std::string(1023, 'x'));
  EXPECT_EQ(zv_StrPrintf("%d-%s", 42, "ok"), "42-ok");

  resetQueue(ZV_ERR_STDOUT);
  CaptureStdout();
  // The limit counts the whole formatted text, not each argument: 2 characters of "ab" plus 1021
  // of the long text make 1023. The newline is added after the cut.
  zv_ReportPrintf("%s%s", "ab", longText.c_str());
  EXPECT_EQ(GetCapturedStdout(), "ab" + std::string(1021, 'x') + "\n");
}

TEST_F(ErrorQueue, StrPrintfReportsNothing) {
  // In a queue mode a stray report would stay in the queue, where the next check would find it.
  resetQueue(ZV_ERR_STDOUT_QUEUE);
  zv_StrPrintf("%s", "quiet");
  EXPECT_TRUE(zv_GetErrorQueue()->isEmpty());
}

TEST_F(ErrorQueue, DestroyingQueueWithRecordsWritesNothing) {
  CaptureStderr();
  {
    zv_ErrorQueue local;
    local.setMode(ZV_ERR_STDERR_QUEUE);
    local.push("zv_A", "f", 1, "m");
    local.push("plain");
    EXPECT_FALSE(local.isEmpty());
  }
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(ErrorQueue, ReportDuringTeardownIsDropped) {
  // The statement runs in a child process, so the flag and the exit do not affect the other tests.
  // std::exit destroys the statics and runs the registered handlers in reverse order, with one
  // record still queued when the queue goes.
  EXPECT_EXIT(
      {
        g_reportAtExit = true;
        resetQueue(ZV_ERR_STDERR_QUEUE);
        zv_ReportMessage("queued at exit");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "dropped");
}

TEST(ErrorRecord, FieldsAndFormats) {
  zv_ErrorRecord record;
  EXPECT_EQ(record.getCode(), -1);
  EXPECT_TRUE(record.isFullFormat());
  EXPECT_EQ(record.getClassName(), "");

  record.set("zv_A", "f", 5, "msg");
  EXPECT_EQ(record.text(), "zv_A::f -- ErrorCode 5\nmsg");
  // setPlainMessage switches the record to plain text and setMessage leaves that choice alone.
  // Only the later call to set brings back the full format, and without a message argument it also
  // clears the old message.
  record.setPlainMessage("only");
  EXPECT_FALSE(record.isFullFormat());
  EXPECT_EQ(record.text(), "only");
  record.setMessage("kept plain");
  EXPECT_FALSE(record.isFullFormat());
  record.set("zv_B", "g", 6);
  EXPECT_TRUE(record.isFullFormat());
  EXPECT_EQ(record.getMessage(), "");
  record.setClassName("zv_C");
  record.setFuncName("h");
  record.setCode(7);
  EXPECT_EQ(record.text(), "zv_C::h -- ErrorCode 7\n");
}
