// zv_GraphicsEngine: draws one display link with the fixed-function OpenGL
// pipeline. Per frame it clears to the scene's background colour, applies
// the projection (only when the display link, its projection or the size
// changed, or when the current context does not hold it: a new context,
// one where another projection was set since, or after a texture clear),
// the fog and the camera, enables up to eight lights, and draws every model
// of the model list through its four drawers (faces, then points, then
// lines; textures), each with its parents' transforms included, then the
// overlay models without depth test. It also picks in GL selection mode,
// converts between window and space positions and reads the frame back.
//
// Every call needs the view's GL context current. Without a display link a
// frame clears to black and draws nothing; without lights every model is
// drawn unlit. Window positions are in pixels with y growing downwards; a
// height of 0 counts as 1 wherever it would divide.
#ifndef ZV_GRAPHICSENGINE_H
#define ZV_GRAPHICSENGINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/zv_GL.h"
#include "math/zv_Matrix.h"
#include "math/zv_Vector.h"

class zv_DisplayLink;
class zv_FaceDraw;
class zv_Image;
class zv_LineDraw;
class zv_Model;
class zv_PickData;
class zv_Plane;
class zv_PointDraw;
class zv_ProjectBase;
class zv_Scene;
class zv_TextureDraw;

class zv_GraphicsEngine {
public:
  // The selection buffer's size in words: 512 hits of 5 words.
  static constexpr int kSelectBufferSize = 2560;

  zv_GraphicsEngine();
  virtual ~zv_GraphicsEngine();
  zv_GraphicsEngine(const zv_GraphicsEngine&) = delete;
  zv_GraphicsEngine& operator=(const zv_GraphicsEngine&) = delete;

  // Takes the next engine id, forgets any display link, stores the size and
  // turns vertex arrays and the texture bind cache on.
  void init(int w, int h);
  void resize(int w, int h);
  void setScene(zv_DisplayLink* link) { m_displayLink = link; }
  zv_DisplayLink* getScene() const { return m_displayLink; }
  int getEngineID() const { return m_engineID; }
  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }

  // Vertex arrays in all four drawers.
  void setArrayMode(bool on);
  bool getArrayMode() const { return m_arrayMode; }
  void setTextureBindMode(bool on);
  bool getTextureBindMode() const;
  // Frees every GL texture; the projection is applied again at the next
  // frame (the context may be about to be replaced).
  void clearTextureMemory();
  static std::int64_t getTextureMemory();

  // The GL state of a new context, which nothing has been made in yet. It
  // gets a new context stamp (zv_TextureDraw::beginContext): every engine
  // applies its projection again at its next frame there.
  static void initGLState();
  // The same GL state without the new stamp, for a new context that its
  // owner has already stamped (the view, which hands its former context's
  // textures over before its set-up hooks run).
  static void setGLState();

  // One frame; pick true draws with pick names (no frame is meant to be
  // shown then).
  void drawMono(bool pick);
  // One frame for eye 0 or 1, with that eye's projection and camera.
  void drawEye(int eye);
  // Back-left for 0, back-right for 1, else the back buffer.
  static void setDrawBuffer(int eye);

  // The hits at window position (x, y) in a square of size pixels replace
  // the contents of data: model, element id, element type (45 face, 44
  // edge, 42 vertex) and depths in 0..1, in the order of the selection
  // buffer. Records that are not one model and one element name, or name
  // no drawn model, are left out; an overflowing buffer gives no hits.
  // Null data does nothing.
  void pick(zv_PickData* data, int size, int x, int y);
  // The point at distance along the ray from the camera through the window
  // position; false without a display link or when the position cannot be
  // unprojected.
  bool getSpacePosAtDistance(double x, double y, double distance, zv_Vector* out);
  // Where the ray through the window position meets the plane; false also
  // for a ray parallel to it.
  bool getSpacePosOnPlane(double x, double y, const zv_Plane& plane, zv_Vector* out);
  // (window x, window y, depth 0..1) of a world point; false when it cannot
  // be projected. Works without a display link (no camera).
  bool getWindowPos(const zv_Vector& world, zv_Vector* out);
  // Reads the back (or front) buffer into image, row 0 at the top, making
  // the image the engine's size first. False for a null image. Under Xvfb
  // (Mesa) the front buffer reads black after a buffer swap: the read
  // succeeds with a black picture.
  bool snapImage(zv_Image* image, bool back);
  // Called just before a read-back to make the view's context current;
  // the view sets it.
  void setMakeCurrent(std::function<void()> makeCurrent) { m_makeCurrent = std::move(makeCurrent); }

  // Steps offered besides: the default perspective on the current matrix,
  // and the camera transform of an eye's camera (the main camera when it
  // has none) or of the main camera.
  void applyDefaultPerspective();
  void applyEyeCamera(int eye);
  void applyMainCamera();

private:
  double aspect() const;
  // The given projection (the default perspective without a display link)
  // on the projection matrix, then the model-view matrix reset to the view
  // along -z.
  void loadProjection(const zv_ProjectBase* projection);
  void setProjection();
  void setEyeProjection(int eye);
  void applyProjection(const zv_ProjectBase* projection);
  void prepareFrame(bool reproject);
  static void applyFog(zv_Scene* scene);
  static void applyCamera(zv_Model* camera);
  static void applyModelTransform(zv_Model* model);
  bool applyLights();
  void beginModels();
  void drawScene(bool pick);
  void drawSceneForEye(bool pick);
  void drawModelList(bool lighting, bool pick);
  void drawOverlays(bool lighting, bool pick);
  void drawModel(zv_Model* model, bool lighting, bool pick);
  void drawShape(zv_Model* model, bool lighting, bool pick);
  // Whether the current context lacks this engine's projection.
  bool projectionStale() const;
  // A projection was just set in the current context: this engine's (own)
  // or another (an eye's).
  void noteProjection(bool own);
  zv_Scene* scene() const;

  void setPickProjection(int size, int x, int y);
  zv_GeneralMatrix updateViewMatrix();
  bool windowToRay(double x, double y, zv_Vector* nearPoint, zv_Vector* farPoint);
  // windowToRay for the space conversions: false without a display link.
  bool spaceRay(double x, double y, zv_Vector* nearPoint, zv_Vector* farPoint);

  std::unique_ptr<zv_PointDraw> m_pointDraw;
  std::unique_ptr<zv_LineDraw> m_lineDraw;
  std::unique_ptr<zv_FaceDraw> m_faceDraw;
  std::unique_ptr<zv_TextureDraw> m_textureDraw;
  int m_engineID = 0;
  zv_DisplayLink* m_displayLink = nullptr;
  int m_cachedChangeCount = -1;
  int m_cachedDisplayID = -1;
  int m_width = 0;
  int m_height = 0;
  GLuint m_selectBuffer[kSelectBufferSize] = {};
  bool m_arrayMode = false;
  bool m_sizeChanged = false;
  bool m_texturingOn = false;
  // The serial of this engine's projection as last set; 0 for none.
  std::uint64_t m_projectionSerial = 0;
  std::vector<zv_Model*> m_pickList;
  GLint m_viewport[4] = {0, 0, 0, 0};
  std::vector<unsigned char> m_readBack;
  std::function<void()> m_makeCurrent;
};

#endif
