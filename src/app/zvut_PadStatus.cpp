/*
 * Resets a pad record to its neutral state and finds the stick value that a pad axis number names.
 */
#include "app/zvut_PadStatus.h"

#include <cstring>

void zvut_PadStatus::clear() {
  std::memset(buttons, 0, sizeof buttons);
  up = down = left = right = 0;
  std::memset(stickX, 0, sizeof stickX);
  std::memset(stickY, 0, sizeof stickY);
  pov = -1;
}

std::int16_t* zvut_PadStatus::axis(int padAxis) {
  if (padAxis < 1 || padAxis > 2 * kStickCount) return nullptr;
  // Axis 4 gives stick 1 with remainder 1, hence stickY[1].
  int stick = (padAxis - 1) / 2;
  return (padAxis - 1) % 2 == 0 ? &stickX[stick] : &stickY[stick];
}
