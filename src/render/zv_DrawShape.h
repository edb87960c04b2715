// What the drawers share: the shape groups they dispatch on, by object type,
// the casts from a model's shape to the class a group is drawn through, the
// choice of colours and materials and the one place they reach GL, the
// face culling of a draw mode, the walk over a solid's draw list, and the
// loop of the line and point drawers over a solid's edges or vertices. A
// shape whose type names a group but whose class is not the group's is
// drawn as no group at all (the casts answer null).
//   solids      6, 8, 13, 46 (the line set 7 joins them for edges)
//   face sets   10, 11, 12, 14, 15, 16
//   point sets  9, 49
//   textures    25 to 28
//
// The GL state a drawer's picture depends on is set by the drawer itself
// before it draws: nothing a model drawn before it left behind shows.
#ifndef ZV_DRAWSHAPE_H
#define ZV_DRAWSHAPE_H

#include <cstddef>

#include "base/zv_Color.h"
#include "render/zv_GL.h"
#include "shape/zv_IndexFaceSet.h"
#include "scene/zv_Model.h"
#include "shape/zv_Point.h"
#include "base/zv_Shape.h"
#include "solid/zv_DrawList.h"
#include "solid/zv_SolidBase.h"
#include "base/zv_Topology.h"

inline bool zv_IsSolidType(int type) {
  return type == 6 || type == 8 || type == 13 || type == ZV_OBJ_SOLID;
}
inline bool zv_IsLineSolidType(int type) { return type == ZV_OBJ_LINE || zv_IsSolidType(type); }
inline bool zv_IsFaceSetType(int type) { return (type >= 10 && type <= 16) && type != 13; }
inline bool zv_IsPointSetType(int type) { return type == ZV_OBJ_POINT || type == 49; }
inline bool zv_IsTextureType(int type) {
  return type >= ZV_OBJ_RECTTEXTURE && type <= ZV_OBJ_IFSTEXTURE;
}

inline zv_SolidBase* zv_AsSolid(zv_Shape* shape) { return zv_SolidBase::fromShape(shape); }
inline zv_IndexFaceSet* zv_AsFaceSet(zv_Shape* shape) {
  return dynamic_cast<zv_IndexFaceSet*>(shape);
}
inline zv_Point* zv_AsPointSet(zv_Shape* shape) { return dynamic_cast<zv_Point*>(shape); }

// Asks for the first cache lines of an element before it is read.
template <typename T>
inline void zv_Prefetch(const T* element) {
  const char* p = reinterpret_cast<const char*>(element);
  for (std::size_t at = 0; at < sizeof(T) && at < 192; at += 64) __builtin_prefetch(p + at);
}

// The colour as four GL floats.
inline void zv_ColorArray(const zv_Color* color, GLfloat out[4]) {
  out[0] = color->getR();
  out[1] = color->getG();
  out[2] = color->getB();
  out[3] = color->getA();
}

// The colour as the current GL colour.
inline void zv_GLColor(const zv_Color* color) {
  GLfloat rgba[4];
  zv_ColorArray(color, rgba);
  glColor4fv(rgba);
}

// Materials, for every drawer. Lit: GL_LIGHTING on and the material's
// colours and shininess on the front faces. Unlit: GL_LIGHTING off and the
// ambient colour as the current colour. Null does nothing.
void zv_ApplyMaterial(const zv_Material* material, bool lighting);
// The shape's palette material 0 unless modelOnly (or the model has no
// shape), else the model's effective material; applied as above.
void zv_ApplyModelMaterial(zv_Model* model, bool lighting, bool modelOnly);

// Culling and fill of faces by a model's draw mode: both sides (4 + 16) no
// culling; back faces only (4 + 8) the front ones culled; anything else,
// the back ones culled.
void zv_GLFaceCulling(int drawMode);

// The primitive of a face set's faces: triangles, quads, or 0 (nothing to
// draw) for a set without a face type.
inline GLenum zv_FacePrimitive(const zv_IndexFaceSet* set) {
  switch (set->getFaceType()) {
    case ZV_FACE_TRIANGLE:
      return GL_TRIANGLES;
    case ZV_FACE_QUAD:
      return GL_QUADS;
    default:
      return 0;
  }
}

// The colour choice of the line and point drawers, from the model's and the
// shape's material modes: model mode 1 the model's own colour; model mode 2
// with shape mode 1 the ambient colour of the shape's palette material 0
// (whatever the palette's colour id), with shape mode 2 per-element palette
// colours (color then holds the model's own colour, the colour of elements
// without a palette material); anything else nothing.
struct zv_DrawColor {
  enum Mode { NONE, ONE, PALETTE };
  Mode mode = NONE;
  const zv_Color* color = nullptr;
};

inline zv_DrawColor zv_ChooseDrawColor(zv_Model* model, const zv_Color* modelColor) {
  zv_DrawColor choice;
  const zv_Shape* shape = model->getShape();
  if (model->getMaterialMode() == ZV_MODEL_MATERIAL_MODEL) {
    choice.mode = zv_DrawColor::ONE;
    choice.color = modelColor;
  } else if (model->getMaterialMode() == ZV_MODEL_MATERIAL_SHAPE && shape) {
    if (shape->getMaterialMode() == ZV_SHAPE_MATERIAL_ELEMENT) {
      choice.mode = zv_DrawColor::PALETTE;
      choice.color = modelColor;
    } else if (shape->getMaterialMode() == ZV_SHAPE_MATERIAL_ONE) {
      choice.mode = zv_DrawColor::ONE;
      choice.color = shape->getMaterial(0)->getAmbient();
    }
  }
  return choice;
}

// The model's effective line (point) colour, or its effective material's
// ambient colour when no line (point) colour is set.
inline const zv_Color* zv_ModelLineColor(zv_Model* model) {
  const zv_Color* color = model->getEffectiveLineColor();
  return color ? color : model->getEffectiveMaterial()->getAmbient();
}
inline const zv_Color* zv_ModelPointColor(zv_Model* model) {
  const zv_Color* color = model->getEffectivePointColor();
  return color ? color : model->getEffectiveMaterial()->getAmbient();
}

// The palette index an element is drawn with: its own material id when its
// element material mode is 1 and the id lies inside the palette, else -1
// (the model's material or colour).
inline int zv_ElementPaletteID(const zv_TopologyMaterial* element, int paletteSize) {
  const int id = element->getElemMaterialID();
  if (element->getElemMaterialMode() == 1 && id >= 0 && id < paletteSize) return id;
  return -1;
}

// Calls fn on every element of a draw list, from the last to the first when
// reverse. The elements and what they point to lie scattered in memory and a
// frame touches each once, so the walk asks for them ahead of use: the
// element itself 16 steps before fn, then what near(element) asks for 8
// steps before, then what close(element) asks for 4 steps before (each
// stage may follow pointers the previous one fetched).
struct zv_NoPrefetch {
  template <typename T>
  void operator()(const T*) const {}
};

template <typename T, typename Fn, typename Near = zv_NoPrefetch, typename Close = zv_NoPrefetch>
void zv_ForEachListed(const zv_DrawList<T>& list, bool reverse, Fn fn, Near near = Near(),
                      Close close = Close()) {
  constexpr int kFar = 16;
  constexpr int kNear = 8;
  constexpr int kClose = 4;
  const auto walk = [&](auto first, auto last) {
    auto far = first;
    auto mid = first;
    auto nearest = first;
    for (int i = 0; i < kFar && far != last; ++i, ++far) {
      zv_Prefetch(*far);
      if (i >= kFar - kNear) near(*mid++);
      if (i >= kFar - kClose) close(*nearest++);
    }
    for (auto it = first; it != last; ++it) {
      if (far != last) zv_Prefetch(*far++);
      if (mid != last) near(*mid++);
      if (nearest != last) close(*nearest++);
      fn(*it);
    }
  };
  if (reverse) {
    walk(list.rbegin(), list.rend());
  } else {
    walk(list.begin(), list.end());
  }
}

// Palette colours of the line and point drawers: the ambient colour of the
// palette material of an id, or the default colour for -1 and ids outside
// the palette, sent only when it differs from the one sent last.
class zv_PaletteColors {
public:
  zv_PaletteColors(const zv_Shape* shape, const zv_Color* defaultColor)
      : m_shape(shape), m_default(defaultColor), m_size(shape ? shape->getPaletteSize() : 0) {}
  int size() const { return m_size; }
  void use(int id) {
    if (id < 0 || id >= m_size) id = -1;
    if (id == m_current) return;
    zv_GLColor(id < 0 ? m_default : m_shape->getMaterial(id)->getAmbient());
    m_current = id;
  }

private:
  const zv_Shape* m_shape;
  const zv_Color* m_default;
  int m_size;
  int m_current = -2;
};

// Elements drawn in immediate-mode blocks that stay open while their size
// (line width or point size) stays the same: the size can't change inside a
// block. It starts with the size that is current when it is made.
class zv_SizedBatch {
public:
  using SizeCall = void (*)(GLfloat);
  zv_SizedBatch(double size, SizeCall call) : m_size(static_cast<GLfloat>(size)), m_call(call) {}

  void setSize(double size) {
    const GLfloat s = static_cast<GLfloat>(size);
    if (s == m_size) return;
    m_block.end();
    m_call(s);
    m_size = s;
  }
  zv_GLBlock& block() { return m_block; }
  void end() { m_block.end(); }

private:
  GLfloat m_size;
  SizeCall m_call;
  zv_GLBlock m_block;
};

// How the line and point drawers walk a solid's edges or vertices: in the
// current colour, in palette colours (an element whose element material
// mode is 0 is left out), or with pick names.
struct zv_ElementPass {
  enum Mode { COLOR, PALETTE, PICK };
  Mode mode = COLOR;
  const zv_Shape* palette = nullptr;       // PALETTE: whose palette
  const zv_Color* defaultColor = nullptr;  // PALETTE: elements without one
  GLuint nameOffset = 0;                   // PICK: name = id * 3 + offset
};

// The walk itself, over a draw list forward or reverse. Outside pick mode
// each element is drawn at sizeOf(element); in pick mode at the batch's
// size, each in its own block between glPushName and glPopName.
// draw(element, block) draws one element, opening the block as it needs.
template <typename T, typename SizeOf, typename Draw>
void zv_DrawElements(const zv_DrawList<T>& list, bool reverse, const zv_ElementPass& pass,
                     zv_SizedBatch& batch, SizeOf sizeOf, Draw draw) {
  zv_PaletteColors colors(pass.palette, pass.defaultColor);
  zv_ForEachListed(list, reverse, [&](T* element) {
    if (pass.mode == zv_ElementPass::PICK) {
      glPushName(static_cast<GLuint>(element->getID()) * 3u + pass.nameOffset);
      draw(element, batch.block());
      batch.end();
      glPopName();
      return;
    }
    if (pass.mode == zv_ElementPass::PALETTE) {
      if (element->getElemMaterialMode() == 0) return;
      colors.use(zv_ElementPaletteID(element, colors.size()));
    }
    batch.setSize(sizeOf(element));
    draw(element, batch.block());
  });
}

#endif
