/*
 * Checks the values that lights and pick results store, without drawing anything. Light setters
 * replace input outside their limits rather than refuse the call, and copies of a light or a pick
 * result have storage of their own. Getters called with a bad index return a fixed neutral value,
 * so a caller may read past the end without harm.
 */
#include <gtest/gtest.h>

#include "scene/zv_Light.h"
#include "scene/zv_Model.h"
#include "scene/zv_PickData.h"

TEST(Light, Defaults) {
  zv_Light light(ZV_LIGHT_SPOT);
  EXPECT_EQ(light.getObjectType(), 17);
  EXPECT_EQ(light.getLightType(), 2);
  EXPECT_EQ(light.getAttenuation(0), 0);
  EXPECT_EQ(light.getAttenuation(1), 0);
  EXPECT_EQ(light.getAttenuation(2), 1);
  EXPECT_EQ(light.getSpotExponent(), 0);
  EXPECT_EQ(light.getSpotCutOff(), 0.19634954084936207);
  ASSERT_NE(light.getPaletteData(), nullptr);
  // Pushed before the copy is made, so that the copy has an entry to carry over.
  light.pushPalette(zv_Material());
  EXPECT_EQ(light.getPaletteSize(), 1);
  light.setLightType(9);
  EXPECT_EQ(light.getLightType(), 9);

  const zv_Light copy(light);
  EXPECT_NE(copy.getPaletteData(), light.getPaletteData());
  EXPECT_EQ(copy.getPaletteSize(), 1);
  EXPECT_EQ(copy.getLightType(), 9);
}

TEST(Light, AttenuationClampsAndOrder) {
  zv_Light light(ZV_LIGHT_POINT);
  light.setAttenuation(0.5, -1, 1);
  EXPECT_EQ(light.getAttenuation(0), 0.5);
  EXPECT_EQ(light.getAttenuation(1), 0);
  EXPECT_EQ(light.getAttenuation(2), 1);
  // Below 1e-8 a factor becomes 0, while 1e-8 itself is kept. An index outside 0 to 2 reads as 0.
  light.setAttenuation(9e-9, 1e-8, 2);
  EXPECT_EQ(light.getAttenuation(0), 0);
  EXPECT_EQ(light.getAttenuation(1), 1e-8);
  EXPECT_EQ(light.getAttenuation(2), 2);
  EXPECT_EQ(light.getAttenuation(3), 0);
  EXPECT_EQ(light.getAttenuation(-1), 0);
  light.setSpotExponent(-3);
  EXPECT_EQ(light.getSpotExponent(), 0);
  light.setSpotExponent(64);
  EXPECT_EQ(light.getSpotExponent(), 64);
}

TEST(Light, SpotCutOffClamps) {
  struct Case {
    double in, stored;
  };
  // The upper bound itself is kept, but 2.0, beyond it, becomes 1e-8 and not the bound. Negative
  // values and those below 1e-8, such as 5e-9, become 0.
  const Case cases[] = {
      {1.5707963267948966, 1.5707963267948966}, {2.0, 1e-8}, {-0.1, 0}, {5e-9, 0}, {0.5, 0.5}};
  for (const Case& c : cases) {
    zv_Light light(ZV_LIGHT_SPOT);
    light.setSpotCutOff(c.in);
    EXPECT_EQ(light.getSpotCutOff(), c.stored) << c.in;
  }
}

TEST(PickData, HitsCopiesAndSafeGetters) {
  zv_Model a, b;
  zv_PickData pick;
  EXPECT_EQ(pick.getObjectType(), 37);
  EXPECT_EQ(pick.getSize(), 0);
  pick.push(&a, 7, ZV_PICK_FACE, 0.25, 0.5);
  pick.push(&b, 3, ZV_PICK_VERTEX, 0.125, 0.75);

  zv_PickData copy(pick);
  zv_PickData assigned;
  // Gives the target an old hit, so that assignment must replace and not append: the size is then
  // 2, not 3.
  assigned.push(&a, 1, 44, 0, 0);
  assigned = pick;
  for (const zv_PickData* p : {&pick, &copy, &assigned}) {
    EXPECT_EQ(p->getObjectType(), 37);
    ASSERT_EQ(p->getSize(), 2);
    EXPECT_EQ(p->getModel(0), &a);
    EXPECT_EQ(p->getID(0), 7);
    EXPECT_EQ(p->getType(0), 45);
    EXPECT_EQ(p->getNearDepth(0), 0.25);
    EXPECT_EQ(p->getFarDepth(0), 0.5);
    EXPECT_EQ(p->getModel(1), &b);
    EXPECT_EQ(p->getType(1), 42);
    EXPECT_EQ(p->getFarDepth(1), 0.75);
  }
  for (int i : {-1, 2, 1000}) {
    EXPECT_EQ(pick.getModel(i), nullptr);
    // A missing hit has id -1, since 0 could be mistaken for an index.
    EXPECT_EQ(pick.getID(i), -1);
    EXPECT_EQ(pick.getType(i), 0);
    EXPECT_EQ(pick.getNearDepth(i), 0.0);
    EXPECT_EQ(pick.getFarDepth(i), 0.0);
  }
  pick.clear();
  EXPECT_EQ(pick.getSize(), 0);
  EXPECT_EQ(pick.getModel(0), nullptr);
  EXPECT_EQ(copy.getSize(), 2);
}
