/*
 * Caches FreeType faces by path and ties their lifetime to one library handle.
 */
#include "text/zv_FontManager.h"

zv_FontManager::zv_FontManager() {
  if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
}

zv_FontManager::~zv_FontManager() {
  // FT_Done_FreeType also destroys the faces still open in its library, so these have to be closed
  // before it runs.
  for (auto& entry : m_faces) FT_Done_Face(entry.second);
  m_faces.clear();
  if (m_library) FT_Done_FreeType(m_library);
}

FT_Face zv_FontManager::getFace(const std::string& path) {
  auto found = m_faces.find(path);
  if (found != m_faces.end()) return found->second;
  if (!m_library) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0) return nullptr;
  m_faces.emplace(path, face);
  return face;
}

zv_FontManager* zv_FontManager::getGlobal() {
  static zv_FontManager manager;
  return &manager;
}
