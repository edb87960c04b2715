/*
 * Checks the colour class through its public calls: construction, set and init in float and double
 * forms, the single setters, assignment and tolerant comparison. Where values are refused, a
 * ReportCapture collects the report text, which must hold one kColorError per refused call, and
 * expectColor then shows that the old components are still in place. Each test builds its own
 * colours; only the expected text and the helper are shared.
 */
#include <gtest/gtest.h>

#include "report_capture.h"
#include "base/zv_Color.h"

namespace {

// Refusals from set, the constructors and the single setters are all expected under zv_Color::init
// with code 1, so one text serves them all.
const std::string kColorError = zvtest::fullReport("zv_Color", "init", 1, "Color Value Error,");

void expectColor(const zv_Color& c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.getR(), r);
  EXPECT_FLOAT_EQ(c.getG(), g);
  EXPECT_FLOAT_EQ(c.getB(), b);
  EXPECT_FLOAT_EQ(c.getA(), a);
}

}  // namespace

TEST(Color, ConstructorsAndObjectType) {
  zv_Color def;
  EXPECT_EQ(def.getObjectType(), ZV_OBJ_COLOR);
  expectColor(def, 0.2f, 0.2f, 0.2f, 1.0f);
  expectColor(zv_Color(0.1f, 0.5f, 0.9f), 0.1f, 0.5f, 0.9f, 1.0f);
  expectColor(zv_Color(0.25, 0.5, 0.75), 0.25f, 0.5f, 0.75f, 1.0f);
  zv_Color copy(zv_Color(0.3f, 0.4f, 0.5f));
  expectColor(copy, 0.3f, 0.4f, 0.5f, 1.0f);
  EXPECT_EQ(copy.getObjectType(), ZV_OBJ_COLOR);
  // init without arguments gives opaque black, whereas the default constructor gives a 0.2 grey.
  copy.init();
  expectColor(copy, 0, 0, 0, 1);
}

// The limit is 0.0001 as a float widened to double, tested per component in
// the order r, g, b, a; a refused value leaves all four as they were.
TEST(Color, RangeCheckOfSet) {
  struct Case {
    float r, g, b, a;
    bool accepted;
  };
  const Case cases[] = {
      {1.00005f, 0, 0, 1, true},  {1.0002f, 0, 0, 1, false}, {-0.00005f, 0, 0, 1, true},
      {0, 0, 0, -0.001f, false},  {1.0001f, 0, 0, 1, false}, {0, 1.0001f, 0, 1, false},
      {0, 0, -0.0002f, 1, false}, {0, 0, 0, 1.00009f, true}, {1, 1, 1, 0, true},
  };
  // 1.0001f is really about 1.00010002, so it passes 1 by slightly more than the limit and is
  // refused, while 1.00009f is accepted. An accepted value is stored as given, not clamped:
  // EXPECT_FLOAT_EQ allows only 4 units in the last place, so it can tell 1.00005f from 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " " << c.a);
    zv_Color col(0.1f, 0.2f, 0.3f);
    zvtest::ReportCapture reports;
    col.set(c.r, c.g, c.b, c.a);
    if (c.accepted) {
      EXPECT_EQ(reports.text(), "");
      expectColor(col, c.r, c.g, c.b, c.a);
    } else {
      EXPECT_EQ(reports.text(), kColorError);
      expectColor(col, 0.1f, 0.2f, 0.3f, 1.0f);
    }
  }
}

// The double forms convert to float before the check.
TEST(Color, DoubleFormsCheckTheFloatValue) {
  zv_Color col;
  zvtest::ReportCapture reports;
  col.set(1.0001, 0.0, 0.0, 1.0);
  col.init(0.5, 0.5, 0.5, 2.0);
  EXPECT_EQ(reports.text(), kColorError + kColorError);
  // Both calls were refused, the second for its alpha of 2.0, so the default-constructed values
  // remain.
  expectColor(col, 0.2f, 0.2f, 0.2f, 1.0f);
  col.init(0.5, 0.25, 1.00005, 0.0);
  expectColor(col, 0.5f, 0.25f, 1.00005f, 0.0f);
}

TEST(Color, SingleComponentSetters) {
  zv_Color col(0.0f, 0.0f, 0.0f);
  col.setR(0.1f);
  col.setG(0.2);
  col.setB(0.3f);
  col.setA(0.4);
  expectColor(col, 0.1f, 0.2f, 0.3f, 0.4f);
  zvtest::ReportCapture reports;
  col.setR(-1.0f);
  col.setG(1.5);
  col.setB(2.0f);
  col.setA(-0.5);
  EXPECT_EQ(reports.text(), kColorError + kColorError + kColorError + kColorError);
  expectColor(col, 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST(Color, OutOfRangeConstructorReportsAndKeepsTheDefault) {
  zvtest::ReportCapture reports;
  zv_Color c(2.0f, 0.0f, 0.0f);
  zv_Color d(0.0, -1.0, 0.0);
  EXPECT_EQ(reports.text(), kColorError + kColorError);
  expectColor(c, 0.2f, 0.2f, 0.2f, 1.0f);
  expectColor(d, 0.2f, 0.2f, 0.2f, 1.0f);
}

TEST(Color, AssignmentCopiesAllFour) {
  zv_Color a;
  a.set(0.1f, 0.2f, 0.3f, 0.4f);
  zv_Color b;
  b = a;
  expectColor(b, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(b.getObjectType(), ZV_OBJ_COLOR);
}

TEST(Color, EqualityWithinTolerance) {
  struct Case {
    int component;
    float delta;
    bool equal;
  };
  const Case cases[] = {{0, 0.00005f, true},  {1, 0.00005f, true}, {2, -0.00005f, true},
                        {3, -0.00005f, true}, {0, 0.0002f, false}, {1, -0.0002f, false},
                        {2, 0.0002f, false},  {3, -0.0002f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.component << " " << c.delta);
    // Only one component moves per case, so a comparison that skipped it would fail on the 0.0002
    // deltas, which must count as different.
    float v[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    v[c.component] += c.delta;
    zv_Color a;
    a.set(0.5f, 0.5f, 0.5f, 0.5f);
    zv_Color b;
    b.set(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
}
