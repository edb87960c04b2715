// zvut_PadStatus: one virtual game pad as the framework presents a
// controller (or the keyboard standing in for one). A plain record, copied
// by value.
//
// Stick values run from -1000 to 1000 (Y negative up). Pad axis numbers 1..6
// name the six stick values: 1 stick 0 X, 2 stick 0 Y, 3 stick 1 X, 4 stick 1
// Y, 5 stick 2 X, 6 stick 2 Y.
#ifndef ZVUT_PADSTATUS_H
#define ZVUT_PADSTATUS_H

#include <cstdint>

class zvut_PadStatus {
public:
  static constexpr int kButtonCount = 32;
  static constexpr int kStickCount = 3;

  // All released, sticks centred, point of view centred (-1).
  zvut_PadStatus() { clear(); }
  void clear();

  // The stick value of pad axis 1..6; null for any other number.
  std::int16_t* axis(int padAxis);

  unsigned char buttons[kButtonCount];  // 1 = pressed
  unsigned char up, down, left, right;  // 1 = the direction is held
  std::int16_t stickX[kStickCount];
  std::int16_t stickY[kStickCount];
  // Hundredths of a degree clockwise from up (0 up, 9000 right, 18000 down,
  // 27000 left); -1 when centred.
  std::int32_t pov;
};

#endif
