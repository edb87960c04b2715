/*
 * Routes each text to the one output selected by the mode; zv_Printf formats first and then takes
 * the same path. The window and the file are shared by the process and last until
 * zv_ReleasePutStrOutputs, which leaves the mode as it is.
 */
#include "window/zv_PutStr.h"

#include <cstdarg>
#include <cstdio>

#include "window/zv_LineWindow.h"

namespace {
int g_putStrMode = ZV_PUTSTR_WINDOW;
zv_LineWindow g_putStrWindow;
std::FILE* g_putStrFile = nullptr;

constexpr size_t kPrintfBufferSize = 65535;
}  // namespace

void zv_SetPutStrMode(int mode) { g_putStrMode = mode; }
int zv_GetPutStrMode() { return g_putStrMode; }

bool zv_SetPutStrFile(const char* fileName) {
  // Closing first writes out buffered text before the same file may be reopened. A null name just
  // closes and returns false.
  if (g_putStrFile) std::fclose(g_putStrFile);
  g_putStrFile = fileName ? std::fopen(fileName, "a") : nullptr;
  return g_putStrFile != nullptr;
}

void zv_PutStr(const char* text) {
  if (!text) text = "";
  switch (g_putStrMode) {
    case ZV_PUTSTR_STDOUT:
      std::fputs(text, stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      break;
    case ZV_PUTSTR_STDERR:
      std::fputs(text, stderr);
      std::fputc('\n', stderr);
      std::fflush(stderr);
      break;
    case ZV_PUTSTR_WINDOW:
      // An empty text creates the window but adds no line, whereas the other outputs get a bare
      // line feed.
      zv_PutStrToWindow(text);
      break;
    case ZV_PUTSTR_FILE:
      // Without an open file the text is dropped.
      if (g_putStrFile) std::fprintf(g_putStrFile, "%s\n", text);
      break;
    default:
      break;
  }
}

void zv_Printf(const char* format, ...) {
  static char buffer[kPrintfBufferSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A formatting error is put as an empty text.
  if (n < 0) buffer[0] = '\0';
  zv_PutStr(buffer);
}

void zv_PutStrToWindow(const char* text) {
  zv_LineWindowPut(g_putStrWindow, "ZV PutStr Window", text);
}

void zv_ClearPutStrWindow() { zv_LineWindowClear(g_putStrWindow); }

void zv_ReleasePutStrOutputs() {
  zv_LineWindowDestroy(g_putStrWindow);
  if (g_putStrFile) std::fclose(g_putStrFile);
  // Nulled so that file mode discards text until a new file is set, instead of using the closed
  // one.
  g_putStrFile = nullptr;
}
