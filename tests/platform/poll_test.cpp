#include <gtest/gtest.h>

#include <FL/Enumerations.H>
#include <FL/x.H>
#undef None
#undef Bool
#undef Status

#include <cstdlib>
#include <string>

#include "platform/zv_PlatformPoll.h"

// Without a display every key reads as up and the pointer is unknown; the
// program goes on (FLTK's own opening of the display would end it).
TEST(PlatformPoll, NoDisplayReadsNothing) {
  if (fl_display) GTEST_SKIP() << "this process has opened the display already";
  const char* saved = std::getenv("DISPLAY");
  const std::string display = saved ? saved : "";
  setenv("DISPLAY", ":997", 1);
  int x = 5, y = 5;
  EXPECT_FALSE(zv_PollKey(FL_Up));
  EXPECT_FALSE(zv_PollPointer(&x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  if (saved) {
    setenv("DISPLAY", display.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}
