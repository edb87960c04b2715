/*
 * Reads a BVH motion file into a hierarchy of zv_Model joints and a flat table of frame values,
 * and plays it back by posing the models. ReadBVHFile gathers the lines and hands each section to
 * ReadHierarchy or ReadMotion, which return the number of lines used, or 0 after noting a failure.
 * The hierarchy has to come first, since its channels decide how a frame line is read. One joint
 * index serves the models, names, kinds, offsets and channel lists. In playback setTime picks a
 * frame for setFrame, and show poses the joints from the position and angle queries.
 */
#include "format/zv_BVHMotion.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <new>

#include "format/zv_ReadReport.h"
#include "math/zv_Matrix.h"
#include "math/zv_MatrixAdmin.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The index here is the channel type: 0 to 2 are positions and 3 to 5 rotations, so type - 3 is
// the rotation axis. The position and angle queries depend on this order.
const char* const kChannelNames[6] = {"Xposition", "Yposition", "Zposition",
                                      "Xrotation", "Yrotation", "Zrotation"};

bool contains(const std::string& line, const char* word, size_t* at = nullptr) {
  const size_t found = line.find(word);
  if (at) *at = found;
  return found != std::string::npos;
}

// The first line after index that contains the word, or -1.
int findLine(const std::vector<std::string>& lines, int index, const char* word,
             size_t* at = nullptr) {
  for (size_t i = static_cast<size_t>(index) + 1; i < lines.size(); ++i) {
    if (contains(lines[i], word, at)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

zv_BVHMotion::zv_BVHMotion() { Reset(); }

zv_BVHMotion::~zv_BVHMotion() { Reset(); }

// Returns to the state of a new object. The models are destroyed, so pointers obtained from
// getJointModel or findJointModel must not be used afterwards.
void zv_BVHMotion::Reset() {
  m_frameTime = 0.033;
  m_currentFrame = 0;
  m_frameCount = 0;
  // Last first: every joint comes after its parent, so children go before
  // their parents and nothing is re-parented on the way.
  while (!m_models.empty()) m_models.pop_back();
  m_names.clear();
  m_offsets.clear();
  m_kinds.clear();
  m_values.clear();
  m_stride = 0;
  m_jointChannels.clear();
  m_nameMap.clear();
  m_channels.clear();
}

// --- Queries -------------------------------------------------------------------------

zv_Model* zv_BVHMotion::getJointModel(int i) const {
  return i >= 0 && i < getJointCount() ? m_models[static_cast<size_t>(i)].get() : nullptr;
}

std::string zv_BVHMotion::getJointName(int i) const {
  return i >= 0 && i < getJointCount() ? m_names[static_cast<size_t>(i)] : std::string();
}

int zv_BVHMotion::getJointKind(int i) const {
  return i >= 0 && i < getJointCount() ? m_kinds[static_cast<size_t>(i)] : -1;
}

zv_Model* zv_BVHMotion::findJointModel(const std::string& name) const {
  const auto found = m_nameMap.find(name);
  return found != m_nameMap.end() ? found->second : nullptr;
}

// The channel lists are filled only when ReadMotion succeeds, so a hierarchy alone gives 0 frames.
// The position and angle queries use this as their check of both the joint and the frame.
int zv_BVHMotion::getJointFrameCount(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_jointChannels.size() ? m_frameCount : 0;
}

// A position channel replaces the offset on its axis and is not added to it: offset (0, 10, 0)
// with only an Xposition of 5 gives (5, 10, 0).
zv_Vector zv_BVHMotion::getJointPosition(int i, int f) const {
  if (f < 0 || f >= getJointFrameCount(i)) return zv_Vector();
  zv_Vector p = m_offsets[static_cast<size_t>(i)];
  // Frames lie end to end, m_stride values each: with 6 channels, frame 2 starts at index 12.
  const double* values = m_values.data() + static_cast<size_t>(f) * m_stride;
  for (int c : m_jointChannels[static_cast<size_t>(i)]) {
    const int type = m_channels[static_cast<size_t>(c)].second;
    if (type < 3) (type == 0 ? p.x : type == 1 ? p.y : p.z) = values[c];
  }
  return p;
}

zv_Angle zv_BVHMotion::getJointAngle(int i, int f) const {
  if (f < 0 || f >= getJointFrameCount(i)) return zv_Angle();
  const std::vector<int>& channels = m_jointChannels[static_cast<size_t>(i)];
  if (channels.empty()) return zv_Angle();
  // Each rotation channel sets its axis's angle and appends the axis to the
  // order; the axes then turn the forward and up vectors last to first.
  const double* values = m_values.data() + static_cast<size_t>(f) * m_stride;
  double angles[3] = {0, 0, 0};
  std::vector<int> order;
  for (int c : channels) {
    const int type = m_channels[static_cast<size_t>(c)].second;
    if (type < 3) continue;
    angles[type - 3] = values[c] * kPi / 180.0;
    order.push_back(type - 3);
  }
  zv_Vector forward(0, 0, -1);
  zv_Vector up(0, 1, 0);
  // Channels Zrotation Xrotation Yrotation give the order {2, 0, 1}, so the vectors turn about Y,
  // then X, then Z.
  for (size_t r = order.size(); r-- > 0;) {
    zv_OrthoMatrix rotation;
    rotation.makeRot(angles[order[r]], order[r]);
    forward *= rotation;
    up *= rotation;
  }
  zv_MatrixAdmin scratch(ZV_OBJ_MODEL);
  scratch.glVec(forward);
  scratch.glUpvec(up);
  return scratch.getAngle();
}

// --- Reading ---------------------------------------------------------------------------

int zv_BVHMotion::fail(int code, int index) {
  m_failCode = code;
  m_failIndex = index;
  return 0;
}

bool zv_BVHMotion::ReadBVHFile(std::string fileName) {
  // The lines and every table are freed before memory running out is
  // reported; the motion is then reset, as after any failed read.
  try {
    return readFile(fileName);
  } catch (const std::bad_alloc&) {
    Reset();
    return zv_ReadReport("zv_BVHMotion", "ReadBVHFile").failMemory(fileName);
  }
}

// Each failure leaves the motion empty, so an earlier motion does not survive a failed read.
bool zv_BVHMotion::readFile(const std::string& fileName) {
  const zv_ReadReport report("zv_BVHMotion", "ReadBVHFile");
  std::vector<std::string> lines;
  bool text = true;
  int textLine = 1;
  {
    File file = OpenRead(fileName);
    if (!file) {
      // Saved before Reset, which may change errno.
      const int error = errno;
      Reset();
      return report.failOpen(fileName, error);
    }
    std::string line;
    while (GetLine(file.get(), &line)) lines.push_back(line);
    if (zv_ReadReport::IsEmpty(file.get())) {
      Reset();
      return report.fail(zv_ReadReport::kEmpty);
    }
    // Must be asked while the file is open, but matters only when no HIERARCHY turns up: it then
    // tells a text file without that header from a file that is not text.
    text = zv_ReadReport::IsText(file.get(), &textLine);
  }
  Reset();
  // Line indexes are ints from here on; the margin leaves room for the index after the last line
  // and its line number.
  if (lines.size() > static_cast<size_t>(INT_MAX) - 2) return report.fail(zv_ReadReport::kCount);
  const int count = static_cast<int>(lines.size());
  m_failCode = 0;
  bool hierarchy = false;
  for (int i = 0; i < count;) {
    int used = 0;
    if (contains(lines[static_cast<size_t>(i)], "HIERARCHY")) {
      hierarchy = true;
      used = ReadHierarchy(lines, i);
    } else if (contains(lines[static_cast<size_t>(i)], "MOTION")) {
      used = ReadMotion(lines, i);
    } else {
      ++i;
      continue;
    }
    if (used < 1) {
      // Reset leaves m_failCode and m_failIndex alone, so both can still be reported below.
      Reset();
      const int code = m_failCode != 0 ? m_failCode : zv_ReadReport::kSyntax;
      return report.fail(static_cast<zv_ReadReport::Code>(code), lineOf(lines, m_failIndex));
    }
    i += used;
  }
  // A file without a hierarchy holds no motion.
  if (!hierarchy)
    return report.fail(text ? zv_ReadReport::kHeader : zv_ReadReport::kNotText,
                       text ? 1 : textLine);
  return true;
}

int zv_BVHMotion::lineOf(const std::vector<std::string>& lines, int index) {
  // A line longer than one read arrives in pieces; every piece but the
  // last of a line has the read's full length and no line feed.
  const size_t limit = static_cast<size_t>(kMaxLine);
  int line = 1;
  const size_t end = std::min(lines.size(), static_cast<size_t>(std::max(index, 0)));
  for (size_t i = 0; i < end; ++i) {
    const std::string& piece = lines[i];
    if (piece.size() < limit || (!piece.empty() && piece.back() == '\n')) ++line;
  }
  return line;
}

// Enters a joint in the parallel tables and returns the index of its OFFSET line, or -1 after
// noting the failure. Both failures come before the first table grows, so the tables keep equal
// lengths.
int zv_BVHMotion::addJoint(const std::vector<std::string>& lines, int index, int kind,
                           const std::string& name, zv_Model* parent) {
  size_t at = 0;
  const int offsetLine = findLine(lines, index, "OFFSET", &at);
  if (offsetLine < 0) {
    fail(zv_ReadReport::kEnd, static_cast<int>(lines.size()));
    return -1;
  }
  std::string rest = TextFrom(lines[static_cast<size_t>(offsetLine)], at + 6);
  zv_Vector offset;
  if (!zv_ReadReport::PopVector(&rest, &offset)) {
    fail(zv_ReadReport::kNumber, offsetLine);
    return -1;
  }

  m_models.push_back(std::make_unique<zv_Model>());
  zv_Model* model = m_models.back().get();
  if (parent) model->attachParent(parent, false);
  model->glMoveTo(offset);
  m_names.push_back(name);
  m_kinds.push_back(kind);
  m_offsets.push_back(offset);
  // End sites share one name and stay out of the map. Of several joints with the same name, the
  // last one read is found.
  if (kind != ZV_BVH_END_SITE) m_nameMap[name] = model;
  return offsetLine;
}

// The stack holds the open joints, and its top becomes the parent of the next JOINT or end site.
int zv_BVHMotion::ReadHierarchy(const std::vector<std::string>& lines, int index) {
  std::vector<zv_Model*> stack;
  const int count = static_cast<int>(lines.size());
  int i = index + 1;
  while (i < count) {
    const std::string& line = lines[static_cast<size_t>(i)];
    size_t at = 0;
    const bool root = contains(line, "ROOT", &at);
    if (root || contains(line, "JOINT", &at)) {
      if (!root && stack.empty()) return fail(zv_ReadReport::kSyntax, i);
      std::string rest = TextFrom(line, at + (root ? 4 : 5));
      const std::string name = PopToken(&rest, std::string());
      const int offsetLine = addJoint(lines, i, root ? ZV_BVH_ROOT : ZV_BVH_JOINT, name,
                                      root ? nullptr : stack.back());
      if (offsetLine < 0) return 0;
      stack.push_back(m_models.back().get());
      const int channelLine = ReadChannels(lines, offsetLine);
      if (channelLine < 0) return fail(zv_ReadReport::kEnd, count);
      i = channelLine;
      continue;
    }
    // Tested after JOINT, so a joint whose name contains "End" is not taken for an end site.
    if (contains(line, "End")) {
      if (stack.empty()) return fail(zv_ReadReport::kSyntax, i);
      const int offsetLine = addJoint(lines, i, ZV_BVH_END_SITE, "End Site", stack.back());
      if (offsetLine < 0) return 0;
      stack.push_back(m_models.back().get());
      // The braces right after an end site close it and its ancestors.
      int j = offsetLine + 1;
      // With A, B and an end site open, two braces close the end site and B, so a JOINT that
      // follows becomes a child of A.
      for (; j < count && contains(lines[static_cast<size_t>(j)], "}"); ++j) {
        if (stack.empty()) return fail(zv_ReadReport::kSyntax, j);
        stack.pop_back();
      }
      i = j;
      continue;
    }
    // The MOTION line is left for readFile to dispatch: with HIERARCHY at index 0 and MOTION at
    // 40, 40 lines are used.
    if (contains(line, "MOTION")) return i - index;
    ++i;
  }
  return fail(zv_ReadReport::kEnd, count);
}

// Appends the newest joint's channels in file order, so a channel's place in m_channels is its
// column in every frame line. The channel count in the text matches no name and is passed over;
// the names alone decide.
int zv_BVHMotion::ReadChannels(const std::vector<std::string>& lines, int index) {
  size_t at = 0;
  const int line = findLine(lines, index, "CHANNELS", &at);
  if (line < 0) return -1;
  std::string rest = TextFrom(lines[static_cast<size_t>(line)], at + 9);
  const int joint = getJointCount() - 1;
  for (std::string token = PopToken(&rest, std::string()); !token.empty();
       token = PopToken(&rest, std::string())) {
    for (int type = 0; type < 6; ++type) {
      if (token == kChannelNames[type]) m_channels.emplace_back(joint, type);
    }
  }
  return line;
}

int zv_BVHMotion::ReadMotion(const std::vector<std::string>& lines, int index) {
  if (m_models.empty()) return fail(zv_ReadReport::kSyntax, index);
  const int count = static_cast<int>(lines.size());
  size_t at = 0;
  const int framesLine = findLine(lines, index, "Frames", &at);
  if (framesLine < 0) return fail(zv_ReadReport::kEnd, count);
  std::string text = TextFrom(lines[static_cast<size_t>(framesLine)], at + 6);
  // With the colon blanked, "Frames: 120" and "Frames:120" read alike.
  ReplaceChars(&text, ":", " ");
  int frames = 0;
  if (!zv_ReadReport::PopInt(&text, &frames)) return fail(zv_ReadReport::kNumber, framesLine);
  const int timeLine = findLine(lines, framesLine, "Frame Time", &at);
  if (timeLine < 0) return fail(zv_ReadReport::kEnd, count);
  text = TextFrom(lines[static_cast<size_t>(timeLine)], at + 10);
  ReplaceChars(&text, ":", " ");
  double frameTime = 0;
  if (!zv_ReadReport::PopDouble(&text, &frameTime)) return fail(zv_ReadReport::kNumber, timeLine);
  // The frame count sizes the tables only when that many lines follow.
  const int firstFrame = timeLine + 1;
  // With 100 lines and the first frame at index 60, at most 40 frames are accepted.
  if (frames < 0 || frames > count - firstFrame) return fail(zv_ReadReport::kCount, framesLine);

  const size_t stride = m_channels.size();
  std::vector<double> store;
  std::vector<double> values;
  for (int f = 0; f < frames; ++f) {
    std::string_view rest = lines[static_cast<size_t>(firstFrame + f)];
    values.clear();
    for (std::string_view token = PopToken(&rest); !token.empty(); token = PopToken(&rest)) {
      double value = 0;
      if (!zv_ReadReport::ToDouble(token, &value))
        return fail(zv_ReadReport::kNumber, firstFrame + f);
      values.push_back(value);
    }
    // With 6 channels, a line of 5 values fails, while a seventh value is dropped.
    if (values.size() < stride) return fail(zv_ReadReport::kCount, firstFrame + f);
    store.insert(store.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(stride));
  }
  // The members change only after every frame line has parsed.
  m_values.swap(store);
  m_stride = stride;
  m_jointChannels.assign(m_models.size(), std::vector<int>());
  // Columns are visited in ascending order, so each joint's list keeps the file's channel order,
  // which getJointAngle needs for its turning order.
  for (size_t c = 0; c < m_channels.size(); ++c)
    m_jointChannels[static_cast<size_t>(m_channels[c].first)].push_back(static_cast<int>(c));
  m_frameCount = frames;
  m_frameTime = frameTime;
  m_currentFrame = 0;
  // With MOTION at index 40, the first frame at 43 and 100 frames, 103 lines are used and readFile
  // resumes at 143.
  return firstFrame + frames - index;
}

// --- Playback ----------------------------------------------------------------------------

void zv_BVHMotion::show(int frame) {
  for (size_t j = 0; j < m_models.size(); ++j) {
    const int joint = static_cast<int>(j);
    if (frame >= getJointFrameCount(joint)) continue;
    // An end site has no channels, so it gets its plain offset and a default angle.
    m_models[j]->glMoveTo(getJointPosition(joint, frame));
    m_models[j]->glAngle(getJointAngle(joint, frame));
  }
}

// Shows the current frame, then steps on, so the result is the frame the next call will show. With
// 3 frames, the calls show 0, 1, 2 and return 1, 2, 0.
int zv_BVHMotion::nextFrame() {
  if (m_frameCount <= 0) return 0;
  show(m_currentFrame);
  m_currentFrame = m_currentFrame + 1 >= m_frameCount ? 0 : m_currentFrame + 1;
  return m_currentFrame;
}

// Clamps where nextFrame wraps: with 10 frames, -5 shows frame 0 and 99 shows frame 9. The frame
// stays current, so a following nextFrame shows it again.
void zv_BVHMotion::setFrame(int n) {
  if (m_frameCount <= 0) return;
  m_currentFrame = n < 0 ? 0 : n >= m_frameCount ? m_frameCount - 1 : n;
  show(m_currentFrame);
}

void zv_BVHMotion::setTime(double seconds) {
  // Without a positive frame time every time shows the first frame; a
  // quotient beyond the int range (or NaN) is clamped before it is truncated.
  double frame = m_frameTime > 0 ? seconds / m_frameTime : 0.0;
  // Written as a negated test because NaN fails every comparison. Values between -1 and 0 pass and
  // truncate to 0.
  if (!(frame > -1.0)) frame = 0.0;
  if (frame >= static_cast<double>(INT_MAX)) frame = static_cast<double>(INT_MAX);
  setFrame(static_cast<int>(frame));
}
