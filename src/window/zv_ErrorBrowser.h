// zv_ErrorBrowser: the error reporter's alert box and error window.
#ifndef ZV_ERRORBROWSER_H
#define ZV_ERRORBROWSER_H

#include <string>

// The error window "ZV Error Window" is created on first use and shared by
// the process; the reporter owns the one instance of this class.
class zv_ErrorBrowser {
public:
  zv_ErrorBrowser();
  virtual ~zv_ErrorBrowser();

  zv_ErrorBrowser(const zv_ErrorBrowser&) = delete;
  zv_ErrorBrowser& operator=(const zv_ErrorBrowser&) = delete;

  // Appends the text to the error window, one browser line per text line.
  void putText(const std::string& text);
  // Shows the text verbatim in a modal alert box.
  void showMessageBox(const std::string& text);
};

#endif
