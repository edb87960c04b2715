// Platform layer: the polled key and pointer state of the 3D view, standing
// in for FLTK's immediate queries (Fl::get_key, Fl::get_mouse), which ask the
// X server once per call, and whether this program has the keyboard focus.
//
// Supports (Linux / X11, on FLTK's display connection):
//   - keys by FLTK key number (for these an X keysym), answered from one
//     XQueryKeymap; keysyms map to keycodes as FLTK maps them
//   - keys belong to the program that has the focus: while the X input focus
//     lies outside this program's windows every key reads as up, as a
//     program sees only the keys sent to it; once the focus is back, a key
//     still held reads as down and one released meanwhile as up
//   - the focus: the X input focus is one of this program's windows (its
//     subwindows, menus and dialogs count); where the focus is PointerRoot
//     or the root window (no window manager: the focus follows the pointer),
//     the top-level window under the pointer is one of them; None is no
//     focus
//   - the pointer's position on the screen, from one XQueryPointer on the
//     root window
//   - one snapshot of each per round of FLTK event handling: the first query
//     after Fl::wait/Fl::check asks the server, later queries reuse the
//     answer until FLTK handles events again (or zv_InvalidatePoll), so a
//     frame that reads every key costs one round trip, not one per key. The
//     focus costs one XGetInputFocus a round, asked by a key query only when
//     the key is down; where the focus follows the pointer it takes the
//     round's pointer snapshot, which the pointer queries then reuse
//   - counts of the server queries made, for tests and benchmarks
// Does not support:
//   - key presses and releases between two snapshots (a key pressed and let
//     go within one round of event handling is not seen)
//   - a program that never lets FLTK handle events: its snapshot stays as it
//     was first taken unless it calls zv_InvalidatePoll
//   - a window manager that leaves the focus PointerRoot: the top-level
//     window under the pointer is then its frame, not this program's window
#ifndef ZV_PLATFORMPOLL_H
#define ZV_PLATFORMPOLL_H

// True while the key with this FLTK key number is down and this program has
// the focus. Key numbers that name no key of the keyboard, and every key
// without a display, read as up.
bool zv_PollKey(int flKey);

// True while this program has the keyboard focus; false without a display.
bool zv_PollFocus();

// The pointer's position in screen pixels; false (x, y untouched) without a
// display.
bool zv_PollPointer(int* x, int* y);

// Forgets the snapshots: the next query asks the server again.
void zv_InvalidatePoll();

// Server queries made so far.
struct zv_PollCounts {
  long keymapQueries = 0;
  long pointerQueries = 0;
  long focusQueries = 0;
};
zv_PollCounts zv_GetPollCounts();

#endif
