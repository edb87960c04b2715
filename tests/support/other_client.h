// Another program on the test display: a window on an X connection of its
// own, which the program under test knows nothing of, and the X input focus
// moved between it and the program's windows as a user moves it.
#ifndef ZV_TESTS_OTHER_CLIENT_H
#define ZV_TESTS_OTHER_CLIENT_H

namespace zvtest {

class OtherClient {
public:
  // The focus value "PointerRoot": the keys go to the window under the
  // pointer.
  static constexpr unsigned long kPointerRoot = 1;

  // Maps a width x height window at (x, y) and waits until it is viewable.
  OtherClient(int x, int y, int width, int height);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // True once the window is viewable.
  bool ok() const { return m_window != 0; }
  unsigned long window() const { return m_window; }
  // The screen's root window.
  unsigned long root() const;

  // Gives the X input focus to window (this client's, the program's or
  // kPointerRoot) and waits until the server reports it there. Under a
  // window manager a top-level window is activated, as a click on it
  // would; otherwise the focus is set directly.
  bool focus(unsigned long window, bool underWindowManager);
  // The middle of window (any client's) in screen pixels.
  bool centreOf(unsigned long window, int* x, int* y);

private:
  void* m_display = nullptr;  // its own connection
  unsigned long m_window = 0;
};

// What OtherClient::focus does, on a connection of its own for the while.
bool giveFocus(unsigned long window, bool underWindowManager);

}  // namespace zvtest

#endif
