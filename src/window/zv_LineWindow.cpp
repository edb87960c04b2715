/*
 * Builds the window lazily on the first put and splits the text into browser lines. Both pointers
 * are set and nulled together, so testing one tells whether the window exists.
 */
#include "window/zv_LineWindow.h"

#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>

#include <cstring>
#include <string>

namespace {

const char kLineSuffix[] = "\t\t\t ";

void addLine(Fl_Multi_Browser* browser, const char* begin, size_t length) {
  std::string line;
  line.reserve(length + sizeof kLineSuffix + 2);
  // The browser reads a leading '@' as a format code; "@." shows the rest of
  // the line as it stands.
  if (length > 0 && begin[0] == '@') line += "@.";
  line.append(begin, length);
  line += kLineSuffix;
  browser->add(line.c_str());
}

}  // namespace

void zv_LineWindowPut(zv_LineWindow& lw, const char* label, const char* text) {
  if (!lw.window) {
    // FLTK keeps the label pointer without copying it, so the string must outlive the window. The
    // new window is also the current group, which makes the browser its child until end().
    lw.window = new Fl_Window(320, 520, label);
    lw.browser = new Fl_Multi_Browser(10, 10, 300, 500);
    lw.window->size_range(320, 520);
    lw.window->resizable(lw.browser);
    lw.window->end();
    lw.window->show();
  }
  if (!text) return;
  const char* piece = text;
  // "a\n\nb" adds three lines, the middle one empty; "a\n" adds one.
  for (const char* lf = std::strchr(piece, '\n'); lf; lf = std::strchr(piece, '\n')) {
    addLine(lw.browser, piece, static_cast<size_t>(lf - piece));
    piece = lf + 1;
  }
  if (*piece) addLine(lw.browser, piece, std::strlen(piece));
  lw.browser->bottomline(99999999);
}

void zv_LineWindowClear(zv_LineWindow& lw) {
  if (lw.browser) lw.browser->clear();
}

void zv_LineWindowDestroy(zv_LineWindow& lw) {
  delete lw.window;  // deletes the browser with it
  // Nulled so that a later put creates a new window.
  lw.window = nullptr;
  lw.browser = nullptr;
}
