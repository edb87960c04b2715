/*
 * Puts a model's material and the face culling of its draw mode into GL state, which stays set
 * until changed, so the calls belong before the glBegin of the faces they are for.
 */
#include "render/zv_DrawShape.h"

#include "base/zv_Material.h"

void zv_ApplyMaterial(const zv_Material* material, bool lighting) {
  if (!material) return;
  if (!lighting) {
    glDisable(GL_LIGHTING);
    // With lighting off GL ignores materials and paints with the current colour, so the ambient
    // colour goes there.
    zv_GLColor(material->getAmbient());
    return;
  }
  glEnable(GL_LIGHTING);
  const std::pair<GLenum, const zv_Color*> colors[] = {{GL_AMBIENT, material->getAmbient()},
                                                       {GL_DIFFUSE, material->getDiffuse()},
                                                       {GL_SPECULAR, material->getSpecular()},
                                                       {GL_EMISSION, material->getEmission()}};
  GLfloat rgba[4];
  for (const auto& color : colors) {
    zv_ColorArray(color.second, rgba);
    glMaterialfv(GL_FRONT, color.first, rgba);
  }
  const GLfloat shininess = material->getShininess();
  glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
}

void zv_ApplyModelMaterial(zv_Model* model, bool lighting, bool modelOnly) {
  zv_Shape* shape = model->getShape();
  if (!modelOnly && shape) {
    zv_ApplyMaterial(shape->getMaterial(0), lighting);
  } else {
    zv_ApplyMaterial(model->getEffectiveMaterial(), lighting);
  }
}

void zv_GLFaceCulling(int drawMode) {
  const bool faces = (drawMode & ZV_DRAW_FACES) != 0;
  // Tested first, so 28 (4 + 8 + 16) culls nothing, while 16 without 4 falls through to culling
  // back faces.
  if (faces && (drawMode & ZV_DRAW_BOTH_FACES)) {
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else if (faces && (drawMode & ZV_DRAW_BACK_FACES)) {
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    // Only the side that survives culling needs its fill mode set.
    glPolygonMode(GL_BACK, GL_FILL);
  } else {
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
  }
}
