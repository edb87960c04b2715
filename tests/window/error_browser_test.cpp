#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "fltk_test_util.h"
#include "base/zv_ErrorQueue.h"

namespace {

void drain() {
  zv_SetErrorMode(12);
  while (zv_FlushOneError()) {
  }
}

bool contains(const std::vector<std::string>& labels, const std::string& text) {
  return std::find(labels.begin(), labels.end(), text) != labels.end();
}

// Each test gives back the reporter's mode and hides the error window it
// opened: the window stays shown otherwise, and the view's wait for the last
// window to close would never end.
class ErrorWindow : public testing::Test {
protected:
  ~ErrorWindow() override {
    drain();
    zv_SetErrorMode(m_mode);
    if (Fl_Window* window = zvtest::findWindow("ZV Error Window")) window->hide();
    Fl::check();
  }

private:
  const int m_mode = zv_GetErrorMode();
};

}  // namespace

// The window layer is linked into every program and registers the error
// window as the reporter's sink before main: this file names nothing of it.
TEST_F(ErrorWindow, IsTheReportersSinkFromStartUp) {
  zv_ErrorWindowSink* sink = zv_GetErrorWindowSink();
  ASSERT_NE(sink, nullptr);
  EXPECT_NE(std::string(typeid(*sink).name()).find("zv_ErrorBrowser"), std::string::npos);
}

TEST_F(ErrorWindow, BrowserModesAppendToTheErrorWindow) {
  ASSERT_TRUE(zvtest::hasDisplay());
  drain();
  zv_SetErrorMode(ZV_ERR_BROWSER);
  zv_ReportError("zv_Image", "loadPNG", 2, "Format Error.");
  Fl_Window* window = zvtest::findWindow("ZV Error Window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->w(), 320);
  EXPECT_EQ(window->h(), 520);
  auto* browser = dynamic_cast<Fl_Multi_Browser*>(window->child(0));
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->size(), 2);
  EXPECT_STREQ(browser->text(1), "zv_Image::loadPNG -- ErrorCode 2\t\t\t ");
  EXPECT_STREQ(browser->text(2), "Format Error.\t\t\t ");

  // Queued: nothing shows until flushed.
  zv_SetErrorMode(ZV_ERR_BROWSER_QUEUE);
  zv_ReportMessage("later");
  EXPECT_EQ(browser->size(), 2);
  EXPECT_TRUE(zv_FlushOneError());
  ASSERT_EQ(browser->size(), 3);
  EXPECT_STREQ(browser->text(3), "later\t\t\t ");
}

TEST_F(ErrorWindow, AlertModesShowTheTextVerbatim) {
  ASSERT_TRUE(zvtest::hasDisplay());
  drain();
  zv_SetErrorMode(ZV_ERR_ALERT);
  auto labels = zvtest::catchModal(
      [] { zv_ReportError("zv_Material", "setAlpha", 1, "Range Error. 100%"); });
  EXPECT_TRUE(contains(labels, "zv_Material::setAlpha -- ErrorCode 1\nRange Error. 100%"));

  zv_SetErrorMode(ZV_ERR_ALERT_QUEUE);
  zv_ReportMessage("queued alert");
  labels = zvtest::catchModal([] { EXPECT_TRUE(zv_FlushOneError()); });
  EXPECT_TRUE(contains(labels, "queued alert"));
}
