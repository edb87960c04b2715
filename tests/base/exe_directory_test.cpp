/*
 * Checks that a path is cut at its last slash, with "/app" giving the root and a bare name coming
 * back unchanged, and that the program's folder can be made current.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/zv_ExeDirectory.h"

TEST(ExeDirectory, FolderOfPath) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/usr/local/bin/app", "/usr/local/bin"},
      {"/app", "/"},
      {"app", "app"},
      {"/a/b/", "/a/b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zv_DirectoryOfPath(c.path), c.folder) << c.path;
}

TEST(ExeDirectory, ProgramFolderBecomesCurrent) {
  EXPECT_EQ(zv_GetExeDirectory(), ZV_TEST_BINARY_DIR);
  ASSERT_TRUE(zv_SetCurrentDirectoryToExe());
  EXPECT_EQ(zv_GetCurrentDirectory(), ZV_TEST_BINARY_DIR);
}
