/*
 * Checks forty global preset materials against a table of texts, before and after the call that
 * fills them. Row i of the table and pointer i belong together, and a shared helper parses the row
 * and compares it with the material. Because the presets are mutable globals, their state before
 * the fill is examined in a child process, and the tests that use the table call
 * zv_InitPresetMaterials themselves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/zv_PresetMaterial.h"

namespace {

// The presets as the design lists them: ambient | diffuse | specular | shininess.
const char* const kExpected[40] = {
    "0.1, 0.2, 0.2 | 0, 0.5, 0.5 | 0.2, 0.2, 0.2 | 60",
    "0.2, 0.2, 0.2 | 0.4, 0.4, 0.4 | 0.01, 0.01, 0.01 | 10",
    "0.1, 0.07, 0.07 | 0.44, 0.17, 0.1 | 0.6, 0.39, 0.1 | 16",
    "0.04, 0.11, 0.07 | 0.09, 0.39, 0.18 | 0.08, 0.67, 0.1 | 14",
    "0.01, 0.03, 0.21 | 0.07, 0.12, 0.49 | 0.53, 0.52, 0.91 | 11",
    "0.36, 0.28, 0.18 | 0.56, 0.52, 0.29 | 0.72, 0.45, 0.4 | 33",
    "0.15, 0.28, 0.23 | 0.23, 0.47, 0.19 | 0.37, 0.68, 0.28 | 20",
    "0.32, 0.29, 0.18 | 0.64, 0.61, 0.5 | 0.4, 0.29, 0.17 | 15",
    "0.21, 0.09, 0.23 | 0.64, 0.54, 0.6 | 0.4, 0.26, 0.37 | 15",
    "0.01, 0.22, 0.4 | 0.2, 0.66, 0.92 | 0.47, 0.74, 0.74 | 17",
    "0.18, 0.14, 0 | 0.84, 0.86, 0.07 | 0.92, 0.82, 0.49 | 17",
    "0.14, 0, 0 | 0.62, 0, 0 | 1, 0.46, 0.46 | 18",
    "0, 0.1, 0 | 0, 0.7, 0 | 0.47, 0.98, 0.49 | 17",
    "0.3, 0.3, 0.3 | 0.7, 0, 0 | 0.2, 0.2, 0.2 | 17",
    "0.6, 0.2, 0.3 | 0.9, 0.55, 0.55 | 0.2, 0.2, 0.2 | 17",
    "0.2, 0, 0 | 0.4, 0, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.8, 0.3, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.8, 0.6, 0.4 | 0.2, 0.2, 0.2 | 17",
    "0.2, 0.1, 0 | 0.35, 0.15, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.8, 0.6, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.8, 0.7, 0.6 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.4, 0.3, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0, 0.5, 0 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.5, 0.7, 0.3 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0, 0.6, 0.6 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.5, 0.7, 0.7 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0, 0, 0.7 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.4, 0.4, 0.9 | 0.2, 0.2, 0.2 | 17",
    "0.1, 0.4, 0.1 | 0, 0.2, 0 | 0.2, 0.2, 0.2 | 17",
    "0.1, 0.1, 0.4 | 0, 0, 0.25 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.1, 0.3 | 0.3, 0, 0.3 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.4, 0, 0.8 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.7, 0, 0.7 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.5, 0.4, 0.9 | 0.2, 0.2, 0.2 | 17",
    "0.5, 0.3, 0.4 | 0.9, 0.5, 0.7 | 0.2, 0.2, 0.2 | 17",
    "0.3, 0.3, 0.3 | 0.8, 0.8, 0.8 | 0.1, 0.1, 0.1 | 17",
    "0.3, 0.3, 0.3 | 0.6, 0.6, 0.6 | 0.1, 0.1, 0.1 | 17",
    "0.3, 0.3, 0.3 | 0.2, 0.2, 0.2 | 0.1, 0.1, 0.1 | 17",
    "0.3, 0.3, 0.3 | 0.04, 0.04, 0.04 | 0.2, 0.2, 0.2 | 17",
    "0, 0, 0 | 0, 0, 0 | 0, 0, 0 | 17",
};

// The order matters: entry i must be the preset whose values stand in kExpected[i], so index 11 is
// zv_PresetMaterial12 with diffuse (0.62, 0, 0).
zv_Material* const kPresets[40] = {
    &zv_PresetMaterial01, &zv_PresetMaterial02, &zv_PresetMaterial03, &zv_PresetMaterial04,
    &zv_PresetMaterial05, &zv_PresetMaterial06, &zv_PresetMaterial07, &zv_PresetMaterial08,
    &zv_PresetMaterial09, &zv_PresetMaterial10, &zv_PresetMaterial11, &zv_PresetMaterial12,
    &zv_PresetMaterial13, &zv_PresetMaterial14, &zv_PresetMaterial15, &zv_PresetMaterial16,
    &zv_PresetMaterial17, &zv_PresetMaterial18, &zv_PresetMaterial19, &zv_PresetMaterial20,
    &zv_PresetMaterial21, &zv_PresetMaterial22, &zv_PresetMaterial23, &zv_PresetMaterial24,
    &zv_PresetMaterial25, &zv_PresetMaterial26, &zv_PresetMaterial27, &zv_PresetMaterial28,
    &zv_PresetMaterial29, &zv_PresetMaterial30, &zv_PresetMaterial31, &zv_PresetMaterial32,
    &zv_PresetMaterial33, &zv_PresetMaterial34, &zv_PresetMaterial35, &zv_PresetMaterial36,
    &zv_PresetMaterial37, &zv_PresetMaterial38, &zv_PresetMaterial39, &zv_PresetMaterial40,
};

// Colours are compared exactly as floats: the values are stored as floats of
// the listed decimals.
void expectRGB(const zv_Color* c, float r, float g, float b) {
  // EXPECT_EQ allows no rounding difference, unlike EXPECT_FLOAT_EQ. Alpha is not in the table and
  // must be 1 for each colour passed in.
  EXPECT_EQ(c->getR(), r);
  EXPECT_EQ(c->getG(), g);
  EXPECT_EQ(c->getB(), b);
  EXPECT_EQ(c->getA(), 1.0f);
}

// Needs zv_InitPresetMaterials to have run with no preset changed since. The trace message gives
// the preset number counted from 1, as in the variable names.
void expectAllPresets() {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(testing::Message() << "preset " << i + 1 << ": " << kExpected[i]);
    float a[3], d[3], s[3], sh;
    // sscanf returns the number of values it converted: three colours of three parts and the
    // shininess make 10. With fewer, ASSERT_EQ leaves the function before an unset float is read.
    ASSERT_EQ(std::sscanf(kExpected[i], "%f, %f, %f | %f, %f, %f | %f, %f, %f | %f", &a[0], &a[1],
                          &a[2], &d[0], &d[1], &d[2], &s[0], &s[1], &s[2], &sh),
              10);
    const zv_Material* m = kPresets[i];
    EXPECT_EQ(m->getAlpha(), 1.0f);
    expectRGB(m->getAmbient(), a[0], a[1], a[2]);
    expectRGB(m->getDiffuse(), d[0], d[1], d[2]);
    expectRGB(m->getSpecular(), s[0], s[1], s[2]);
    // The rows hold no emission, so black is expected for every preset.
    expectRGB(m->getEmission(), 0, 0, 0);
    EXPECT_EQ(m->getShininess(), sh);
  }
}

}  // namespace

// The defaults are seen in a fresh process: any test that called the
// initialisation before this one would have set the table.
TEST(PresetMaterialDeathTest, DefaultsUntilInitThenTheTable) {
  // The threadsafe style starts the test binary again for the child, which reaches the statement
  // below before any fill. A plain fork would inherit what earlier tests had done to the presets
  // in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const zv_Material defaults;
        int differing = 0;
        for (int i = 0; i < 40; ++i) {
          // The child lists each differing preset before it exits, so one failing run shows them
          // all.
          if (!(*kPresets[i] == defaults)) {
            std::fprintf(stderr, "preset %d is not the default material\n", i + 1);
            ++differing;
          }
        }
        const zv_Color* diffuse = zv_PresetMaterial01.getDiffuse();
        const bool black = diffuse->getR() == 0 && diffuse->getG() == 0 && diffuse->getB() == 0;
        std::exit(differing == 0 && black ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Only the parent process gets here, since the child has exited. Preset 1 goes from a black
  // diffuse to (0, 0.5, 0.5), checked once without the parsed table.
  zv_InitPresetMaterials();
  expectRGB(zv_PresetMaterial01.getDiffuse(), 0, 0.5f, 0.5f);
  EXPECT_EQ(zv_PresetMaterial01.getShininess(), 60.0f);
  expectAllPresets();
}

TEST(PresetMaterial, InitAgainRestoresTheValues) {
  // The first call frees this test from the test order. The edits then change a colour, an alpha
  // and a shininess on three presets, for example preset 36 from diffuse (0.8, 0.8, 0.8) to (0, 0,
  // 1), and the second call must overwrite them.
  zv_InitPresetMaterials();
  zv_PresetMaterial36.setDiffuse(0.0f, 0.0f, 1.0f);
  zv_PresetMaterial12.setAlpha(0.5f);
  zv_PresetMaterial40.setShininess(1.0f);
  zv_InitPresetMaterials();
  expectAllPresets();
}

TEST(PresetMaterial, DefaultColor) {
  // Nothing is initialised here, so these values must hold whether or not another test has filled
  // the presets.
  EXPECT_EQ(zv_DefaultColor.getObjectType(), ZV_OBJ_COLOR);
  EXPECT_FLOAT_EQ(zv_DefaultColor.getR(), 0.2f);
  EXPECT_FLOAT_EQ(zv_DefaultColor.getG(), 0.2f);
  EXPECT_FLOAT_EQ(zv_DefaultColor.getB(), 0.2f);
  EXPECT_FLOAT_EQ(zv_DefaultColor.getA(), 1.0f);
}
