/*
 * Stores a surface material and keeps its colours on one common alpha. The float, double and
 * zv_Color overloads of each colour setter end in setRGB, which is handed m_alpha, while setAlpha
 * rewrites the colours already stored. The constructor and init go through these same setters, so
 * defaults pass the same checks as a caller's values. Comparison and printing only read the state.
 */
#include "base/zv_Material.h"

#include "base/zv_ErrorQueue.h"

zv_Material::zv_Material() : zv_BaseObject(ZV_OBJ_MATERIAL) { init(); }

// The base is built afresh with the material type instead of being copied from the source. Copying
// the fields directly keeps the common alpha, since the source's colours already carry it.
zv_Material::zv_Material(const zv_Material& other)
    : zv_BaseObject(ZV_OBJ_MATERIAL),
      m_alpha(other.m_alpha),
      m_ambient(other.m_ambient),
      m_diffuse(other.m_diffuse),
      m_emission(other.m_emission),
      m_specular(other.m_specular),
      m_shininess(other.m_shininess) {}

zv_Material::~zv_Material() = default;

// Only the material fields are taken; the zv_BaseObject part of the target stays as it was.
zv_Material& zv_Material::operator=(const zv_Material& other) {
  m_alpha = other.m_alpha;
  m_ambient = other.m_ambient;
  m_diffuse = other.m_diffuse;
  m_emission = other.m_emission;
  m_specular = other.m_specular;
  m_shininess = other.m_shininess;
  return *this;
}

void zv_Material::init() {
  // Comes before the colours because their setters pass on m_alpha.
  setAlpha(1.0f);
  setAmbient(0.3f, 0.3f, 0.3f);
  setDiffuse(0.0f, 0.0f, 0.0f);
  setEmission(0.0f, 0.0f, 0.0f);
  setSpecular(0.2f, 0.2f, 0.2f);
  setShininess(17.0f);
}

void zv_Material::setAlpha(float a) {
  // Checked before any write, so a refused alpha leaves m_alpha and the colours in agreement.
  if (!zv_ColorValueInRange(a, 0.0, 1.0)) {
    zv_ReportError("zv_Material", "setAlpha", 1, "Alpha Value Error.");
    return;
  }
  m_alpha = a;
  // Each colour gets its own r, g and b back with the new alpha: (0.3, 0.3, 0.3, 1) becomes (0.3,
  // 0.3, 0.3, 0.5) for an alpha of 0.5.
  for (zv_Color* c : {&m_ambient, &m_diffuse, &m_emission, &m_specular})
    c->set(c->getR(), c->getG(), c->getB(), a);
}

void zv_Material::setAlpha(double a) { setAlpha(static_cast<float>(a)); }

namespace {

// Takes doubles so that both numeric overloads can share it; a float widened to double and
// narrowed again keeps its exact value.
void setRGB(zv_Color& c, double r, double g, double b, float alpha) {
  c.set(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha);
}

}  // namespace

void zv_Material::setAmbient(float r, float g, float b) { setRGB(m_ambient, r, g, b, m_alpha); }
void zv_Material::setAmbient(double r, double g, double b) { setRGB(m_ambient, r, g, b, m_alpha); }
void zv_Material::setAmbient(const zv_Color& c) { setAmbient(c.getR(), c.getG(), c.getB()); }

void zv_Material::setDiffuse(float r, float g, float b) { setRGB(m_diffuse, r, g, b, m_alpha); }
void zv_Material::setDiffuse(double r, double g, double b) { setRGB(m_diffuse, r, g, b, m_alpha); }
void zv_Material::setDiffuse(const zv_Color& c) { setDiffuse(c.getR(), c.getG(), c.getB()); }

void zv_Material::setEmission(float r, float g, float b) { setRGB(m_emission, r, g, b, m_alpha); }
void zv_Material::setEmission(double r, double g, double b) {
  setRGB(m_emission, r, g, b, m_alpha);
}
void zv_Material::setEmission(const zv_Color& c) { setEmission(c.getR(), c.getG(), c.getB()); }

void zv_Material::setSpecular(float r, float g, float b) { setRGB(m_specular, r, g, b, m_alpha); }
void zv_Material::setSpecular(double r, double g, double b) {
  setRGB(m_specular, r, g, b, m_alpha);
}
void zv_Material::setSpecular(const zv_Color& c) { setSpecular(c.getR(), c.getG(), c.getB()); }

void zv_Material::setAmbDiff(float r, float g, float b) {
  setAmbient(r, g, b);
  setDiffuse(r, g, b);
}
void zv_Material::setAmbDiff(double r, double g, double b) {
  setAmbient(r, g, b);
  setDiffuse(r, g, b);
}
// The components are passed by value before either colour is written, so c may be this material's
// own ambient or diffuse colour.
void zv_Material::setAmbDiff(const zv_Color& c) { setAmbDiff(c.getR(), c.getG(), c.getB()); }

void zv_Material::setShininess(float s) {
  if (!zv_ColorValueInRange(s, 0.0, 128.0)) {
    zv_ReportError("zv_Material", "setShininess", 1, "Shininess Value Error.");
    return;
  }
  m_shininess = s;
}

// Narrowed first, so the range check sees the float that would be stored.
void zv_Material::setShininess(double s) { setShininess(static_cast<float>(s)); }

void zv_Material::Print(int indent, const std::string& tag) const {
  // A negative indent counts as 0; cast to size_t it would ask for an enormous string.
  const std::string prefix(indent > 0 ? static_cast<size_t>(indent) : 0, '\t');
  auto line = [&prefix](const std::string& text) { zv_ReportMessage(prefix + text); };
  auto colorLine = [&line](const char* name, const zv_Color* c) {
    line(
        zv_StrPrintf("\t%s = (%g, %g, %g, %g);", name, c->getR(), c->getG(), c->getB(), c->getA()));
  };
  line(tag.empty() ? std::string("Mat = {") : "Mat[" + tag + "] = {");
  line(zv_StrPrintf("\talpha = %g;", m_alpha));
  colorLine("amb", &m_ambient);
  colorLine("diff", &m_diffuse);
  colorLine("spec", &m_specular);
  colorLine("emis", &m_emission);
  line(zv_StrPrintf("\tshini = %g;", m_shininess));
  line("}");
}

// The tolerance makes this equality non-transitive: alphas 0.5, 0.50008 and 0.50016 match from one
// to the next, but the first and last differ. It is therefore unsuited to grouping or hashing
// materials.
bool operator==(const zv_Material& a, const zv_Material& b) {
  return zv_ColorValuesNear(a.getAlpha(), b.getAlpha()) &&
         zv_ColorValuesNear(a.getShininess(), b.getShininess()) &&
         *a.getAmbient() == *b.getAmbient() && *a.getDiffuse() == *b.getDiffuse() &&
         *a.getEmission() == *b.getEmission() && *a.getSpecular() == *b.getSpecular();
}

bool operator!=(const zv_Material& a, const zv_Material& b) { return !(a == b); }
