// Tests that take the whole screen (fullscreen windows, keyboard grabs) run
// on a private X server of their own, so that they cover no window of the
// tests that ctest runs alongside, and so that they can ask for a screen of
// a given size.
//
// Such tests are written with ZV_PRIVATE_DISPLAY_TEST(Fixture, Name) and are
// registered only in a child process started by runOnPrivateDisplay: an
// ordinary test of the same program starts a private Xvfb of the size
// wanted, runs this program again on it with a filter, and passes when the
// child passes. The child's output goes to the parent's.
#ifndef ZV_TESTS_PRIVATE_DISPLAY_H
#define ZV_TESTS_PRIVATE_DISPLAY_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zvtest {

// Starts Xvfb with one width x height x 24 screen, runs this test program on
// it with --gtest_filter=filter and stops the server. The child's exit
// status; -1 when the server or the child could not be started, -2 when the
// child ran no test.
int runOnPrivateDisplay(const std::string& filter, int width, int height);

// True inside the child started by runOnPrivateDisplay.
bool onPrivateDisplay();

// Registers a test with the factory when onPrivateDisplay(); returns true.
bool registerPrivateTest(const char* suite, const char* name, const char* file, int line,
                         std::function<testing::Test*()> factory);

}  // namespace zvtest

#define ZV_PRIVATE_DISPLAY_TEST(Fixture, Name)                                 \
  class Fixture##_##Name##_Private : public Fixture {                          \
  public:                                                                      \
    void TestBody() override;                                                  \
  };                                                                           \
  [[maybe_unused]] static const bool Fixture##_##Name##_registered =           \
      zvtest::registerPrivateTest(#Fixture, #Name, __FILE__, __LINE__,         \
                                  []() -> testing::Test* {                     \
                                    return new Fixture##_##Name##_Private;     \
                                  });                                          \
  void Fixture##_##Name##_Private::TestBody()

#endif
