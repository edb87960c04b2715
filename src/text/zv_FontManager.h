// zv_FontManager: the one FreeType library of the program and every font face
// opened through it, each font file opened once and kept until exit.
//
// getFace hands out the same face for the same path string; a path that
// FreeType cannot open gives null and is not remembered, so a later call
// tries again. Faces belong to the manager: callers never close them.
#ifndef ZV_FONTMANAGER_H
#define ZV_FONTMANAGER_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>

// The font the toolkit's programs and tests draw with (Debian's
// fonts-dejavu-core), and the one they use for Japanese text (Debian's
// fonts-ipafont-gothic), which also holds Latin glyphs.
inline constexpr const char* zv_DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* zv_DefaultJapaneseFontPath =
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

class zv_FontManager {
public:
  // Starts the FreeType library; getFace gives null if that failed.
  zv_FontManager();
  // Closes every face, then the library.
  virtual ~zv_FontManager();
  zv_FontManager(const zv_FontManager&) = delete;
  zv_FontManager& operator=(const zv_FontManager&) = delete;

  // The face of the font file at path (face index 0), opened on first use.
  FT_Face getFace(const std::string& path);
  FT_Library getLibrary() const { return m_library; }
  int getFaceCount() const { return static_cast<int>(m_faces.size()); }

  // The program's manager, made on first use and released at exit.
  static zv_FontManager* getGlobal();

private:
  FT_Library m_library = nullptr;
  std::map<std::string, FT_Face> m_faces;
};

#endif
