// zvut_FrameControl: keeps the main loop at a fixed frame rate. Once per step
// it either waits (in 1 ms sleeps) until the step's frame time has come, or,
// when the loop has fallen more than one frame behind, clears the draw flag
// so that the logic keeps its pace while drawing is dropped.
//
// Frame times are measured from the start of the current measuring second,
// not from the previous frame, so rounding never accumulates: with the
// default 1000/60 ms they fall 16, 33, 49, 66, ... ms after the base time,
// and a frame is released in the first millisecond after its time. Every
// 1000 ms the counts of the second are kept and a new schedule begins.
//
// Times are the platform clock's wrapping 32-bit milliseconds: sums are taken
// modulo 2^32 and two times are compared by their signed difference, so the
// pacing runs on across the wrap. A plain record: the application sets and
// reads its fields directly.
#ifndef ZVUT_FRAMECONTROL_H
#define ZVUT_FRAMECONTROL_H

#include <cstdint>

class zvut_FrameControl {
public:
  // 1000/60 rounded to the nearest float (bit pattern 0x41855555).
  static constexpr float kDefaultMsPerFrame = 1000.0f / 60.0f;

  zvut_FrameControl() = default;

  // One step: decides the draw flag, sleeping until the frame's time when it
  // is to be drawn.
  void controlFrameRate();

  std::uint32_t baseTime = 0;       // clock reading at which this second began
  std::uint32_t lastFrameCount = 0; // frames begun in the last whole second
  std::uint32_t lastSkipCount = 0;  // frames skipped in the last whole second
  float msPerFrame = kDefaultMsPerFrame;
  bool drawFlag = false;  // meaningful after a call: draw this step's frame
  bool skipMode = true;   // false: every step waits for its time and draws
  bool firstCall = true;
  std::uint32_t frameCount = 0;  // frames begun in the current second
  std::uint32_t skipCount = 0;   // frames skipped in the current second
};

// The counterpart of the application's raising of the timer resolution.
void zvut_EndTimerPeriod();

#endif
