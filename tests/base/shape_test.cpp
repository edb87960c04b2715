/*
 * Checks how a shape forwards material operations to a palette it only points to. TestShape embeds
 * a palette and hands its address to the base, while a bare zv_Shape has none and must report an
 * error and return fallback values. Tables of lambdas run the operations, and the last test checks
 * that copying a shape does not carry the palette pointer over.
 */
#include <gtest/gtest.h>

#include "report_capture.h"
#include "base/zv_Shape.h"

namespace {

// A concrete shape as the toolkit's shapes are built: it embeds its palette
// and points the base at it.
class TestShape : public zv_Shape {
public:
  // The body runs after m_ownPalette is built, so the base receives the address of a live object.
  // The object type passed to the base is replaced here.
  TestShape() : zv_Shape(ZV_OBJ_SHAPE) {
    setObjectType(ZV_OBJ_INDEXFACESET);
    setPaletteData(&m_ownPalette);
  }
  // Public so that tests can compare the shape's answers with the palette, or change it without
  // going through the shape.
  zv_Palette m_ownPalette;
};

zv_Material materialWithDiffuse(float r) {
  zv_Material m;
  m.setDiffuse(r, 0.0f, 0.0f);
  return m;
}

}  // namespace

TEST(Shape, ConstructionState) {
  zv_Shape bare(ZV_OBJ_SHAPE);
  EXPECT_EQ(bare.getObjectType(), ZV_OBJ_SHAPE);
  EXPECT_EQ(bare.getPaletteData(), nullptr);
  EXPECT_EQ(bare.getMaterialMode(), 0);
  EXPECT_FALSE(bare.hasAttributeData());
  TestShape s;
  EXPECT_EQ(s.getObjectType(), ZV_OBJ_INDEXFACESET);
  EXPECT_EQ(s.getPaletteData(), &s.m_ownPalette);
}

TEST(Shape, PaletteOperationsSetTheMaterialMode) {
  struct Case {
    const char* name;
    unsigned char startMode;
    void (*edit)(zv_Shape&);
    unsigned char mode;
    int size;
    int colorID;
  };
  // Setting the colour ID switches the mode to 1. Adding or setting a material switches it to 2,
  // even for index -1, which leaves the palette as it was. clearMaterial keeps the mode.
  const Case cases[] = {
      {"setColorID", 0, [](zv_Shape& s) { s.setColorID(2); }, 1, 1, 2},
      {"pushPalette", 1, [](zv_Shape& s) { s.pushPalette(materialWithDiffuse(0.5f)); }, 2, 2, 0},
      {"setPalette 3", 0, [](zv_Shape& s) { s.setPalette(materialWithDiffuse(0.5f), 3); }, 2, 4, 0},
      {"setPalette -1", 0, [](zv_Shape& s) { s.setPalette(materialWithDiffuse(0.5f), -1); }, 2, 1,
       0},
      {"clearMaterial", 1, [](zv_Shape& s) { s.clearMaterial(); }, 1, 0, -1},
      {"clearMaterial mode 2", 2, [](zv_Shape& s) { s.clearMaterial(); }, 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestShape s;
    // These edits go straight to the palette, so the mode is set only by setMaterialMode and the
    // edit under test.
    s.m_ownPalette.pushPalette(zv_Material());
    s.m_ownPalette.setColorID(0);
    s.setMaterialMode(c.startMode);
    c.edit(s);
    EXPECT_EQ(s.getMaterialMode(), c.mode);
    EXPECT_EQ(s.getPaletteSize(), c.size);
    EXPECT_EQ(s.m_ownPalette.getSize(), c.size);
    EXPECT_EQ(s.getColorID(), c.colorID);
  }
}

TEST(Shape, QueriesAnswerFromThePalette) {
  TestShape s;
  s.pushPalette(materialWithDiffuse(0.5f));
  EXPECT_EQ(s.getMaterial(0), s.m_ownPalette.getMaterial(0));
  EXPECT_EQ(s.getMaterial(5), &zv_PaletteDefaultMaterial);
  EXPECT_EQ(s.getMaterialVector(), s.m_ownPalette.getMaterialVector());
}

// Without a palette every operation reports and leaves the shape as it was.
TEST(Shape, WithoutPaletteFailsCleanly) {
  struct Case {
    const char* operation;
    void (*call)(zv_Shape&);
  };
  const Case cases[] = {
      {"setColorID", [](zv_Shape& s) { s.setColorID(1); }},
      {"pushPalette", [](zv_Shape& s) { s.pushPalette(zv_Material()); }},
      {"setPalette", [](zv_Shape& s) { s.setPalette(zv_Material(), 0); }},
      {"clearMaterial", [](zv_Shape& s) { s.clearMaterial(); }},
      {"getColorID", [](zv_Shape& s) { EXPECT_EQ(s.getColorID(), -1); }},
      {"getPaletteSize", [](zv_Shape& s) { EXPECT_EQ(s.getPaletteSize(), 0); }},
      {"getMaterial", [](zv_Shape& s) { EXPECT_EQ(s.getMaterial(0), &zv_PaletteDefaultMaterial); }},
      {"getMaterialVector", [](zv_Shape& s) { EXPECT_EQ(s.getMaterialVector(), nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    zv_Shape s(ZV_OBJ_SHAPE);
    // The capture must exist before the call, since the report is written during it.
    zvtest::ReportCapture reports;
    c.call(s);
    EXPECT_EQ(reports.text(), zvtest::fullReport("zv_Shape", c.operation, 1, "Palette Error."));
    EXPECT_EQ(s.getMaterialMode(), 0);
  }
}

TEST(Shape, CopyKeepsItsOwnPalette) {
  TestShape a;
  a.pushPalette(zv_Material());
  a.setAttrSI("k", 1);
  // The palette is a member of a, so a copied pointer would dangle once a is gone. The new copy
  // gets null and an assigned shape keeps its own palette, while mode and attributes are taken
  // over in both cases.
  zv_Shape copy(a);
  EXPECT_EQ(copy.getPaletteData(), nullptr);
  EXPECT_EQ(copy.getMaterialMode(), 2);
  EXPECT_EQ(copy.getObjectType(), ZV_OBJ_INDEXFACESET);
  EXPECT_EQ(copy.getAttrSI("k"), 1);
  TestShape b;
  b = a;
  EXPECT_EQ(b.getPaletteData(), &b.m_ownPalette);
  EXPECT_EQ(b.getMaterialMode(), 2);
  EXPECT_EQ(b.getAttrSI("k"), 1);
}
