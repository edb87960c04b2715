// The process-wide count of changes made to half-edge elements one by one,
// by whoever makes them: a vertex moved, a loop's draw-skip value or
// tessellation switch changed, its normal and tessellation dropped. Together
// with a solid's own change count (zv_DrawCache) it tells a drawer when
// what it copied out of a solid's elements no longer holds.
#ifndef ZV_ELEMENTEDITS_H
#define ZV_ELEMENTEDITS_H

#include <cstdint>

inline std::uint64_t glElementEditCount = 0;

inline void zv_NoteElementEdit() { ++glElementEditCount; }
inline std::uint64_t zv_GetElementEditCount() { return glElementEditCount; }

#endif
