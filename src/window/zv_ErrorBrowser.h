// zv_ErrorBrowser: the error reporter's alert box and error window.
#ifndef ZV_ERRORBROWSER_H
#define ZV_ERRORBROWSER_H

#include <string>

#include "base/zv_ErrorQueue.h"

// The error window "ZV Error Window" is created on first use and shared by
// the process. The window layer keeps one instance and registers it as the
// reporter's window sink (zv_SetErrorWindowSink) while the program's static
// objects are built, before the entry point runs; it clears the sink again
// at exit, when that instance deletes the window. Every program linking the
// toolkit links that instance (the library's link options name it); one
// linked without those options has no sink, and the reporter writes the
// alert and window modes' records to standard error instead.
class zv_ErrorBrowser : public zv_ErrorWindowSink {
public:
  zv_ErrorBrowser();
  ~zv_ErrorBrowser() override;

  zv_ErrorBrowser(const zv_ErrorBrowser&) = delete;
  zv_ErrorBrowser& operator=(const zv_ErrorBrowser&) = delete;

  // Appends the text to the error window, one browser line per text line.
  void putText(const std::string& text) override;
  // Shows the text verbatim in a modal alert box.
  void showMessageBox(const std::string& text) override;
};

#endif
