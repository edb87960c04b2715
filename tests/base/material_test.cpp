/*
 * Checks a material made of four colours, one alpha and a shininess. Setters are run in their
 * float, double and colour forms, and the results are read back through the getters. The alpha
 * belongs to the material and is carried into each colour, while colour range errors come from
 * zv_Color and alpha and shininess errors from the material itself. Refused calls must report and
 * leave the old values; copying, tolerant comparison and the printed form are covered as well.
 * Tables of small functions let one loop body run many setters.
 */
#include <gtest/gtest.h>

#include "report_capture.h"
#include "base/zv_ErrorQueue.h"
#include "base/zv_Material.h"

namespace {

// A colour refused through a material setter is still reported under zv_Color::init, not under the
// name of the setter called.
const std::string kColorError = zvtest::fullReport("zv_Color", "init", 1, "Color Value Error,");
const std::string kAlphaError =
    zvtest::fullReport("zv_Material", "setAlpha", 1, "Alpha Value Error.");
const std::string kShininessError =
    zvtest::fullReport("zv_Material", "setShininess", 1, "Shininess Value Error.");

void expectColor(const zv_Color* c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c->getR(), r);
  EXPECT_FLOAT_EQ(c->getG(), g);
  EXPECT_FLOAT_EQ(c->getB(), b);
  EXPECT_FLOAT_EQ(c->getA(), a);
}

// Used both for a new material and after refused calls, where it shows that no field has changed.
void expectDefaults(const zv_Material& m) {
  EXPECT_FLOAT_EQ(m.getAlpha(), 1.0f);
  expectColor(m.getAmbient(), 0.3f, 0.3f, 0.3f, 1.0f);
  expectColor(m.getDiffuse(), 0, 0, 0, 1);
  expectColor(m.getEmission(), 0, 0, 0, 1);
  expectColor(m.getSpecular(), 0.2f, 0.2f, 0.2f, 1.0f);
  EXPECT_FLOAT_EQ(m.getShininess(), 17.0f);
}

}  // namespace

TEST(Material, DefaultsInitAndObjectType) {
  zv_Material m;
  EXPECT_EQ(m.getObjectType(), ZV_OBJ_MATERIAL);
  expectDefaults(m);
  m.setAlpha(0.5f);
  m.setDiffuse(1.0f, 0.0f, 0.0f);
  m.setShininess(100.0);
  // init must undo the three changes above, alpha included, and so bring back the same state as
  // construction.
  m.init();
  expectDefaults(m);
}

TEST(Material, AlphaReachesEveryColour) {
  zv_Material m;
  m.setAlpha(0.5);
  EXPECT_FLOAT_EQ(m.getAlpha(), 0.5f);
  for (const zv_Color* c : {m.getAmbient(), m.getDiffuse(), m.getEmission(), m.getSpecular()})
    EXPECT_FLOAT_EQ(c->getA(), 0.5f);
  // The alpha set earlier outlives a new colour: diffuse takes r, g and b from the call and keeps
  // 0.5.
  m.setDiffuse(1.0f, 0.0f, 0.0f);
  expectColor(m.getDiffuse(), 1, 0, 0, 0.5f);
  // Only r, g and b of a colour argument are taken.
  zv_Color c;
  // The argument's own alpha of 0.3 must not show up; ambient keeps the material's alpha of 1.
  c.set(0.1f, 0.2f, 0.3f, 0.3f);
  zv_Material n;
  n.setAmbient(c);
  expectColor(n.getAmbient(), 0.1f, 0.2f, 0.3f, 1.0f);
}

TEST(Material, EveryColourSetterForm) {
  // Lambdas without captures convert to plain function pointers, so each row can pair one setter
  // overload with the getter that reads its result.
  struct Case {
    const char* name;
    void (*set)(zv_Material&);
    const zv_Color* (zv_Material::*get)() const;
  };
  const Case cases[] = {
      {"ambient f", [](zv_Material& m) { m.setAmbient(0.1f, 0.2f, 0.3f); },
       &zv_Material::getAmbient},
      {"ambient d", [](zv_Material& m) { m.setAmbient(0.1, 0.2, 0.3); }, &zv_Material::getAmbient},
      {"diffuse f", [](zv_Material& m) { m.setDiffuse(0.1f, 0.2f, 0.3f); },
       &zv_Material::getDiffuse},
      {"diffuse d", [](zv_Material& m) { m.setDiffuse(0.1, 0.2, 0.3); }, &zv_Material::getDiffuse},
      {"diffuse c", [](zv_Material& m) { m.setDiffuse(zv_Color(0.1f, 0.2f, 0.3f)); },
       &zv_Material::getDiffuse},
      {"emission f", [](zv_Material& m) { m.setEmission(0.1f, 0.2f, 0.3f); },
       &zv_Material::getEmission},
      {"emission d", [](zv_Material& m) { m.setEmission(0.1, 0.2, 0.3); },
       &zv_Material::getEmission},
      {"emission c", [](zv_Material& m) { m.setEmission(zv_Color(0.1, 0.2, 0.3)); },
       &zv_Material::getEmission},
      {"specular f", [](zv_Material& m) { m.setSpecular(0.1f, 0.2f, 0.3f); },
       &zv_Material::getSpecular},
      {"specular d", [](zv_Material& m) { m.setSpecular(0.1, 0.2, 0.3); },
       &zv_Material::getSpecular},
      {"specular c", [](zv_Material& m) { m.setSpecular(zv_Color(0.1f, 0.2f, 0.3f)); },
       &zv_Material::getSpecular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Material m;
    // A value other than the default 1 is set first, so the final check also shows that each
    // setter form keeps the material's alpha.
    m.setAlpha(0.25f);
    c.set(m);
    expectColor((m.*c.get)(), 0.1f, 0.2f, 0.3f, 0.25f);
  }
}

TEST(Material, AmbDiffSetsBothOrReportsTwice) {
  zv_Material m;
  m.setAmbDiff(0.5f, 0.6f, 0.7f);
  expectColor(m.getAmbient(), 0.5f, 0.6f, 0.7f, 1.0f);
  expectColor(m.getDiffuse(), 0.5f, 0.6f, 0.7f, 1.0f);
  m.setAmbDiff(zv_Color(0.1, 0.1, 0.1));
  expectColor(m.getDiffuse(), 0.1f, 0.1f, 0.1f, 1.0f);
  zvtest::ReportCapture reports;
  // The g value of 1.5 is out of range, and each of the two colours checks it for itself. That
  // gives two reports, and both colours keep their 0.1 values.
  m.setAmbDiff(0.5, 1.5, 0.0);
  EXPECT_EQ(reports.text(), kColorError + kColorError);
  expectColor(m.getAmbient(), 0.1f, 0.1f, 0.1f, 1.0f);
  expectColor(m.getDiffuse(), 0.1f, 0.1f, 0.1f, 1.0f);
}

TEST(Material, RangeChecksReportAndKeepTheMaterial) {
  struct Case {
    const char* name;
    void (*set)(zv_Material&);
    std::string report;
  };
  const Case cases[] = {
      {"shininess 128", [](zv_Material& m) { m.setShininess(128.0f); }, ""},
      {"shininess 128.00005", [](zv_Material& m) { m.setShininess(128.00005); }, ""},
      {"shininess -0.00005", [](zv_Material& m) { m.setShininess(-0.00005f); }, ""},
      {"shininess 129", [](zv_Material& m) { m.setShininess(129.0f); }, kShininessError},
      {"shininess -0.001", [](zv_Material& m) { m.setShininess(-0.001); }, kShininessError},
      {"alpha 1.0001f", [](zv_Material& m) { m.setAlpha(1.0001f); }, kAlphaError},
      {"alpha -0.5", [](zv_Material& m) { m.setAlpha(-0.5); }, kAlphaError},
      {"ambient 2", [](zv_Material& m) { m.setAmbient(2.0f, 0.0f, 0.0f); }, kColorError},
      {"diffuse -1", [](zv_Material& m) { m.setDiffuse(0.0, -1.0, 0.0); }, kColorError},
      {"emission 1.0002", [](zv_Material& m) { m.setEmission(0.0f, 0.0f, 1.0002f); }, kColorError},
      {"specular 3", [](zv_Material& m) { m.setSpecular(3.0, 0.0, 0.0); }, kColorError},
  };
  // The table brackets each tolerance: shininess 128.00005 and -0.00005 are accepted, while 129
  // and -0.001 are refused. Alpha 1.0001f is refused because the nearest float is about
  // 1.00010002.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zv_Material m;
    zvtest::ReportCapture reports;
    c.set(m);
    EXPECT_EQ(reports.text(), c.report);
    // Only refused calls are compared with the defaults, since an accepted one has changed the
    // shininess.
    if (!c.report.empty()) expectDefaults(m);
  }
}

TEST(Material, CopyAndAssignment) {
  // No field keeps its default, and the colour values differ from one another, so a field left out
  // or mixed up in copying would show.
  zv_Material a;
  a.setAlpha(0.5f);
  a.setAmbient(0.1f, 0.2f, 0.3f);
  a.setDiffuse(0.4f, 0.5f, 0.6f);
  a.setEmission(0.7f, 0.8f, 0.9f);
  a.setSpecular(1.0f, 0.0f, 0.5f);
  a.setShininess(64.0f);
  zv_Material b(a);
  zv_Material c;
  c = a;
  // b comes from the copy constructor and c from assignment to an existing material; both must
  // give the same result.
  for (const zv_Material* m : {&b, &c}) {
    EXPECT_EQ(m->getObjectType(), ZV_OBJ_MATERIAL);
    EXPECT_FLOAT_EQ(m->getAlpha(), 0.5f);
    expectColor(m->getAmbient(), 0.1f, 0.2f, 0.3f, 0.5f);
    expectColor(m->getDiffuse(), 0.4f, 0.5f, 0.6f, 0.5f);
    expectColor(m->getEmission(), 0.7f, 0.8f, 0.9f, 0.5f);
    expectColor(m->getSpecular(), 1.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(m->getShininess(), 64.0f);
    EXPECT_TRUE(*m == a);
  }
}

TEST(Material, EqualityWithinTolerance) {
  struct Case {
    const char* name;
    // Each function sets a whole field to its base value plus d. With d at 0.00005 the materials
    // must compare equal, with 0.0002 different.
    void (*change)(zv_Material&, float);
  };
  const Case cases[] = {
      {"alpha", [](zv_Material& m, float d) { m.setAlpha(0.5f + d); }},
      {"ambient", [](zv_Material& m, float d) { m.setAmbient(0.3f, 0.3f + d, 0.3f); }},
      {"diffuse", [](zv_Material& m, float d) { m.setDiffuse(0.5f, 0.5f, 0.5f + d); }},
      {"emission", [](zv_Material& m, float d) { m.setEmission(0.5f + d, 0.5f, 0.5f); }},
      {"specular", [](zv_Material& m, float d) { m.setSpecular(0.2f, 0.2f + d, 0.2f); }},
      {"shininess", [](zv_Material& m, float d) { m.setShininess(17.0f + d); }},
  };
  // These values must match the ones written in the table, or more than the intended component
  // would differ. Ambient, specular and shininess are not set because the table starts from their
  // defaults of 0.3, 0.2 and 17. An alpha of 0.5 also leaves room for d, as 1 + 0.0002 would be
  // refused.
  auto base = [] {
    zv_Material m;
    m.setAlpha(0.5f);
    m.setDiffuse(0.5f, 0.5f, 0.5f);
    m.setEmission(0.5f, 0.5f, 0.5f);
    return m;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zv_Material a = base();
    // Both copies start from a fresh base, so the small change does not add to the large one.
    zv_Material near = base();
    c.change(near, 0.00005f);
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a != near);
    zv_Material far = base();
    c.change(far, 0.0002f);
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);
  }
}

TEST(Material, PrintLines) {
  zv_Material m;
  m.setAlpha(0.5f);
  m.setEmission(0.25f, 0.5f, 0.75f);
  {
    // The inner scope ends this capture before the second one begins.
    zvtest::ReportCapture reports;
    // The first argument is the indent: 1 puts one tab before the outer lines and two before the
    // fields. Each colour prints with the material's alpha of 0.5 as its fourth number.
    m.Print(1, "");
    EXPECT_EQ(reports.text(),
              "\tMat = {\n"
              "\t\talpha = 0.5;\n"
              "\t\tamb = (0.3, 0.3, 0.3, 0.5);\n"
              "\t\tdiff = (0, 0, 0, 0.5);\n"
              "\t\tspec = (0.2, 0.2, 0.2, 0.5);\n"
              "\t\temis = (0.25, 0.5, 0.75, 0.5);\n"
              "\t\tshini = 17;\n"
              "\t}\n");
  }
  zvtest::ReportCapture reports;
  // A negative indent acts like 0, so the first line has no tab and the fields have one. The name
  // appears in brackets after Mat.
  zv_Material().Print(-2, "x");
  const std::string text = reports.text();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Mat[x] = {\n");
  // The newline in front of the tab makes the match cover a whole line, so a field with two tabs
  // would not pass.
  EXPECT_NE(text.find("\n\talpha = 1;\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

// Print lines are plain messages: nothing appears in the silent mode.
TEST(Material, PrintIsSilentInModeZero) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // The mode is set before Print, because its lines take the same route as other messages and
  // follow the current mode.
  zv_SetErrorMode(ZV_ERR_NONE);
  zv_Material().Print(0, "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
