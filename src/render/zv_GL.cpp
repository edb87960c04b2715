/*
 * Walks raw selection records, reads a texture's size back from GL and switches the client arrays,
 * keeping no state of its own beyond what it changes in the current context.
 */
#include "render/zv_GL.h"

#include <climits>

int zv_GLReadSelectHits(const GLuint* buffer, int words, int hits,
                        std::vector<zv_GLSelectHit>* out) {
  if (!out) return 0;
  out->clear();
  if (!buffer || words <= 0) return 0;
  const int wanted = hits < 0 ? INT_MAX : hits;
  long long at = 0;
  while (static_cast<int>(out->size()) < wanted && at + 3 <= words) {
    zv_GLSelectHit hit;
    hit.nameCount = buffer[at];
    // A record takes 3 + nameCount words: with 2 names at word 2555 of 2560 it just fits and is
    // kept. The 64-bit sum cannot wrap on a huge name count.
    if (at + 3 + static_cast<long long>(hit.nameCount) > words) break;  // cut off
    hit.nearDepth = zv_GLSelectDepth(buffer[at + 1]);
    hit.farDepth = zv_GLSelectDepth(buffer[at + 2]);
    hit.names = buffer + at + 3;
    out->push_back(hit);
    at += 3 + static_cast<long long>(hit.nameCount);
  }
  return static_cast<int>(out->size());
}

bool zv_GLGetTextureSize(GLuint name, int* width, int* height) {
  GLint w = 0;
  GLint h = 0;
  const bool live = glIsTexture(name) == GL_TRUE;
  if (live) {
    // The size queries read the bound texture, so name stays bound on return.
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  }
  if (width) *width = w;
  if (height) *height = h;
  return live;
}

namespace {

void setClientState(GLenum array, bool on) {
  if (on) {
    glEnableClientState(array);
  } else {
    glDisableClientState(array);
  }
}

}  // namespace

void zv_GLClientArrays(bool vertex, bool normal, bool texCoord) {
  setClientState(GL_VERTEX_ARRAY, vertex);
  setClientState(GL_NORMAL_ARRAY, normal);
  setClientState(GL_TEXTURE_COORD_ARRAY, texCoord);
}
