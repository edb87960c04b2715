#include "window/zv_ErrorBrowser.h"

#include <FL/fl_ask.H>

#include "window/zv_LineWindow.h"

namespace {

zv_LineWindow g_errorWindow;

// The reporter's one error window, its window sink from static start-up to
// exit.
struct zv_ErrorWindowRegistration {
  zv_ErrorWindowRegistration() { zv_SetErrorWindowSink(&browser); }
  ~zv_ErrorWindowRegistration() {
    if (zv_GetErrorWindowSink() == &browser) zv_SetErrorWindowSink(nullptr);
  }
  zv_ErrorBrowser browser;
};

zv_ErrorWindowRegistration g_registration;

}  // namespace

// The symbol the library's link options ask for (--undefined), so that this
// file, and with it the registration above, is part of every program that
// links the toolkit: a program that only reports still gets its alert box
// and error window.
extern "C" {
extern const char zv_ErrorWindowLink;
const char zv_ErrorWindowLink = 0;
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
