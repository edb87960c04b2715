// A plain window with one line browser that grows a line per text line: the
// shape shared by the output window and the error window.
#ifndef ZV_LINEWINDOW_H
#define ZV_LINEWINDOW_H

class Fl_Window;
class Fl_Multi_Browser;

struct zv_LineWindow {
  Fl_Window* window = nullptr;
  Fl_Multi_Browser* browser = nullptr;
};

// Creates and shows the window (320x520, browser at 10,10,300,500) when it
// does not exist yet, then adds the text: one browser line per piece before
// each line feed, plus the last piece when it is not empty, each followed by
// the line suffix. Scrolls to the last line.
void zv_LineWindowPut(zv_LineWindow& lw, const char* label, const char* text);
void zv_LineWindowClear(zv_LineWindow& lw);
void zv_LineWindowDestroy(zv_LineWindow& lw);

#endif
