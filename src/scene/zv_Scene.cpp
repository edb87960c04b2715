/*
 * Sets the scene object type once the base classes are built, starting on black.
 */
#include "scene/zv_Scene.h"

zv_Scene::zv_Scene() : m_bgColor(0.0f, 0.0f, 0.0f) { setObjectType(ZV_OBJ_SCENE); }

zv_Scene::~zv_Scene() = default;

void zv_Scene::setBGColor(const zv_Color& color) { m_bgColor = color; }

void zv_Scene::setBGColor(float r, float g, float b) { m_bgColor.set(r, g, b, 1.0f); }
