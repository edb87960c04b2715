// zv_TextureDraw: the texture drawer. It draws the texture shapes (rectangle
// 25, triangle 26, triangle mesh 27, textured face set 28) with 2D textures:
// an image is uploaded the first time it is drawn (or again once its GL name
// is no texture of the current context: made in a context that does not
// share names with it, or deleted), only its changed rectangle is sent
// again when it reports a change, and it is bound with the texture's
// environment mode. Texture coordinates are scaled from image to store size.
// Textures whose image store is missing or below 64 x 64 are not drawn (the
// textured face set's pick excepted); degenerate triangles are reported and
// left out. With the bind cache on, binding is skipped when the texture to
// bind is the one bound last (resetBindState forgets it); the environment
// mode, which belongs to the context rather than to the texture, is set at
// every draw. Before drawing (or picking) the drawer also culls back faces
// and fills the front ones, and before drawing sets the shade model (flat;
// smooth for a textured face set), lighting and the material.
//
// An update rectangle is clipped to the image before any row is copied;
// nothing left of it re-sends the whole store.
//
// Its static part is the process-wide texture registry: every GL texture the
// drawer uploads is entered here with its image and the GL context it was
// made in (zv_GLContext), so that an image can give its texture back when
// its store goes, the engine can free them all, and the bytes in use are
// counted. A name is deleted only in its own context: at once when that
// context is current, otherwise once it is current again (the view releases
// waiting names whenever it makes its context current). When a new context
// is set up in place of one that is gone (beginContext), the gone one's
// names pass to the new context where it shares them and are forgotten
// without a GL call where it does not. An image holds one slot, found
// without a search. One registry serves every drawer, window and
// context; it is never destroyed, so images that outlive static destruction
// can still release. It sets the images' texture release hook on its first
// use.
#ifndef ZV_TEXTUREDRAW_H
#define ZV_TEXTUREDRAW_H

#include <cstdint>
#include <vector>

class zv_IFSTexture;
class zv_Image;
class zv_MeshTexture;
class zv_Model;
class zv_RectTexture;
class zv_Texture;
class zv_TriTexture;

class zv_TextureDraw {
public:
  zv_TextureDraw() = default;
  // Clears the registry: every texture goes.
  virtual ~zv_TextureDraw();
  zv_TextureDraw(const zv_TextureDraw&) = delete;
  zv_TextureDraw& operator=(const zv_TextureDraw&) = delete;

  // Draws the model's texture shape when its draw mode has bit 32: in pick
  // mode with names only, else with its material, uploading or updating
  // the image first; GL_LIGHTING is left as lighting says.
  void drawTextureModel(zv_Model* model, bool lighting, bool pick);

  void setArrayMode(bool on) { m_arrayMode = on; }
  bool getArrayMode() const { return m_arrayMode; }
  void setBindMode(bool on) { m_bindMode = on; }
  bool getBindMode() const { return m_bindMode; }
  // Forgets the texture bound last; the next draw binds again.
  void resetBindState() { m_lastBound = 0; }

  // ---- the texture registry ----
  // Enters a texture just uploaded for image in the current context: name,
  // image and context take a slot, and the image's buffer size (width *
  // height * 4 bytes) is added to the count. An image that already holds a
  // slot (uploaded again, in this context or another) keeps it with the new
  // name and context and is counted once; its old name is released as
  // releaseTexture releases it. Ignores a null image or the name 0.
  static void registerTexture(unsigned int name, zv_Image* image);
  // Whether the image's registered texture can be bound in the current
  // context: its slot is of this context and its name still a texture
  // here, or the slot is of a context that shares names with this one (the
  // name is a texture here that no other slot holds). False for an image
  // without a slot, whose texture name is not the slot's, or with no
  // context current.
  static bool hasCurrentTexture(const zv_Image* image);
  // A registered texture was sent again with another size.
  static void adjustTextureMemory(int oldWidth, int oldHeight, int newWidth, int newHeight);
  // Bytes of texture memory in use.
  static std::int64_t getTextureMemory();
  // Gives back the texture registered for image: its name is released in
  // its own context (at once when that is current, else when it is current
  // again), the image's texture name is reset and its buffer size taken off
  // the count. Slots are found by image, so a texture name the image lost is
  // still freed. An image with no registered texture is left alone, and no
  // GL call is made for it.
  static void releaseTexture(zv_Image* image);
  // Gives back every registered texture as releaseTexture does, resets the
  // texture names of their images and empties the registry; the count
  // becomes 0.
  static void clearTextureMemory();
  // Deletes the names released for the current context while another (or
  // none) was current.
  static void releasePending();
  // The current context is new and nothing has been made in it yet: gives
  // it a new stamp and returns it (0, nothing done, when no context is
  // current). The context that had its handle before, and previous (one its
  // owner knows to be gone; 0 for none), are gone: their textures that the
  // new context shares (FLTK shares names between its contexts) pass to it,
  // and their names waiting for release are deleted in it; the others are
  // forgotten without a GL call, their images' texture names reset and
  // their bytes taken off the count, so they are uploaded again when drawn.
  // The engine's GL set-up (initGLState) calls it; the view calls it
  // itself, first in a new context, and then sets up only the GL state.
  static std::uint64_t beginContext(std::uint64_t previous);

private:
  void setTextureState(zv_Texture* texture);
  void uploadTexture(zv_Texture* texture);
  void updateTexture(zv_Texture* texture);
  void drawRectTexture(zv_RectTexture* texture);
  void DrawTriTextureObj(zv_TriTexture* texture);
  void DrawMeshTextureObj(zv_MeshTexture* texture);
  void drawIFSTexture(zv_IFSTexture* texture);
  void drawPick(zv_Texture* texture);

  bool m_arrayMode = false;
  bool m_bindMode = false;
  unsigned int m_lastBound = 0;
  // Rows of an update rectangle, kept between updates.
  std::vector<unsigned char> m_scratch;
};

#endif
