// zv_Material: an OpenGL-style surface material: four colours sharing one
// alpha, and a shininess.
#ifndef ZV_MATERIAL_H
#define ZV_MATERIAL_H

#include <string>

#include "base/zv_BaseObject.h"
#include "base/zv_Color.h"

// Invariant after every successful setter: each colour's alpha equals the
// material's alpha. A refused value is reported and changes nothing.
class zv_Material : public zv_BaseObject {
public:
  // alpha 1, ambient 0.3 grey, diffuse and emission black, specular 0.2 grey,
  // shininess 17.
  zv_Material();
  zv_Material(const zv_Material& other);
  virtual ~zv_Material();

  zv_Material& operator=(const zv_Material& other);

  // Restores the defaults.
  void init();

  // Also becomes the alpha of all four colours.
  void setAlpha(float a);
  void setAlpha(double a);

  // Only r, g and b are taken; the colour keeps the material's alpha.
  void setAmbient(float r, float g, float b);
  void setAmbient(double r, double g, double b);
  void setAmbient(const zv_Color& c);
  void setDiffuse(float r, float g, float b);
  void setDiffuse(double r, double g, double b);
  void setDiffuse(const zv_Color& c);
  void setEmission(float r, float g, float b);
  void setEmission(double r, double g, double b);
  void setEmission(const zv_Color& c);
  void setSpecular(float r, float g, float b);
  void setSpecular(double r, double g, double b);
  void setSpecular(const zv_Color& c);
  // Ambient and diffuse together.
  void setAmbDiff(float r, float g, float b);
  void setAmbDiff(double r, double g, double b);
  void setAmbDiff(const zv_Color& c);

  // Within [0, 128] up to the tolerance.
  void setShininess(float s);
  void setShininess(double s);

  float getAlpha() const { return m_alpha; }
  float getShininess() const { return m_shininess; }
  const zv_Color* getAmbient() const { return &m_ambient; }
  const zv_Color* getDiffuse() const { return &m_diffuse; }
  const zv_Color* getEmission() const { return &m_emission; }
  const zv_Color* getSpecular() const { return &m_specular; }

  // Writes the material as plain report messages, each line prefixed with
  // indent tabs; the tag, when not empty, names the block.
  void Print(int indent, const std::string& tag) const;

private:
  float m_alpha = 1.0f;
  zv_Color m_ambient;
  zv_Color m_diffuse;
  zv_Color m_emission;
  zv_Color m_specular;
  float m_shininess = 17.0f;
};

// Alpha and shininess within 0.0001, the four colours equal as colours.
bool operator==(const zv_Material& a, const zv_Material& b);
bool operator!=(const zv_Material& a, const zv_Material& b);

#endif
