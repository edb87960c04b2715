/*
 * Checks a palette as a growable list of materials with one colour ID beside it. Helpers build
 * materials told apart by their diffuse red and compare a palette with a row of such reds. A table
 * of edits covers growing, replacing, shrinking and ignored arguments; further tests cover
 * copying, direct access to the vector and the printed text.
 */
#include <gtest/gtest.h>

#include "report_capture.h"
#include "base/zv_Palette.h"

namespace {

zv_Material materialWithDiffuse(float r) {
  zv_Material m;
  m.setDiffuse(r, 0.0f, 0.0f);
  return m;
}

// Entry i of the palette has diffuse red expected[i] (0 for a default entry).
void expectDiffuseReds(const zv_Palette& p, std::vector<float> expected) {
  // A size mismatch leaves this helper only, so the caller goes on, but entries are not compared
  // against a row of another length.
  ASSERT_EQ(p.getSize(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_FLOAT_EQ(p.getMaterial(static_cast<int>(i))->getDiffuse()->getR(), expected[i])
        << "entry " << i;
}

}  // namespace

TEST(Palette, NewPaletteAndTheDefaultMaterial) {
  zv_Palette p;
  EXPECT_EQ(p.getObjectType(), ZV_OBJ_PALETTE);
  EXPECT_EQ(p.getSize(), 0);
  EXPECT_EQ(p.getColorID(), -1);
  // An index outside the list gives the address of the shared default material, not null, so
  // pointers are compared instead of values.
  EXPECT_EQ(p.getMaterial(0), &zv_PaletteDefaultMaterial);
  EXPECT_TRUE(zv_PaletteDefaultMaterial == zv_Material());
  p.pushPalette(materialWithDiffuse(0.5f));
  for (int index : {-1, 1, 100}) EXPECT_EQ(p.getMaterial(index), &zv_PaletteDefaultMaterial);
  EXPECT_NE(p.getMaterial(0), &zv_PaletteDefaultMaterial);
  p.setColorID(-42);
  EXPECT_EQ(p.getColorID(), -42);
}

TEST(Palette, SetPaletteAndResize) {
  struct Case {
    const char* name;
    std::vector<float> start;
    void (*edit)(zv_Palette&);
    std::vector<float> expected;
  };
  // setPalette past the end grows the list: index 3 on an empty palette gives four entries, with
  // defaults at 0 to 2. A negative index or size changes nothing, while size 0 empties the list.
  const Case cases[] = {
      {"set 3 on empty",
       {},
       [](zv_Palette& p) { p.setPalette(materialWithDiffuse(0.9f), 3); },
       {0, 0, 0, 0.9f}},
      {"set 1 of 2",
       {0.1f, 0.2f},
       [](zv_Palette& p) { p.setPalette(materialWithDiffuse(0.9f), 1); },
       {0.1f, 0.9f}},
      {"set 2 of 2",
       {0.1f, 0.2f},
       [](zv_Palette& p) { p.setPalette(materialWithDiffuse(0.9f), 2); },
       {0.1f, 0.2f, 0.9f}},
      {"set -1",
       {0.1f},
       [](zv_Palette& p) { p.setPalette(materialWithDiffuse(0.9f), -1); },
       {0.1f}},
      {"resize 1 of 3", {0.1f, 0.2f, 0.3f}, [](zv_Palette& p) { p.resizePalette(1); }, {0.1f}},
      {"resize 3 of 1", {0.1f}, [](zv_Palette& p) { p.resizePalette(3); }, {0.1f, 0, 0}},
      {"resize 0", {0.1f, 0.2f}, [](zv_Palette& p) { p.resizePalette(0); }, {}},
      {"resize -1", {0.1f, 0.2f}, [](zv_Palette& p) { p.resizePalette(-1); }, {0.1f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Palette p;
    for (float r : c.start) p.pushPalette(materialWithDiffuse(r));
    c.edit(p);
    // The loop after this check stops one short of the end, because setPalette leaves its own
    // material in the last place.
    expectDiffuseReds(p, c.expected);
    // Appended entries are default materials.
    for (int i = static_cast<int>(c.start.size()); i + 1 < p.getSize(); ++i)
      EXPECT_TRUE(*p.getMaterial(i) == zv_Material());
  }
}

TEST(Palette, EntriesAreCopiesAndTheVectorIsOpen) {
  zv_Palette p;
  zv_Material m = materialWithDiffuse(0.5f);
  p.pushPalette(m);
  // Changing the source after the push must not reach the stored entry, whose green stays 0.
  m.setDiffuse(1.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(p.getMaterial(0)->getDiffuse()->getG(), 0.0f);
  p.getMaterialVector()->push_back(materialWithDiffuse(0.25f));
  expectDiffuseReds(p, {0.5f, 0.25f});
  // An ID other than -1 makes the reset by clearMaterial visible.
  p.setColorID(1);
  p.clearMaterial();
  EXPECT_EQ(p.getSize(), 0);
  EXPECT_EQ(p.getColorID(), -1);
}

TEST(Palette, PrintLines) {
  zv_Palette p;
  p.pushPalette(zv_Material());
  p.pushPalette(materialWithDiffuse(0.5f));
  p.setColorID(1);
  const std::string mat0 =
      "\tMat[PAL0] = {\n\t\talpha = 1;\n\t\tamb = (0.3, 0.3, 0.3, 1);\n"
      "\t\tdiff = (0, 0, 0, 1);\n\t\tspec = (0.2, 0.2, 0.2, 1);\n\t\temis = (0, 0, 0, 1);\n"
      "\t\tshini = 17;\n\t}\n";
  const std::string mat1 =
      "\tMat[PAL1] = {\n\t\talpha = 1;\n\t\tamb = (0.3, 0.3, 0.3, 1);\n"
      "\t\tdiff = (0.5, 0, 0, 1);\n\t\tspec = (0.2, 0.2, 0.2, 1);\n\t\temis = (0, 0, 0, 1);\n"
      "\t\tshini = 17;\n\t}\n";
  {
    zvtest::ReportCapture reports;
    p.Print(0, "");
    EXPECT_EQ(reports.text(),
              "MatAdmin {\n\tthisColorID = 1;\n" + mat0 + mat1 + "\tColID = {\n\t}\n}\n");
  }
  zvtest::ReportCapture reports;
  // An indent of 1 puts one more tab before each line, and the tag appears in brackets after the
  // name.
  zv_Palette().Print(1, "t");
  EXPECT_EQ(reports.text(),
            "\tMatAdmin[t] = {\n\t\tthisColorID = -1;\n\t\tColID = {\n\t\t}\n\t}\n");
}
