// The drawing members of zv_TextureDraw; the registry is in
// zv_TextureRegistry.cpp.
#include "render/zv_TextureDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/zv_DrawShape.h"
#include "base/zv_ErrorQueue.h"
#include "render/zv_GL.h"
#include "image/zv_IFSTexture.h"
#include "image/zv_MeshTexture.h"
#include "scene/zv_Model.h"
#include "image/zv_Texture.h"

namespace {

// Image size over store size in s and t: texture coordinates given over the
// image are scaled by these to address the store OpenGL holds.
struct StoreScale {
  // Both stay 1, leaving coordinates unchanged, unless storeScale finds usable sizes.
  double s = 1;
  double t = 1;
};

// A 100 by 60 image in a 128 by 64 store gives s = 0.78125 and t = 0.9375, so coordinate 1 lands
// on the image's edge instead of the store's. The size test also prevents a division by zero.
StoreScale storeScale(const zv_Texture* texture) {
  StoreScale scale;
  const zv_ImageSize* image = texture->getImageSize();
  const zv_ImageSize* buffer = texture->getBufferSize();
  if (image && buffer && buffer->w > 0 && buffer->h > 0) {
    scale.s = static_cast<double>(image->w) / buffer->w;
    scale.t = static_cast<double>(image->h) / buffer->h;
  }
  return scale;
}

// The unit normal of a triangle; false when it has none.
bool triangleNormal(const zv_Vector& p0, const zv_Vector& p1, const zv_Vector& p2,
                    zv_Vector* normal) {
  *normal = (p1 - p0) ^ (p2 - p0);
  // Corners on one line give a zero cross product, which has no direction. The output has been
  // written by then, so callers must not use it after a false result.
  return normal->normalize();
}

// Both sides have to reach 64: a 32 by 128 store is refused. The pointers are tested before the
// sizes are read.
bool hasDrawableStore(const zv_Texture* texture) {
  const zv_ImageSize* buffer = texture->getBufferSize();
  return texture->getImageBuffer() && buffer && buffer->w >= 64 && buffer->h >= 64;
}

// Size of the rectangle and the texture coordinates of two opposite corners: s0, t0 at the lower
// left and s1, t1 at the upper right.
struct RectCorners {
  float w, h;
  double s0, t0, s1, t1;
};

RectCorners rectCorners(const zv_RectTexture* texture) {
  RectCorners c;
  const std::pair<float, float> size = texture->getTextureSize();
  c.w = size.first;
  c.h = size.second;
  // Coordinates beyond 1 tile the picture because the wrap mode is GL_REPEAT. With repeat 3 by 2
  // and an image that fills its store, the quad shows three copies across and two up. Without
  // repeat, coordinates 0 and 1 of the texture mark the part of the image to show.
  if (texture->getRepeatMode()) {
    const std::pair<float, float> repeat = texture->getRepeatParam();
    c.s0 = 0;
    c.t0 = 0;
    c.s1 = repeat.first;
    c.t1 = repeat.second;
  } else {
    const zv_UVCoord start = texture->getTextureCoord(0);
    const zv_UVCoord end = texture->getTextureCoord(1);
    c.s0 = start.s;
    c.t0 = start.t;
    c.s1 = end.s;
    c.t1 = end.t;
  }
  const StoreScale scale = storeScale(texture);
  c.s0 *= scale.s;
  c.s1 *= scale.s;
  c.t0 *= scale.t;
  c.t1 *= scale.t;
  return c;
}

// The rectangle's quad, with texture coordinates unless for picking.
void rectQuad(const zv_RectTexture* texture, bool texCoords) {
  const RectCorners c = rectCorners(texture);
  // The rectangle is centred on the origin: width 4 runs from -2 to 2. Its corners go
  // counter-clockwise as seen from +z, which agrees with the normal; reversing them would turn the
  // front face away under culling.
  const double x = c.w / 2.0;
  const double y = c.h / 2.0;
  glBegin(GL_QUADS);
  glNormal3d(0, 0, 1);
  if (texCoords) glTexCoord2d(c.s0, c.t0);
  glVertex3d(-x, -y, 0);
  if (texCoords) glTexCoord2d(c.s1, c.t0);
  glVertex3d(x, -y, 0);
  if (texCoords) glTexCoord2d(c.s1, c.t1);
  glVertex3d(x, y, 0);
  if (texCoords) glTexCoord2d(c.s0, c.t1);
  glVertex3d(-x, y, 0);
  glEnd();
}

// Whether the mesh holds triangles whose corners are all stored.
bool meshReady(const zv_MeshTexture* mesh) {
  const int n = mesh->getTriNum();
  // Corners are not shared, so 4 triangles need 12 positions and 12 coordinates. Testing n > 0
  // first keeps a negative count from becoming a huge unsigned one.
  return n > 0 && mesh->getPositionArray()->size() >= static_cast<std::size_t>(n) * 3 &&
         mesh->getTexCoordArray()->size() >= static_cast<std::size_t>(n) * 3;
}

}  // namespace

zv_TextureDraw::~zv_TextureDraw() { clearTextureMemory(); }

// Runs in a fixed order: reject what is not a drawable texture shape, set culling, branch off for
// picking, apply the material, bring the GL texture up to date, bind it, then send the geometry.
// Each early return before the upload leaves the image's update flag as it was.
void zv_TextureDraw::drawTextureModel(zv_Model* model, bool lighting, bool pick) {
  if (!model || !(model->getDrawMode() & ZV_DRAW_TEXTURE)) return;
  zv_Shape* shape = model->getShape();
  if (!shape || !zv_IsTextureType(shape->getObjectType())) return;
  zv_Texture* texture = dynamic_cast<zv_Texture*>(shape);
  if (!texture || !texture->getImageBuffer()) return;
  // Texture shapes show their front faces, whatever the model before them
  // culled, and are shaded flat unless a textured face set says otherwise.
  zv_GLFaceCulling(ZV_DRAW_FACES);
  // Picking leaves before the store test because drawPick makes that test itself, and only for
  // shapes other than a textured face set. Culling is already set, so faces turned away are not
  // picked.
  if (pick) {
    drawPick(texture);
    return;
  }
  if (!hasDrawableStore(texture)) return;

  switch (texture->getMaterialMode()) {
    case ZV_SHAPE_MATERIAL_NONE:
      return;
    case ZV_SHAPE_MATERIAL_ONE:
      // -1 means the shape names no material of its own, and the model's is used instead.
      if (texture->getColorID() != -1) {
        zv_ApplyMaterial(texture->getMaterial(texture->getColorID()), lighting);
        break;
      }
      zv_ApplyModelMaterial(model, lighting, true);
      break;
    default:
      zv_ApplyModelMaterial(model, lighting, true);
      break;
  }
  glShadeModel(GL_FLAT);

  // A name made in a context that does not share it may be another image's
  // texture here, or none.
  if (!hasCurrentTexture(texture->getImage())) {
    // The upload sends the whole store and clears the update flag, so a new texture needs no
    // update as well. An image that is current and unchanged goes straight to binding.
    uploadTexture(texture);
  } else if (texture->getImageUpdate()) {
    updateTexture(texture);
  }
  // Has to follow the upload, which gives the image the name that is bound here.
  setTextureState(texture);
  model->onTextureBind(texture->getTextureID());

  switch (shape->getObjectType()) {
    case ZV_OBJ_RECTTEXTURE:
      // Type code and class are both checked: if they disagree, the cast yields null and no
      // geometry is sent.
      if (auto* rect = dynamic_cast<zv_RectTexture*>(texture)) drawRectTexture(rect);
      break;
    case ZV_OBJ_TRITEXTURE:
      if (auto* tri = dynamic_cast<zv_TriTexture*>(texture)) DrawTriTextureObj(tri);
      break;
    case ZV_OBJ_MESHTEXTURE:
      if (auto* mesh = dynamic_cast<zv_MeshTexture*>(texture)) DrawMeshTextureObj(mesh);
      break;
    case ZV_OBJ_IFSTEXTURE:
      if (auto* ifs = dynamic_cast<zv_IFSTexture*>(texture)) drawIFSTexture(ifs);
      break;
    default:
      break;
  }
  if (lighting) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
}

void zv_TextureDraw::setTextureState(zv_Texture* texture) {
  // Any mode other than replace or decal ends up as modulate, which multiplies the texture with
  // the lit or current colour.
  GLint mode = GL_MODULATE;
  if (texture->getTextureMode() == ZV_TEXTURE_REPLACE) mode = GL_REPLACE;
  if (texture->getTextureMode() == ZV_TEXTURE_DECAL) mode = GL_DECAL;
  const GLuint name = static_cast<GLuint>(texture->getTextureID());
  // The environment mode belongs to the context, not to the texture: two
  // textures of one image may be drawn in different modes, so it is set at
  // every draw; only the binding (and the wrap, kept by the texture) is
  // skipped when the texture is the one bound last.
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  if (!m_bindMode || name != m_lastBound) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, name);
  }
  m_lastBound = name;
}

// Creates a GL texture for the image and stores its name on the image, not on the texture shape,
// so that later draws can find it there. The image needs a valid store and buffer size, which
// drawTextureModel has checked before calling.
void zv_TextureDraw::uploadTexture(zv_Texture* texture) {
  zv_Image* image = texture->getImage();
  const zv_ImageSize* buffer = image->getBufferSize();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // -1 stands for a render quality that is neither nearest nor linear; the filters are then not
  // touched.
  GLint filter = -1;
  if (texture->getRenderQuality() == ZV_RENDER_NEAREST) filter = GL_NEAREST;
  if (texture->getRenderQuality() == ZV_RENDER_LINEAR) filter = GL_LINEAR;
  if (filter >= 0) {
    // Only level 0 is uploaded, so the minifying filter should be one that reads no mipmaps, as
    // these two are.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  }
  // OpenGL copies the pixels during the call, so the image keeps its store and may change it
  // later; such changes go through updateTexture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer->w, buffer->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->getBufPointer());
  image->setTextureID(static_cast<int>(name));
  image->clearUpdate();
  registerTexture(name, image);
  // The new texture is bound now, whatever the cache remembers.
  m_lastBound = 0;
}

// Sends changed pixels to an existing texture in one of three ways: a store of another size is
// specified anew under the same name, a usable update rectangle is sent alone, and otherwise the
// whole store is sent over the old one. Each way clears the update flag, so the next draw does not
// send the pixels again.
void zv_TextureDraw::updateTexture(zv_Texture* texture) {
  zv_Image* image = texture->getImage();
  const GLuint name = static_cast<GLuint>(image->getTextureID());
  const int bw = image->getBufferSize()->w;
  const int bh = image->getBufferSize()->h;
  int tw = 0;
  int th = 0;
  zv_GLGetTextureSize(name, &tw, &th);  // binds it
  // glGenTextures does not hand out 0, so this value matches no texture and setTextureState binds
  // again.
  m_lastBound = 0;
  if (tw != bw || th != bh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bw, bh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->getBufPointer());
    // Old size first, then new, so that the memory total can follow the change.
    adjustTextureMemory(tw, th, bw, bh);
    image->clearUpdate();
    return;
  }
  // The rectangle is clipped to the image, so no row is read outside the
  // store; nothing left of it means the whole store goes again.
  zv_ImageRect rect;
  image->getUpdateRect(&rect);
  const int iw = image->getWidth();
  const int ih = image->getHeight();
  // The sums are made in 64 bits, since x + w could overflow an int. In an image 100 wide, a
  // rectangle at x = -10 with w = 30 is cut to 0..20, which leaves w = 20.
  const long long x0 = std::max<long long>(rect.x, 0);
  const long long y0 = std::max<long long>(rect.y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.w, iw);
  const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.h, ih);
  if (rect.w <= 0 || rect.h <= 0 || x1 <= x0 || y1 <= y0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                    image->getBufPointer());
    image->clearUpdate();
    return;
  }
  const int x = static_cast<int>(x0);
  const int y = static_cast<int>(y0);
  const int w = static_cast<int>(x1 - x0);
  const int h = static_cast<int>(y1 - y0);
  // Image row r lives in store row ih - 1 - r, so scratch row k, image row
  // y + h - 1 - k, is store row ih - y - h + k.
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  // Rows in the store are bw pixels apart but the rectangle is only w wide, so its rows are packed
  // together here before the upload.
  m_scratch.resize(rowBytes * static_cast<std::size_t>(h));
  const unsigned char* store = image->getBufPointer();
  for (int k = 0; k < h; ++k) {
    // With ih = 100, y = 10 and h = 20, k = 0 reads store row 70 (image row 29) and k = 19 reads
    // row 89 (image row 10). The store must be at least as large as the image for these rows to
    // exist.
    const std::size_t storeRow = static_cast<std::size_t>(ih - y - h + k);
    std::memcpy(&m_scratch[rowBytes * static_cast<std::size_t>(k)],
                store + (storeRow * static_cast<std::size_t>(bw) + static_cast<std::size_t>(x)) * 4,
                rowBytes);
  }
  // The target row is the store row of k = 0, 70 in that example, so scratch and texture run in
  // the same direction.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, ih - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                  m_scratch.data());
  image->clearUpdate();
}

void zv_TextureDraw::drawRectTexture(zv_RectTexture* texture) { rectQuad(texture, true); }

void zv_TextureDraw::DrawTriTextureObj(zv_TriTexture* texture) {
  const zv_Vector* p = texture->getVertexPositions();
  const zv_UVCoord* uv = texture->getTextureCoords();
  zv_Vector normal;
  // Tested before glBegin, so the early return leaves no block open.
  if (!triangleNormal(p[0], p[1], p[2], &normal)) {
    zv_ReportError("zv_Window", "DrawTriTextureObj", 1, "Triangle Normal Vector Error.");
    return;
  }
  const StoreScale scale = storeScale(texture);
  glBegin(GL_TRIANGLES);
  glNormal3dv(&normal.x);
  for (int i = 0; i < 3; ++i) {
    // The coordinates refer to the image and are scaled to the store at each corner; the shape's
    // own values stay unchanged.
    glTexCoord2f(static_cast<GLfloat>(uv[i].s * scale.s), static_cast<GLfloat>(uv[i].t * scale.t));
    glVertex3dv(&p[i].x);
  }
  glEnd();
}

void zv_TextureDraw::DrawMeshTextureObj(zv_MeshTexture* texture) {
  if (!meshReady(texture)) return;
  const std::vector<zv_Vector>& positions = *texture->getPositionArray();
  const std::vector<zv_UVCoord>& coords = *texture->getTexCoordArray();
  const StoreScale scale = storeScale(texture);
  const int n = texture->getTriNum();
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < n; ++i) {
    // Triangle 2 uses entries 6, 7 and 8 of both arrays; meshReady has made sure they exist.
    const zv_Vector* p = &positions[static_cast<std::size_t>(i) * 3];
    const zv_UVCoord* uv = &coords[static_cast<std::size_t>(i) * 3];
    zv_Vector normal;
    if (!triangleNormal(p[0], p[1], p[2], &normal)) {
      zv_ReportError("zv_Window", "DrawMeshTextureObj", 1, "Normal Vector Error.");
      // A triangle without a normal is left out and the rest of the mesh is still drawn.
      continue;
    }
    glNormal3dv(&normal.x);
    for (int v = 0; v < 3; ++v) {
      glTexCoord2f(static_cast<GLfloat>(uv[v].s * scale.s),
                   static_cast<GLfloat>(uv[v].t * scale.t));
      glVertex3dv(&p[v].x);
    }
  }
  glEnd();
}

void zv_TextureDraw::drawIFSTexture(zv_IFSTexture* texture) {
  zv_IndexFaceSet* set = texture->getIFS();
  if (!set) return;
  // A zero primitive means the set's faces cannot be drawn this way.
  const GLenum primitive = zv_FacePrimitive(set);
  if (!primitive) return;
  const std::vector<zv_FVector>& positions = set->getPositions();
  // Normals are renewed when marked dirty or when there are fewer of them than positions.
  if (set->isNormalsDirty() || set->getVertexNormals().size() < positions.size()) {
    set->updateVertexNormals();
  }
  const std::vector<zv_FVector>& normals = set->getVertexNormals();
  const std::vector<zv_UVCoord>& coords = *texture->getTexCoordArray();
  const std::vector<std::uint32_t>& indices = set->getFaceIndices();
  // One index addresses position, normal and coordinate alike, so the other two arrays must be at
  // least as long as the positions.
  if (normals.size() < positions.size() || coords.size() < positions.size()) return;
  // Normals are per vertex here and need smooth shading to blend. drawTextureModel sets flat again
  // at its next textured draw.
  glShadeModel(GL_SMOOTH);
  // Corners per face times faces: 6 faces of 4 corners make 24 indices.
  const int count = set->getCornerCount() * set->getFaceSize();
  if (m_arrayMode) {
    zv_GLClientArrays(true, true, true);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    glDrawElements(primitive, count, GL_UNSIGNED_INT, indices.data());
    // The arrays point into vectors owned by the set and the texture, so they are switched off
    // before those can change or go away.
    zv_GLClientArrays(false, false, false);
    return;
  }
  glBegin(primitive);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = indices[i];
    glNormal3fv(&normals[v].x);
    glTexCoord2fv(&coords[v].s);
    // The vertex comes last because it takes the normal and coordinate current at that moment.
    glVertex3fv(&positions[v].x);
  }
  glEnd();
}

// Redraws the shape's geometry without material or texture, with names of index times 3, the
// remainder 0 marking a face. Names are pushed outside glBegin and glEnd, as OpenGL requires, so
// each face needs its own block.
void zv_TextureDraw::drawPick(zv_Texture* texture) {
  const int type = texture->getObjectType();
  if (type == ZV_OBJ_IFSTEXTURE) {
    auto* ifs = dynamic_cast<zv_IFSTexture*>(texture);
    zv_IndexFaceSet* set = ifs ? ifs->getIFS() : nullptr;
    if (!set || !zv_FacePrimitive(set)) return;
    zv_GLClientArrays(false, false, false);
    const std::vector<zv_FVector>& positions = set->getPositions();
    const std::vector<std::uint32_t>& indices = set->getFaceIndices();
    const int corners = set->getCornerCount();
    const std::uint32_t* index = indices.data();
    for (int f = 0; f < set->getFaceSize(); ++f) {
      glPushName(static_cast<GLuint>(f) * 3u);
      glBegin(GL_POLYGON);
      // The pointer runs on from face to face: with 4 corners, face 2 starts at index 8 and has
      // name 6.
      for (int c = 0; c < corners; ++c) glVertex3fv(&positions[*index++].x);
      glEnd();
      glPopName();
    }
    return;
  }
  if (!hasDrawableStore(texture)) return;
  if (type == ZV_OBJ_RECTTEXTURE) {
    auto* rect = dynamic_cast<zv_RectTexture*>(texture);
    if (!rect) return;
    // The rectangle and the triangle are each a single face, number 0.
    glPushName(0);
    rectQuad(rect, false);
    glPopName();
  } else if (type == ZV_OBJ_TRITEXTURE) {
    auto* tri = dynamic_cast<zv_TriTexture*>(texture);
    if (!tri) return;
    const zv_Vector* p = tri->getVertexPositions();
    glPushName(0);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) glVertex3dv(&p[i].x);
    glEnd();
    glPopName();
  } else if (type == ZV_OBJ_MESHTEXTURE) {
    auto* mesh = dynamic_cast<zv_MeshTexture*>(texture);
    if (!mesh || !meshReady(mesh)) return;
    const std::vector<zv_Vector>& positions = *mesh->getPositionArray();
    for (int i = 0; i < mesh->getTriNum(); ++i) {
      // Named by position in the mesh, so triangle 5 gets 15 even if an earlier one has no normal
      // and is left out when drawing.
      glPushName(static_cast<GLuint>(i) * 3u);
      glBegin(GL_TRIANGLES);
      for (int v = 0; v < 3; ++v) glVertex3dv(&positions[static_cast<std::size_t>(i) * 3 + v].x);
      glEnd();
      glPopName();
    }
  }
}
