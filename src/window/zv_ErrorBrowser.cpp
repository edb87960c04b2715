#include "window/zv_ErrorBrowser.h"

#include <FL/fl_ask.H>

#include "window/zv_LineWindow.h"

namespace {
zv_LineWindow g_errorWindow;
}

zv_ErrorBrowser::zv_ErrorBrowser() {
  g_errorWindow.window = nullptr;
  g_errorWindow.browser = nullptr;
}

zv_ErrorBrowser::~zv_ErrorBrowser() { zv_LineWindowDestroy(g_errorWindow); }

void zv_ErrorBrowser::putText(const std::string& text) {
  zv_LineWindowPut(g_errorWindow, "ZV Error Window", text.c_str());
}

void zv_ErrorBrowser::showMessageBox(const std::string& text) { fl_alert("%s", text.c_str()); }
