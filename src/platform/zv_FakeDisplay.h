// zv_FakeDisplay: a display source whose modes, windows and message boxes
// are what a test puts into it, recording what the switching code did.
//
// Changing to a mode of the list (or to the current one) succeeds and makes
// it current unless changeFails is set; restoring returns to the mode that
// was current before the first change.
#ifndef ZV_FAKEDISPLAY_H
#define ZV_FAKEDISPLAY_H

#include <map>
#include <string>
#include <vector>

#include "platform/zv_PlatformDisplay.h"

class zv_FakeDisplay : public zv_DisplaySource {
public:
  struct FakeWindow {
    zv_WindowHandle handle = 0;
    zv_TopWindowInfo info;
    zv_WindowPlacement placement;
  };
  struct Message {
    zv_WindowHandle owner = 0;
    std::string text;
    std::string caption;
  };

  bool getCurrentMode(zv_WindowHandle window, zv_DisplayMode* out) override;
  bool getMode(int index, zv_DisplayMode* out) override;
  int changeMode(const zv_DisplayMode* mode) override;
  bool setTopmost(zv_WindowHandle window, bool topmost) override;
  std::vector<zv_WindowHandle> getTopWindows() override;
  bool getWindowInfo(zv_WindowHandle window, zv_TopWindowInfo* out) override;
  bool getPlacement(zv_WindowHandle window, zv_WindowPlacement* out) override;
  bool setPlacement(zv_WindowHandle window, const zv_WindowPlacement& placement) override;
  void messageBox(zv_WindowHandle owner, const std::string& text,
                  const std::string& caption) override;

  // Appends a visible, titled, unowned window.
  FakeWindow& addWindow(zv_WindowHandle handle, const zv_WindowPlacement& placement,
                    const std::string& title = "window", const std::string& className = "class");
  FakeWindow* findWindow(zv_WindowHandle handle);

  zv_DisplayMode current{1920, 1080, 32, 60};
  std::vector<zv_DisplayMode> modes;  // the list getMode walks
  bool changeFails = false;           // every change to another mode fails
  std::vector<FakeWindow> windows;        // bottom to top

  // Record of the calls.
  std::vector<zv_DisplayMode> modesSet;  // every successful change to a mode
  int restores = 0;                      // changeMode(null) calls
  std::map<zv_WindowHandle, bool> topmost;
  int placementsSet = 0;
  std::vector<Message> messages;

private:
  bool m_changed = false;
  zv_DisplayMode m_original;
};

#endif
