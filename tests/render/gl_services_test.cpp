/*
 * Exercises the select-buffer reader and the texture queries at the GL boundary. The reader is
 * first fed hand-built word arrays, which need no GL context, and then the buffer of a real
 * selection pass, so the assumed record layout is checked against what GL writes. The tests that
 * call GL do so inside the callback given to renderOffscreen, store results in captured locals and
 * check them after it returns.
 */
#include <gtest/gtest.h>

#include "fltk_test_util.h"
#include "render/zv_GL.h"

TEST(GLServices, SelectHitsAreWalkedWithinTheBuffer) {
  // Each record is a name count, the near depth, the far depth, then the names, so the three
  // records end at words 5, 8 and 12.
  const GLuint buffer[] = {2, 0, 0xFFFFFFFFu, 7, 9,  // two names
                           0, 5, 6,                  // none
                           1, 1, 2, 3};              // one
  std::vector<zv_GLSelectHit> hits;
  ASSERT_EQ(zv_GLReadSelectHits(buffer, 12, 3, &hits), 3);
  EXPECT_EQ(hits[0].nameCount, 2u);
  EXPECT_EQ(hits[0].names[0], 7u);
  EXPECT_EQ(hits[0].names[1], 9u);
  EXPECT_DOUBLE_EQ(hits[0].nearDepth, 0.0);
  EXPECT_DOUBLE_EQ(hits[0].farDepth, 1.0);
  EXPECT_EQ(hits[1].nameCount, 0u);
  // Depths are unsigned words scaled by 2^32 - 1, so 0xFFFFFFFF reads as 1.0 and 5 as 5 /
  // 4294967295.
  EXPECT_DOUBLE_EQ(hits[1].nearDepth, 5 / 4294967295.0);
  EXPECT_EQ(hits[2].names[0], 3u);

  struct Case {
    int words, hits, read;
  };
  // Only whole records count: 11 words cut off the last name, and 7 leave the second header one
  // word short. A hit count of -1, which glRenderMode returns on overflow, means reading as many
  // records as fit.
  const Case cases[] = {{12, 2, 2}, {11, 3, 2}, {7, 3, 1}, {12, -1, 3}, {11, -1, 2},
                        {2, 1, 0},  {0, 3, 0},  {12, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(zv_GLReadSelectHits(buffer, c.words, c.hits, &hits), c.read)
        << c.words << " words, " << c.hits << " hits";
    // The vector is reused between cases, so its size also shows that earlier hits are dropped.
    EXPECT_EQ(int(hits.size()), c.read);
  }
  // A name count that runs past the buffer is not followed.
  const GLuint runaway[] = {0xFFFFFFFFu, 0, 0, 1};
  // Adding the 3 header words to this count in 32 bits would wrap to 2 and seem to fit in 4 words.
  EXPECT_EQ(zv_GLReadSelectHits(runaway, 4, 1, &hits), 0);
  EXPECT_EQ(zv_GLReadSelectHits(nullptr, 4, 1, &hits), 0);
  EXPECT_EQ(zv_GLReadSelectHits(buffer, 12, 3, nullptr), 0);
}

// The selection layout the pick relies on, from a real GL_SELECT pass.
TEST(GLServices, SelectionModeGivesStandardRecords) {
  ASSERT_TRUE(zvtest::hasDisplay());
  int hitCount = -1;
  std::vector<GLuint> names;
  double nearDepth = -1, farDepth = -1;
  zvtest::Pixels pixels;
  ASSERT_TRUE(zvtest::renderOffscreen(32, 32,
                                      [&](int, int) {
                                        GLuint buffer[64];
                                        // GL needs the buffer set before it enters selection mode.
                                        glSelectBuffer(64, buffer);
                                        glRenderMode(GL_SELECT);
                                        glInitNames();
                                        // glLoadName replaces the top of the name stack and is an
                                        // error on an empty one, so a placeholder goes in first.
                                        glPushName(0);
                                        glMatrixMode(GL_PROJECTION);
                                        glLoadIdentity();
                                        glOrtho(-1, 1, -1, 1, -1, 1);
                                        glMatrixMode(GL_MODELVIEW);
                                        glLoadIdentity();
                                        glLoadName(5);
                                        glPushName(42);
                                        glBegin(GL_QUADS);
                                        // The quad is tilted so its depths differ: under this
                                        // projection z = 0.4 maps to depth 0.3 and z = 0.2 to 0.4.
                                        glVertex3d(-0.5, -0.5, 0.2);
                                        glVertex3d(0.5, -0.5, 0.2);
                                        glVertex3d(0.5, 0.5, 0.4);
                                        glVertex3d(-0.5, 0.5, 0.4);
                                        glEnd();
                                        // Changing the name stack after a hit writes the record,
                                        // with the names as they stood before the pop: 5, 42.
                                        glPopName();
                                        const int n = glRenderMode(GL_RENDER);
                                        std::vector<zv_GLSelectHit> hits;
                                        hitCount = zv_GLReadSelectHits(buffer, 64, n, &hits);
                                        if (hitCount == 1) {
                                          names.assign(hits[0].names,
                                                       hits[0].names + hits[0].nameCount);
                                          nearDepth = hits[0].nearDepth;
                                          farDepth = hits[0].farDepth;
                                        }
                                      },
                                      pixels));
  ASSERT_EQ(hitCount, 1);
  EXPECT_EQ(names, (std::vector<GLuint>{5, 42}));
  EXPECT_GE(nearDepth, 0.0);
  EXPECT_LT(nearDepth, farDepth);
  EXPECT_LE(farDepth, 1.0);
}

TEST(GLServices, TextureNamesAndSizes) {
  ASSERT_TRUE(zvtest::hasDisplay());
  bool unknownIsTexture = true, liveIsTexture = false, deletedIsTexture = true;
  bool sized = false, deletedSized = true;
  int w = 0, h = 0, dw = -1, dh = -1;
  // Starts as an error so that only a real glGetError result can pass the check.
  GLenum zeroError = GL_INVALID_VALUE;
  zvtest::Pixels pixels;
  ASSERT_TRUE(zvtest::renderOffscreen(16, 16,
                                      [&](int, int) {
                                        unknownIsTexture = glIsTexture(123456) == GL_TRUE;
                                        GLuint name = 0;
                                        glGenTextures(1, &name);
                                        // A generated name becomes a texture only once it is
                                        // bound; before that glIsTexture is false.
                                        glBindTexture(GL_TEXTURE_2D, name);
                                        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 128, 0,
                                                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                                        liveIsTexture = glIsTexture(name) == GL_TRUE;
                                        sized = zv_GLGetTextureSize(name, &w, &h);
                                        const GLuint zero = 0;
                                        // Clears pending errors so that the next reading belongs
                                        // to the deletion of name 0, which GL silently ignores.
                                        while (glGetError() != GL_NO_ERROR) {
                                        }
                                        glDeleteTextures(1, &zero);
                                        zeroError = glGetError();
                                        glDeleteTextures(1, &name);
                                        deletedIsTexture = glIsTexture(name) == GL_TRUE;
                                        deletedSized = zv_GLGetTextureSize(name, &dw, &dh);
                                      },
                                      pixels));
  EXPECT_FALSE(unknownIsTexture);
  EXPECT_TRUE(liveIsTexture);
  EXPECT_TRUE(sized);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(zeroError, GLenum(GL_NO_ERROR));
  EXPECT_FALSE(deletedIsTexture);
  EXPECT_FALSE(deletedSized);
  // A failed size query overwrites the outputs with 0, here replacing the initial -1.
  EXPECT_EQ(dw, 0);
  EXPECT_EQ(dh, 0);
}
