/*
 * Answers the display calls from plain fields and records the ones that change something.
 * changeMode moves the current mode and remembers the one to restore, while the info and placement
 * calls look a handle up through findWindow and copy data in or out. Calls that fail leave both
 * the state and the record as they were.
 */
#include "platform/zv_FakeDisplay.h"

namespace {
bool SameMode(const zv_DisplayMode& a, const zv_DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.frequency == b.frequency;
}
}  // namespace

bool zv_FakeDisplay::getCurrentMode(zv_WindowHandle, zv_DisplayMode* out) {
  if (!out) return false;
  *out = current;
  return true;
}

bool zv_FakeDisplay::getMode(int index, zv_DisplayMode* out) {
  if (!out || index < 0 || index >= static_cast<int>(modes.size())) return false;
  *out = modes[index];
  return true;
}

int zv_FakeDisplay::changeMode(const zv_DisplayMode* mode) {
  if (!mode) {
    // Counted even when no mode was changed, in which case the current mode stays.
    ++restores;
    if (m_changed) current = m_original;
    m_changed = false;
    return ZV_DISP_CHANGE_SUCCESSFUL;
  }
  if (SameMode(*mode, current)) return ZV_DISP_CHANGE_SUCCESSFUL;
  bool listed = false;
  for (const zv_DisplayMode& m : modes) listed = listed || SameMode(m, *mode);
  // Checked before changeFails, so an unlisted mode reports ZV_DISP_CHANGE_BADMODE even while that
  // flag is set.
  if (!listed) return ZV_DISP_CHANGE_BADMODE;
  if (changeFails) return ZV_DISP_CHANGE_FAILED;
  // Saved only on the first change since a restore, and before current is overwritten: going from
  // A to B to C and then restoring gives A.
  if (!m_changed) m_original = current;
  m_changed = true;
  current = *mode;
  modesSet.push_back(*mode);
  return ZV_DISP_CHANGE_SUCCESSFUL;
}

bool zv_FakeDisplay::setTopmost(zv_WindowHandle window, bool on) {
  if (!window) return false;
  // Any nonzero handle is recorded, whether or not it is in windows.
  topmost[window] = on;
  return true;
}

std::vector<zv_WindowHandle> zv_FakeDisplay::getTopWindows() {
  std::vector<zv_WindowHandle> handles;
  for (const FakeWindow& w : windows) handles.push_back(w.handle);
  return handles;
}

bool zv_FakeDisplay::getWindowInfo(zv_WindowHandle window, zv_TopWindowInfo* out) {
  FakeWindow* w = findWindow(window);
  if (!w || !out) return false;
  *out = w->info;
  return true;
}

bool zv_FakeDisplay::getPlacement(zv_WindowHandle window, zv_WindowPlacement* out) {
  FakeWindow* w = findWindow(window);
  if (!w || !out) return false;
  *out = w->placement;
  return true;
}

bool zv_FakeDisplay::setPlacement(zv_WindowHandle window, const zv_WindowPlacement& p) {
  FakeWindow* w = findWindow(window);
  if (!w) return false;
  w->placement = p;
  ++placementsSet;
  return true;
}

void zv_FakeDisplay::messageBox(zv_WindowHandle owner, const std::string& text,
                                const std::string& caption) {
  messages.push_back(Message{owner, text, caption});
}

zv_FakeDisplay::FakeWindow& zv_FakeDisplay::addWindow(zv_WindowHandle handle,
                                                  const zv_WindowPlacement& placement,
                                                  const std::string& title,
                                                  const std::string& className) {
  FakeWindow w;
  w.handle = handle;
  w.info.visible = true;
  w.info.title = title;
  w.info.className = className;
  w.placement = placement;
  windows.push_back(w);
  // The reference points into the vector, so a later addWindow may invalidate it.
  return windows.back();
}

zv_FakeDisplay::FakeWindow* zv_FakeDisplay::findWindow(zv_WindowHandle handle) {
  for (FakeWindow& w : windows) {
    // With duplicate handles the one nearest the front of the list wins.
    if (w.handle == handle) return &w;
  }
  return nullptr;
}
