#include <gtest/gtest.h>

#include <FL/Enumerations.H>
#include <FL/x.H>
#undef None
#undef Bool
#undef Status

#include <cstdlib>
#include <string>

#include "platform/zv_PlatformPoll.h"

// Without a display every key reads as up, the pointer is unknown and the
// focus is not the program's; the program goes on (FLTK's own opening of the
// display would end it). Run in a fresh process, which has not opened the
// display yet.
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
        const bool focus = zv_PollFocus();
        std::exit(!key && !pointer && !focus && x == 5 && y == 5 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
