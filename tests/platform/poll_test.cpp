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
// program goes on (FLTK's own opening of the display would end it). Run in
// a fresh process, which has not opened the display yet.
TEST(PlatformPollDeathTest, NoDisplayReadsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (fl_display) std::exit(2);
        setenv("DISPLAY", ":997", 1);
        int x = 5;
        int y = 5;
        const bool key = zv_PollKey(FL_Up);
        const bool pointer = zv_PollPointer(&x, &y);
        std::exit(!key && !pointer && x == 5 && y == 5 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
