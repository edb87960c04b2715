/*
 * Checks that the path queries return the length without the terminator, or 0 on failure, and that
 * a directory change shows in the next query.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/zv_PlatformPath.h"

TEST(PlatformPath, ExePathNamesThisProgram) {
  char buffer[ZV_PATH_BUFFER_SIZE];
  std::size_t n = zv_PlatformExePath(buffer, sizeof buffer);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::strlen(buffer), n);
  EXPECT_EQ(std::string(buffer), std::string(ZV_TEST_BINARY_DIR) + "/zv_test_platform");
}

TEST(PlatformPath, PathsThatDoNotFitFail) {
  // Filled with 'x' so that the '\0' expected below can only come from the failing call.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(zv_PlatformExePath(small, sizeof small), 0u);
  EXPECT_EQ(small[0], '\0');
  // Room for one character and the terminator, so this fails only while the working directory is
  // longer than "/".
  char tiny[2] = {'x', 'x'};
  EXPECT_EQ(zv_PlatformCurrentDirectory(tiny, sizeof tiny), 0u);
  EXPECT_EQ(zv_PlatformExePath(nullptr, 10), 0u);
}

TEST(PlatformPath, ChangeDirectory) {
  char before[ZV_PATH_BUFFER_SIZE];
  // Saved before any change, since the working directory belongs to the whole process.
  ASSERT_GT(zv_PlatformCurrentDirectory(before, sizeof before), 0u);
  EXPECT_FALSE(zv_PlatformChangeDirectory("/nonexistent-folder"));
  EXPECT_FALSE(zv_PlatformChangeDirectory(nullptr));
  ASSERT_TRUE(zv_PlatformChangeDirectory("/"));
  char buffer[ZV_PATH_BUFFER_SIZE];
  EXPECT_EQ(zv_PlatformCurrentDirectory(buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, "/");
  // The folder the program started in, for the tests after this one ("/"
  // would fit the buffers that are meant to be too small).
  EXPECT_TRUE(zv_PlatformChangeDirectory(before));
}
