// The toolkit's one door to OpenGL 1.1 and GLU: the drawers, the engine and
// the view include this header, never the GL headers themselves.
//
// What the callers rely on, and this platform (Mesa) gives:
// - selection hit records in the standard layout (name count, minimum and
//   maximum depth as unsigned 32-bit values, the names), walked by
//   zv_GLReadSelectHits; glRenderMode(GL_RENDER) returns the hit count, or a
//   negative count when the buffer overflowed;
// - glIsTexture is false for a name that is not a live texture of the
//   current context;
// - glDeleteTextures ignores the name 0;
// - the level-0 size of a texture reads back (zv_GLGetTextureSize).
// The context is the one of the view's FLTK GL window, current whenever
// these run, all on one thread.
#ifndef ZV_GL_H
#define ZV_GL_H

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

// One record of the selection buffer; names point into that buffer.
struct zv_GLSelectHit {
  GLuint nameCount = 0;
  const GLuint* names = nullptr;
  double nearDepth = 0.0;  // 0..1
  double farDepth = 0.0;   // 0..1
};

// A selection depth as 0..1.
inline double zv_GLSelectDepth(GLuint depth) { return depth / 4294967295.0; }

// Walks hits records of a selection buffer of words words into out
// (replacing its contents), never reading past the buffer. A negative hit
// count (the buffer overflowed) walks the complete records that fit. Returns
// the number of records read; fewer than hits when the buffer ends early.
int zv_GLReadSelectHits(const GLuint* buffer, int words, int hits,
                        std::vector<zv_GLSelectHit>* out);

// Sets the three client arrays the drawers use to exactly these states. An
// array left enabled would make a later glDrawArrays or glDrawElements read
// through a pointer set for another shape, possibly past its end.
void zv_GLClientArrays(bool vertex, bool normal, bool texCoord);

// An immediate-mode block kept open across elements drawn with the same
// primitive: the picture is that of one glBegin/glEnd per element, for a
// fraction of the calls. Only calls allowed inside a block (vertices,
// normals, colours, materials, texture coordinates) may run while it is
// open; close it before anything else.
class zv_GLBlock {
public:
  zv_GLBlock() = default;
  zv_GLBlock(const zv_GLBlock&) = delete;
  zv_GLBlock& operator=(const zv_GLBlock&) = delete;
  ~zv_GLBlock() { end(); }

  // Opens a block of this primitive unless one is open already.
  void begin(GLenum mode) {
    if (m_open && m_mode == mode) return;
    end();
    glBegin(mode);
    m_open = true;
    m_mode = mode;
  }
  void end() {
    if (!m_open) return;
    glEnd();
    m_open = false;
  }

private:
  bool m_open = false;
  GLenum m_mode = 0;
};

// Binds name as the 2D texture and reads its level-0 width and height; false
// (0, 0) when name is not a texture.
bool zv_GLGetTextureSize(GLuint name, int* width, int* height);

#endif
