// zv_Scene: a display link with fog, a background colour and a blending
// switch, all read by the engine at every frame.
#ifndef ZV_SCENE_H
#define ZV_SCENE_H

#include "base/zv_Color.h"
#include "scene/zv_DisplayLink.h"
#include "scene/zv_Fog.h"

class zv_Scene : public zv_DisplayLink, public zv_Fog {
public:
  // Background (0, 0, 0, 1), blending off.
  zv_Scene();
  virtual ~zv_Scene();

  void setBGColor(const zv_Color& color);
  void setBGColor(float r, float g, float b);  // alpha 1
  zv_Color getBGColor() const { return m_bgColor; }

  // GL_BLEND on while the scene is drawn.
  void setBlendMode(bool on = false) { m_blendMode = on; }
  bool getBlendMode() const { return m_blendMode; }

private:
  zv_Color m_bgColor;
  bool m_blendMode = false;
};

#endif
