// zv_D3DXAnimation: the skin animation of an indexed face set. It owns a
// hierarchy of frames (bones), the key-frame animation of each frame, the
// skin weights read per frame and, for every vertex of the face set, the
// frames that move it with their weights. The .x reader fills it (skin
// weights and animation keys while parsing, the frames from its block tree
// afterwards); a BVH motion can replace its key-frame animations.
//
// Playing: SetTime poses every frame (parents before children), then
// GetSkinnedPosition gives a vertex's position from its rest position. Key
// times are in the unit of their source: the .x file's own numbers, or
// milliseconds after a BVH binding.
//
// Nothing here reports through the error reporter: a reading step that
// meets malformed input (a number field that is not a number as
// zv_D3DXShapeParser::ToReal or ToInteger reads one, a negative count, the
// end of the file) returns false. Skin weights and keys are read
// in full before any list is sized from a count the file gives.
#ifndef ZV_D3DXANIMATION_H
#define ZV_D3DXANIMATION_H

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format/zv_D3DXFrame.h"
#include "format/zv_ParserBase.h"
#include "base/zv_Tree.h"

class zv_BVHMotion;
class zv_D3DXShapeParser;

class zv_D3DXAnimation : public zv_ParserBase {
public:
  // Every list empty, no tree.
  zv_D3DXAnimation();
  ~zv_D3DXAnimation() override;

  // The reader's block tree that MakeFrames walks; not owned, valid only
  // while that reader lives.
  void SetTree(zv_Tree* tree) { m_tree = tree; }

  // --- Filling from the .x reader (tokens read with ";," as blanks, the
  // line walked from *at on with the offset form of GetToken) ---
  // A SkinWeights block: frame name, count, indices, weights, 16 offset
  // numbers. The new skin data stays listed even when reading fails.
  bool ReadSkinWeights(FILE* file);
  void AddFrameAnimation();
  // '{ Name }' names the last frame animation; false when the name is empty
  // or there is no frame animation.
  bool ReadFrameReference(const std::string& line);
  // An AnimationKey block (type 0 rotation, 1 scale, 2 position) into the
  // last frame animation; false without one.
  bool ReadAnimationKey(FILE* file);
  bool ReadVector(FILE* file, std::string* line, size_t* at, zv_Vector* v);
  bool ReadQuaternion(FILE* file, std::string* line, size_t* at, zv_Quaternion* q);
  bool ReadRotationKeys(FILE* file, std::string* line, size_t* at);
  bool ReadScaleKeys(FILE* file, std::string* line, size_t* at);
  bool ReadPositionKeys(FILE* file, std::string* line, size_t* at);
  // A frame for every "Frame" node of the tree, in creation order, bound to
  // the first skin data and the first frame animation of its name and put
  // in its static pose. A skin data binds to the first frame of its name
  // only. Nothing without a tree.
  void MakeFrames();
  zv_D3DXFrame* MakeFrame(zv_TreeData* node);
  // Binds every vertex to the node's frame with weight 1.0 (a mesh inside a
  // frame without skin weights moves rigidly with it). Nothing when the node
  // has no frame.
  void MakeDefaultSkin(zv_TreeData* node, int vertexCount);
  // Sizes the skin maps to the shape's vertices and appends, frame by frame,
  // the influences above 1e-8 of every vertex the shape kept.
  void MakeSkinMap(const zv_D3DXShapeParser* shape);

  // --- Playing ---
  void SetTime(double t);
  // The weighted sum of the final matrices of the vertex's frames applied to
  // the rest position; (0, 0, 0) for a vertex without influences.
  zv_FVector GetSkinnedPosition(int vertex, const zv_FVector& rest) const;

  // Replaces every frame animation by keys made from the motion, matched to
  // the frames by joint name. Nothing for null, or when a key time in
  // milliseconds would not fit an int (the animation is then unchanged).
  void SetBVHMotion(const zv_BVHMotion* motion);

  // Empties this animation and makes it a copy of the source: skin data,
  // frames (linked to the copies), frame animations and skin maps. Nothing
  // for null or this animation.
  void copyFrom(const zv_D3DXAnimation* source);
  // Exchanges the contents of the two animations (the tree pointer stays).
  void swapContents(zv_D3DXAnimation* other);

  const std::vector<std::unique_ptr<zv_D3DXSkinData>>& getSkinData() const { return m_skinData; }
  const std::vector<std::unique_ptr<zv_D3DXFrame>>& getFrames() const { return m_frames; }
  const std::vector<std::unique_ptr<zv_D3DXFrameAnimation>>& getFrameAnimations() const {
    return m_frameAnimations;
  }
  const std::vector<std::vector<zv_D3DXSkinMap>>& getSkinMaps() const { return m_skinMaps; }
  // The first frame of that name, or null.
  zv_D3DXFrame* findFrame(const std::string& name) const;

private:
  void clearAll();
  // The next token; false at the end of the file.
  bool nextToken(FILE* file, std::string* line, size_t* at, std::string* token);
  // The next token, which must be an integer (zv_D3DXShapeParser::ToInteger).
  bool nextInt(FILE* file, std::string* line, size_t* at, int* value);
  // The next token, which must be a number (zv_D3DXShapeParser::ToReal)
  // and, when integer is set, an integer too; its value is the double's.
  bool nextNumber(FILE* file, std::string* line, size_t* at, bool integer, double* value);
  // A track's key count, then per key its time and its value count, which
  // must be width; readValue reads the values. Needs a frame animation.
  bool readKeys(FILE* file, std::string* line, size_t* at, int width, std::vector<double>* times,
                const std::function<bool()>& readValue);
  bool readVectorKey(FILE* file, std::string* line, size_t* at, std::vector<zv_Vector>* keys);

  zv_Tree* m_tree = nullptr;  // not owned
  // Owned; the frames point at the skin data and frame animations.
  std::vector<std::unique_ptr<zv_D3DXSkinData>> m_skinData;
  std::vector<std::unique_ptr<zv_D3DXFrame>> m_frames;
  std::vector<std::unique_ptr<zv_D3DXFrameAnimation>> m_frameAnimations;
  std::vector<std::vector<zv_D3DXSkinMap>> m_skinMaps;
};

#endif
