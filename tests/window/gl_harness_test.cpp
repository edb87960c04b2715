/*
 * Draws one frame in two flat colours through the render helper and checks single pixels of the
 * copy it reads back, so its size, its colours and which row comes first are known to be right.
 */
#include <gtest/gtest.h>

#include <FL/gl.h>

#include "fltk_test_util.h"

// The harness the rendering tests stand on: a real GL window, drawn and read
// back.
TEST(GlHarness, ClearedWindowReadsBackItsColour) {
  ASSERT_TRUE(zvtest::hasDisplay());
  zvtest::Pixels pixels;
  ASSERT_TRUE(zvtest::renderOffscreen(64, 48,
                                      [](int, int) {
                                        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
                                        glClear(GL_COLOR_BUFFER_BIT);
                                        // A red lower-left quarter.
                                        glEnable(GL_SCISSOR_TEST);
                                        glScissor(0, 0, 32, 24);
                                        glClearColor(1, 0, 0, 1);
                                        glClear(GL_COLOR_BUFFER_BIT);
                                        glDisable(GL_SCISSOR_TEST);
                                      },
                                      pixels));
  ASSERT_EQ(pixels.width, 64);
  ASSERT_EQ(pixels.height, 48);
  // The corner farthest from the red block: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, give or
  // take one for rounding.
  const unsigned char* sky = pixels.at(63, 47);
  EXPECT_NEAR(sky[0], 51, 1);
  EXPECT_NEAR(sky[1], 102, 1);
  EXPECT_NEAR(sky[2], 153, 1);
  const unsigned char* red = pixels.at(0, 0);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  // The scissor box covers x 0 to 31 and y 0 to 23, so this is the first pixel diagonally outside
  // it.
  EXPECT_EQ(pixels.at(32, 24)[0], sky[0]);
}
