/*
 * Block contents arrive token by token, are parsed into local vectors first, and reach the owned
 * skin data and frame animations when a block has been read in full. MakeFrames then links frames
 * to those objects by name through raw pointers, so it has to run after the reading.
 * MakeDefaultSkin and MakeSkinMap need the frames it made, and GetSkinnedPosition needs the skin
 * maps plus the matrices SetTime leaves in the frames. Because frames, skin data, frame animations
 * and skin maps point into one another, code that replaces or copies one list must relink the
 * others.
 */
#include "format/zv_D3DXAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "format/zv_BVHMotion.h"
#include "format/zv_D3DXParser.h"
#include "format/zv_D3DXShapeParser.h"

namespace {

// Both separators count as blanks, so "2;0,1;" gives the tokens 2, 0 and 1. Structure therefore
// comes from the counts in the data, not from the punctuation.
const std::string kBlanks = ";,";

}  // namespace

zv_D3DXAnimation::zv_D3DXAnimation() = default;

zv_D3DXAnimation::~zv_D3DXAnimation() { clearAll(); }

// Frames go before the skin data and frame animations they point at. The tree pointer stays, as it
// is not part of the owned contents.
void zv_D3DXAnimation::clearAll() {
  m_frames.clear();
  m_frameAnimations.clear();
  m_skinData.clear();
  m_skinMaps.clear();
}

// --- Token reading -------------------------------------------------------------

bool zv_D3DXAnimation::nextToken(FILE* file, std::string* line, size_t* at, std::string* token) {
  // The line buffer and offset belong to the caller and carry the position from one token to the
  // next, so a block must pass the same pair throughout.
  if (!GetToken(file, kBlanks, line, at, token)) return false;
  TrimSpace(token);
  return true;
}

bool zv_D3DXAnimation::nextInt(FILE* file, std::string* line, size_t* at, int* value) {
  std::string token;
  return nextToken(file, line, at, &token) && zv_D3DXShapeParser::ToInteger(token, value);
}

bool zv_D3DXAnimation::nextNumber(FILE* file, std::string* line, size_t* at, bool integer,
                                  double* value) {
  std::string token;
  if (!nextToken(file, line, at, &token)) return false;
  // An integer field keeps its whole value: the int form is only its test.
  // Both tests take the characters of a number first, so a sign '+', "nan"
  // or "inf" never reaches a weight, a key or a matrix.
  int whole = 0;
  if (integer && !zv_D3DXShapeParser::ToInteger(token, &whole)) return false;
  return zv_D3DXShapeParser::ToReal(token, value);
}

// The three components are collected before the vector is set, so a failure part way leaves *v as
// it was.
bool zv_D3DXAnimation::ReadVector(FILE* file, std::string* line, size_t* at, zv_Vector* v) {
  double xyz[3];
  for (double& c : xyz) {
    if (!nextNumber(file, line, at, false, &c)) return false;
  }
  v->set(xyz[0], xyz[1], xyz[2]);
  return true;
}

// The file gives w first. For a unit quaternion (-w, x, y, z) is the negated conjugate, hence the
// inverse rotation: a quarter turn (0.7071, 0.7071, 0, 0) about x becomes (-0.7071, 0.7071, 0, 0),
// a quarter turn the other way.
bool zv_D3DXAnimation::ReadQuaternion(FILE* file, std::string* line, size_t* at, zv_Quaternion* q) {
  double wxyz[4];
  for (double& c : wxyz) {
    if (!nextNumber(file, line, at, false, &c)) return false;
  }
  // The file's rotations act on row vectors; ours act on columns.
  q->set(-wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
  return true;
}

// --- Filling from the reader -----------------------------------------------------

bool zv_D3DXAnimation::ReadSkinWeights(FILE* file) {
  m_skinData.push_back(std::make_unique<zv_D3DXSkinData>());
  zv_D3DXSkinData* data = m_skinData.back().get();
  std::string line;
  size_t at = 0;  // the block is walked in place, as the mesh lists are
  std::string name;
  if (!GetToken(file, kBlanks, &line, &at, &name)) return false;
  std::string unquoted;
  // The name is matched against frame names character for character in MakeFrames, so the quotes
  // around it must go.
  for (char c : name) {
    if (c != '"') unquoted += c;
  }
  data->setName(unquoted);
  int count = 0;
  // A count of 0 is accepted: both loops are skipped and the 16 offset numbers follow directly.
  if (!nextInt(file, &line, &at, &count) || count < 0) return false;
  // The entries are read before anything is sized from the count.
  std::vector<int> indices;
  for (int i = 0; i < count; ++i) {
    int index = 0;
    if (!nextInt(file, &line, &at, &index)) return false;
    indices.push_back(index);
  }
  std::vector<double> weights;
  for (int i = 0; i < count; ++i) {
    double weight = 0;
    if (!nextNumber(file, &line, &at, false, &weight)) return false;
    weights.push_back(weight);
  }
  double offset[16];
  for (double& e : offset) {
    if (!nextNumber(file, &line, &at, false, &e)) return false;
  }
  // From here on nothing can fail on input. The skin data is sized first because the setters below
  // address entries 0 to count - 1.
  data->setSize(count);
  for (int i = 0; i < count; ++i) {
    data->setIndex(i, indices[static_cast<size_t>(i)]);
    data->setWeight(i, weights[static_cast<size_t>(i)]);
  }
  // Number k goes to element (k % 4, k / 4), so number 12 lands at (0, 3). This turns the file's
  // row-vector layout into the form GetSkinnedPosition needs, where the matrix stands left of the
  // point.
  for (int k = 0; k < 16; ++k) data->setOffsetElement(k % 4, k / 4, offset[k]);
  return true;
}

// The new entry becomes the target of the following ReadFrameReference and ReadAnimationKey calls,
// which work on the last one in the list.
void zv_D3DXAnimation::AddFrameAnimation() {
  m_frameAnimations.push_back(std::make_unique<zv_D3DXFrameAnimation>());
}

// Braces are dropped wherever they stand and the ends are trimmed, so "{ Arm }" names the
// animation "Arm". A second reference renames the same animation.
bool zv_D3DXAnimation::ReadFrameReference(const std::string& line) {
  std::string name;
  for (char c : line) {
    if (c != '{' && c != '}') name += c;
  }
  TrimSpace(&name);
  if (name.empty() || m_frameAnimations.empty()) return false;
  m_frameAnimations.back()->setName(name);
  return true;
}

// The type number selects the track, and the same line and offset are handed on so that the key
// count is read right behind it. Any type other than 0, 1 or 2 fails the block.
bool zv_D3DXAnimation::ReadAnimationKey(FILE* file) {
  if (m_frameAnimations.empty()) return false;
  std::string line;
  size_t at = 0;
  int type = -1;
  if (!nextInt(file, &line, &at, &type)) return false;
  switch (type) {
    case 0:
      return ReadRotationKeys(file, &line, &at);
    case 1:
      return ReadScaleKeys(file, &line, &at);
    case 2:
      return ReadPositionKeys(file, &line, &at);
    default:
      return false;
  }
}

// One loop serves the three track kinds; the callback consumes just the value tokens. A rotation
// key "10;4;1,0,0,0" gives time 10 and value count 4, then the callback takes the four numbers.
bool zv_D3DXAnimation::readKeys(FILE* file, std::string* line, size_t* at, int width,
                                std::vector<double>* times,
                                const std::function<bool()>& readValue) {
  if (m_frameAnimations.empty()) return false;
  int count = 0;
  if (!nextInt(file, line, at, &count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    double time = 0;
    int values = 0;
    // The order of these tests is the order of the tokens. The value count is compared with the
    // width before the values are read, since a different count would shift the tokens that
    // follow. The time must pass as an integer but is kept as a double.
    if (!nextNumber(file, line, at, true, &time) || !nextInt(file, line, at, &values) ||
        values != width || !readValue())
      return false;
    times->push_back(time);
  }
  return true;
}

namespace {

// Sizes a track of the frame animation to the keys read and stores them.
template <class Key>
void storeTrack(zv_D3DXFrameAnimation* animation, const std::vector<double>& times,
                const std::vector<Key>& keys, void (zv_D3DXFrameAnimation::*setNum)(int),
                void (zv_D3DXFrameAnimation::*setTime)(int, double),
                void (zv_D3DXFrameAnimation::*setKey)(int, const Key&)) {
  (animation->*setNum)(static_cast<int>(times.size()));
  // After a successful readKeys there is one time for each key, so indexing keys by the positions
  // of times stays in range.
  for (size_t i = 0; i < times.size(); ++i) {
    (animation->*setTime)(static_cast<int>(i), times[i]);
    (animation->*setKey)(static_cast<int>(i), keys[i]);
  }
}

}  // namespace

// Times and keys stay local until the whole track is read. A failed key leaves a spare slot in
// keys, but it is discarded with the vectors and the frame animation keeps its former track.
bool zv_D3DXAnimation::ReadRotationKeys(FILE* file, std::string* line, size_t* at) {
  std::vector<double> times;
  std::vector<zv_Quaternion> keys;
  const bool read = readKeys(file, line, at, 4, &times, [&] {
    keys.emplace_back();
    return ReadQuaternion(file, line, at, &keys.back());
  });
  if (!read) return false;
  storeTrack(m_frameAnimations.back().get(), times, keys, &zv_D3DXFrameAnimation::setRotationKeyNum,
             &zv_D3DXFrameAnimation::setRotationKeyTime, &zv_D3DXFrameAnimation::setRotationKey);
  return true;
}

// Scale keys hold three values, one for each axis, and are stored only after the complete track
// was read.
bool zv_D3DXAnimation::ReadScaleKeys(FILE* file, std::string* line, size_t* at) {
  std::vector<double> times;
  std::vector<zv_Vector> keys;
  if (!readKeys(file, line, at, 3, &times, [&] { return readVectorKey(file, line, at, &keys); }))
    return false;
  storeTrack(m_frameAnimations.back().get(), times, keys, &zv_D3DXFrameAnimation::setScaleKeyNum,
             &zv_D3DXFrameAnimation::setScaleKeyTime, &zv_D3DXFrameAnimation::setScaleKey);
  return true;
}

// Same path as the scale keys, with the position setters as the destination.
bool zv_D3DXAnimation::ReadPositionKeys(FILE* file, std::string* line, size_t* at) {
  std::vector<double> times;
  std::vector<zv_Vector> keys;
  if (!readKeys(file, line, at, 3, &times, [&] { return readVectorKey(file, line, at, &keys); }))
    return false;
  storeTrack(m_frameAnimations.back().get(), times, keys, &zv_D3DXFrameAnimation::setPositionKeyNum,
             &zv_D3DXFrameAnimation::setPositionKeyTime, &zv_D3DXFrameAnimation::setPositionKey);
  return true;
}

// The slot is appended first so that ReadVector can fill it in place. On failure the slot remains,
// and the callers then drop the whole list.
bool zv_D3DXAnimation::readVectorKey(FILE* file, std::string* line, size_t* at,
                                     std::vector<zv_Vector>* keys) {
  keys->emplace_back();
  return ReadVector(file, line, at, &keys->back());
}

// --- Frames and skin -------------------------------------------------------------

zv_D3DXFrame* zv_D3DXAnimation::MakeFrame(zv_TreeData* node) {
  zv_D3DXPropertyList* list =
      node ? dynamic_cast<zv_D3DXPropertyList*>(node->getObject()) : nullptr;
  // A null node or one holding another kind of object yields no frame. The block's type name is
  // not tested here; MakeFrames does that before calling.
  if (!list) return nullptr;
  m_frames.push_back(std::make_unique<zv_D3DXFrame>());
  zv_D3DXFrame* frame = m_frames.back().get();
  frame->setName(list->getInstanceName());
  // Storing the frame on its property list is what lets child nodes find their parent frame below
  // and MakeDefaultSkin find the frame of a node.
  list->setFrame(frame);
  frame->setLocalMatrix(list->getMatrix());
  zv_TreeData* parent = node->getParent();
  const zv_D3DXPropertyList* parentList =
      parent ? dynamic_cast<const zv_D3DXPropertyList*>(parent->getObject()) : nullptr;
  // Only the immediate parent node is consulted, and its frame must already exist. A frame whose
  // parent node has none becomes a root.
  if (parentList && parentList->getFrame()) frame->setParent(parentList->getFrame());
  return frame;
}

void zv_D3DXAnimation::MakeFrames() {
  if (!m_tree) return;
  // The first skin data and frame animation of each name, looked up once.
  std::unordered_map<std::string, zv_D3DXSkinData*> skinByName;
  // emplace does not overwrite an existing key, which is what makes the first entry of a name win.
  for (const auto& data : m_skinData) skinByName.emplace(data->getName(), data.get());
  std::unordered_map<std::string, zv_D3DXFrameAnimation*> animationByName;
  for (const auto& a : m_frameAnimations) animationByName.emplace(a->getName(), a.get());

  // A null argument starts the walk and each returned node is passed back to get the next one.
  for (zv_TreeData* node = m_tree->foreachData(nullptr); node; node = m_tree->foreachData(node)) {
    const zv_D3DXPropertyList* list = dynamic_cast<const zv_D3DXPropertyList*>(node->getObject());
    if (!list || list->getTypeName() != "Frame") continue;
    zv_D3DXFrame* frame = MakeFrame(node);
    // Weights belong to one frame: a second frame of the same name gets
    // none, or every such frame would copy all of them into the skin maps.
    const auto skin = skinByName.find(frame->getName());
    if (skin != skinByName.end()) {
      frame->setSkinData(skin->second);
      skinByName.erase(skin);
    }
    const auto animation = animationByName.find(frame->getName());
    // Unlike skin data, the animation stays in the lookup, so several frames of one name can share
    // it.
    if (animation != animationByName.end()) frame->setAnimation(animation->second);
    // The pose is computed last because the local matrix, parent and bindings have to be in place
    // by then.
    frame->updateStaticPose();
  }
}

void zv_D3DXAnimation::MakeDefaultSkin(zv_TreeData* node, int vertexCount) {
  const zv_D3DXPropertyList* list =
      node ? dynamic_cast<const zv_D3DXPropertyList*>(node->getObject()) : nullptr;
  // The frame is found through the property list, so this has an effect only after MakeFrames has
  // handled the node.
  if (!list || !list->getFrame()) return;
  zv_D3DXFrame* frame = list->getFrame();
  m_skinData.push_back(std::make_unique<zv_D3DXSkinData>());
  zv_D3DXSkinData* data = m_skinData.back().get();
  data->setName(frame->getName());
  data->setSize(vertexCount);
  // Index i names vertex i itself: a count of 3 gives indices 0, 1, 2, each with full weight.
  for (int i = 0; i < vertexCount; ++i) {
    data->setIndex(i, i);
    data->setWeight(i, 1.0);
  }
  frame->setSkinData(data);
  // The frame was posed before it had this skin data, so its pose is computed again.
  frame->updateStaticPose();
}

void zv_D3DXAnimation::MakeSkinMap(const zv_D3DXShapeParser* shape) {
  if (!shape) return;
  // resize keeps influences already in the maps; those found below are appended to them.
  m_skinMaps.resize(static_cast<size_t>(shape->GetVertexSize()));
  for (const auto& frame : m_frames) {
    const zv_D3DXSkinData* data = frame->getSkinData();
    if (!data) continue;
    for (int i = 0; i < data->getSize(); ++i) {
      // Skin indices count the file's vertices, while the maps are indexed by the shape's own
      // vertex ids. An index without a usable id is skipped instead of failing the whole map.
      const int vertex = shape->GetVertexID(data->getIndex(i));
      if (vertex < 0 || static_cast<size_t>(vertex) >= m_skinMaps.size()) continue;
      const double weight = data->getWeight(i);
      if (weight > 1e-8) m_skinMaps[static_cast<size_t>(vertex)].emplace_back(frame.get(), weight);
    }
  }
}

zv_D3DXFrame* zv_D3DXAnimation::findFrame(const std::string& name) const {
  for (const auto& frame : m_frames) {
    if (frame->getName() == name) return frame.get();
  }
  return nullptr;
}

// --- Playing -----------------------------------------------------------------------

void zv_D3DXAnimation::SetTime(double t) {
  // A frame refers to its parent's combined matrix by pointer, so the parent must be posed first.
  // The list is in creation order, which gives that.
  for (const auto& frame : m_frames) frame->setTime(t);
}

zv_FVector zv_D3DXAnimation::GetSkinnedPosition(int vertex, const zv_FVector& rest) const {
  zv_FVector result;
  if (vertex < 0 || static_cast<size_t>(vertex) >= m_skinMaps.size()) return result;
  const std::vector<zv_D3DXSkinMap>& influences = m_skinMaps[static_cast<size_t>(vertex)];
  if (influences.empty()) return result;
  // The fourth component of 1 makes the translation part of the matrices act on the point.
  const zv_HVector p(zv_Vector(rest), 1.0);
  zv_Vector sum;
  // Weights are used as stored, without scaling their sum to 1. Two frames moving the point to x =
  // 4 and x = 8 with weights 0.25 and 0.75 give 1 + 6 = 7.
  for (const zv_D3DXSkinMap& influence : influences) {
    const zv_HVector moved = influence.getFrame()->getFinalMatrix() * p;
    sum += zv_Vector(moved.x, moved.y, moved.z) * influence.getWeight();
  }
  return zv_FVector(sum);
}

// --- BVH binding -------------------------------------------------------------------

void zv_D3DXAnimation::SetBVHMotion(const zv_BVHMotion* motion) {
  if (!motion) return;
  // Every key time must fit an int before anything is replaced; a frame time
  // too large for an int in milliseconds refuses the binding as a whole.
  const double ms = motion->getFrameTime() * 1000.0;
  // Written as a negated range test so that a NaN is refused too. The open bounds lie one beyond
  // the int limits because the cast below truncates.
  if (!(ms > static_cast<double>(INT_MIN) - 1.0 && ms < static_cast<double>(INT_MAX) + 1.0)) return;
  // The fraction of a millisecond is dropped: a frame time of 0.0333333 s gives 33.3333 and a step
  // of 33.
  const int64_t step = static_cast<int64_t>(ms);
  const int joints = motion->getJointCount();
  int longest = 0;
  for (int i = 0; i < joints; ++i) longest = std::max(longest, motion->getJointFrameCount(i));
  // The last key of the longest joint has the time farthest from 0, so checking it covers the
  // other keys. The product of two int-sized values fits in 64 bits: step 33 with 100 frames gives
  // 3300.
  const int64_t lastTime = step * static_cast<int64_t>(longest);
  if (lastTime > INT_MAX || lastTime < INT_MIN) return;

  // The frames must let go of their animations before the list is cleared, or they would point at
  // deleted objects.
  for (const auto& frame : m_frames) frame->setAnimation(nullptr);
  m_frameAnimations.clear();

  std::unordered_map<std::string, zv_D3DXFrame*> frameByName;
  for (const auto& frame : m_frames) frameByName.emplace(frame->getName(), frame.get());

  for (int i = 0; i < joints; ++i) {
    const std::string name = motion->getJointName(i);
    // End sites share this one name and get no tracks.
    if (name == "End Site") continue;
    m_frameAnimations.push_back(std::make_unique<zv_D3DXFrameAnimation>());
    zv_D3DXFrameAnimation* animation = m_frameAnimations.back().get();
    animation->setName(name);
    // A joint has a position and an orientation in each of its frames, so
    // its three tracks have one key a frame.
    const int keys = motion->getJointFrameCount(i);
    // The tracks are sized before the loop fills them by index. A joint without frames gets empty
    // tracks.
    animation->setPositionKeyNum(keys);
    animation->setRotationKeyNum(keys);
    animation->setScaleKeyNum(keys);
    for (int k = 0; k < keys; ++k) {
      // Keys start one step after zero: with a step of 33 the first three lie at 33, 66 and 99.
      const double time = static_cast<double>(step * (k + 1));
      zv_Quaternion q;
      q.makeEuler(motion->getJointAngle(i, k));
      animation->setPositionKeyTime(k, time);
      animation->setPositionKey(k, motion->getJointPosition(i, k));
      animation->setRotationKeyTime(k, time);
      animation->setRotationKey(k, q);
      animation->setScaleKeyTime(k, time);
      // The motion carries no scale, so a constant 1 on each axis keeps the size unchanged.
      animation->setScaleKey(k, zv_Vector(1, 1, 1));
    }
    const auto frame = frameByName.find(name);
    // A joint without a frame of its name keeps its animation in the list, but it drives nothing.
    // If two joints share a name, the later one ends up bound.
    if (frame != frameByName.end()) {
      frame->second->setAnimation(animation);
      frame->second->updateStaticPose();
    }
  }
}

// --- Copies --------------------------------------------------------------------------

void zv_D3DXAnimation::copyFrom(const zv_D3DXAnimation* source) {
  // The self test matters because clearAll would otherwise empty the source before it is copied.
  if (!source || source == this) return;
  clearAll();
  // Maps from source objects to their copies translate the raw pointers, so the copy refers to
  // nothing owned by the source.
  std::unordered_map<const zv_D3DXSkinData*, zv_D3DXSkinData*> skin;
  for (const auto& data : source->m_skinData) {
    m_skinData.push_back(std::make_unique<zv_D3DXSkinData>(*data));
    skin[data.get()] = m_skinData.back().get();
  }
  std::unordered_map<const zv_D3DXFrameAnimation*, zv_D3DXFrameAnimation*> animations;
  for (const auto& a : source->m_frameAnimations) {
    m_frameAnimations.push_back(std::make_unique<zv_D3DXFrameAnimation>(*a));
    animations[a.get()] = m_frameAnimations.back().get();
  }
  std::unordered_map<const zv_D3DXFrame*, zv_D3DXFrame*> frames;
  // Frames link to the parent's combined matrix and not to the parent frame, so matrix addresses
  // need a map of their own.
  std::unordered_map<const zv_GeneralMatrix*, const zv_GeneralMatrix*> combined;
  for (const auto& fromOwner : source->m_frames) {
    const zv_D3DXFrame* from = fromOwner.get();
    m_frames.push_back(std::make_unique<zv_D3DXFrame>());
    zv_D3DXFrame* to = m_frames.back().get();
    frames[from] = to;
    // Registered while the frame is copied, so that children later in the list can look it up.
    combined[&from->m_combined] = &to->m_combined;
    to->m_name = from->m_name;
    to->m_skinData = from->m_skinData ? skin[from->m_skinData] : nullptr;
    to->m_animation = from->m_animation ? animations[from->m_animation] : nullptr;
    to->m_local = from->m_local;
    to->m_offset = from->m_offset;
    to->m_combined = from->m_combined;
    to->m_final = from->m_final;
    // Parents come before their children, so the parent's copy exists.
    const auto parent = combined.find(from->m_parentMatrix);
    // A root's null parent pointer is not in the map and stays null.
    to->m_parentMatrix = parent != combined.end() ? parent->second : nullptr;
  }
  m_skinMaps.resize(source->m_skinMaps.size());
  for (size_t v = 0; v < source->m_skinMaps.size(); ++v) {
    // An influence holds a frame pointer and a weight, so it is rebuilt on the copied frame
    // instead of being copied as it is.
    for (const zv_D3DXSkinMap& influence : source->m_skinMaps[v]) {
      const auto frame = frames.find(influence.getFrame());
      if (frame != frames.end()) m_skinMaps[v].emplace_back(frame->second, influence.getWeight());
    }
  }
}

// Swapping the vectors moves ownership but not the objects, so the pointers among frames, skin
// data, frame animations and skin maps remain valid. The four lists have to be exchanged together
// for that reason.
void zv_D3DXAnimation::swapContents(zv_D3DXAnimation* other) {
  if (!other || other == this) return;
  m_skinData.swap(other->m_skinData);
  m_frames.swap(other->m_frames);
  m_frameAnimations.swap(other->m_frameAnimations);
  m_skinMaps.swap(other->m_skinMaps);
}
