// zv_BVHMotion: a BVH motion-capture file (HIERARCHY with ROOT, JOINT and
// End Site blocks, OFFSET and CHANNELS lines; MOTION with "Frames", "Frame
// Time" and one line of channel values per frame). Every joint becomes a
// zv_Model (no shape) parented like the hierarchy and placed at its offset;
// playback moves and turns those models frame by frame. The motion can also
// drive the frames of a .x skin animation (zv_D3DXAnimation::SetBVHMotion).
//
// Every number must be one: an OFFSET's three, the frame count, the frame
// time and every value of a frame line, the real ones finite decimal
// numbers (no "nan", "inf" or hexadecimal form).
//
// A read that fails leaves the motion reset: no joints, no frames. A second
// read resets first, so joint models obtained before are deleted. A failed
// read reports ("zv_BVHMotion", "ReadBVHFile", code, message) with the codes
// of format/zv_ReadReport.h:
//   102 the file cannot be opened;  103 it is empty;  104 it is not text and
//   holds no HIERARCHY line;  105 it holds no HIERARCHY line (so no motion);
//   106 a number that is not one;
//   107 a negative frame count or fewer frame lines than it names (the line
//   of the count), a frame line with fewer values than channels;  109 a
//   JOINT, End Site or closing brace without an open joint, a MOTION before
//   any joint;  110 the file ends where a step needs another line;  114
//   memory ran out (std::bad_alloc is caught).
#ifndef ZV_BVHMOTION_H
#define ZV_BVHMOTION_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "math/zv_Angle.h"
#include "scene/zv_Model.h"
#include "format/zv_ParserBase.h"
#include "math/zv_Vector.h"

// Channel types of a BVH joint.
enum zv_BVHChannel {
  ZV_BVH_XPOSITION = 0,
  ZV_BVH_YPOSITION = 1,
  ZV_BVH_ZPOSITION = 2,
  ZV_BVH_XROTATION = 3,  // degrees in the file
  ZV_BVH_YROTATION = 4,
  ZV_BVH_ZROTATION = 5,
};

// Joint kinds.
enum zv_BVHJointKind { ZV_BVH_ROOT = 0, ZV_BVH_JOINT = 1, ZV_BVH_END_SITE = 2 };

class zv_BVHMotion : public zv_ParserBase {
public:
  // An empty motion.
  zv_BVHMotion();
  // Resets the motion, deleting the joint models.
  ~zv_BVHMotion() override;

  bool ReadBVHFile(std::string fileName);

  int getCurrentFrame() const { return m_currentFrame; }
  int getFrameCount() const { return m_frameCount; }
  double getFrameTime() const { return m_frameTime; }  // seconds
  // End sites included.
  int getJointCount() const { return static_cast<int>(m_models.size()); }
  zv_Model* getJointModel(int i) const;   // null outside 0..count - 1
  std::string getJointName(int i) const;  // "" outside
  int getJointKind(int i) const;          // -1 outside
  // The model registered under a ROOT or JOINT name (the last one of that
  // name); null when there is none.
  zv_Model* findJointModel(const std::string& name) const;
  // How many frames hold a pose of joint i: the frame count for the joints
  // the last MOTION section covered, 0 for any other.
  int getJointFrameCount(int i) const;
  // Joint i's position in frame f (its offset, with the components its
  // position channels set) and its orientation (the product of its rotation
  // channels in channel order); (0, 0, 0) outside the joint's frames.
  zv_Vector getJointPosition(int i, int f) const;
  zv_Angle getJointAngle(int i, int f) const;

  // Shows the current frame on every joint model, then advances (wrapping
  // after the last frame) and returns the new current frame; 0 and nothing
  // moved without frames.
  int nextFrame();
  // Shows frame n clamped to the frames and makes it current; nothing
  // without frames.
  void setFrame(int n);
  // setFrame at t / frame time (truncated); frame 0 for a frame time of 0 or
  // less.
  void setTime(double seconds);

  // Frame time 0.033, no frames, every joint model deleted, tables emptied.
  void Reset();

  // The reading steps over the file's lines, starting at the given line;
  // each returns the lines it consumed (0 on failure), ReadChannels the
  // index of the CHANNELS line (-1 on failure).
  int ReadHierarchy(const std::vector<std::string>& lines, int index);
  int ReadChannels(const std::vector<std::string>& lines, int index);
  int ReadMotion(const std::vector<std::string>& lines, int index);

private:
  // ReadBVHFile without its guard against memory running out.
  bool readFile(const std::string& fileName);
  // Records why the read failed (a code of zv_ReadReport) and at which of
  // the lines; returns 0, the reading steps' failure.
  int fail(int code, int index);
  // The file line of lines[index] (a line longer than one read is several).
  static int lineOf(const std::vector<std::string>& lines, int index);
  // Appends a joint model of that kind and name at the offset line found
  // after index; the index of the OFFSET line, or -1.
  int addJoint(const std::vector<std::string>& lines, int index, int kind, const std::string& name,
               zv_Model* parent);
  void show(int frame);

  std::vector<std::unique_ptr<zv_Model>> m_models;
  std::vector<std::string> m_names;
  std::vector<zv_Vector> m_offsets;
  std::vector<int> m_kinds;
  // The poses are kept as the frames' channel values (stride values a frame)
  // and computed when asked: the store grows with the file, not with joints
  // times frames.
  std::vector<double> m_values;
  size_t m_stride = 0;
  // For every joint the MOTION section covered: its channels, as indices
  // into m_channels and into a frame's values.
  std::vector<std::vector<int>> m_jointChannels;
  std::map<std::string, zv_Model*> m_nameMap;
  std::vector<std::pair<int, int>> m_channels;  // (joint, channel type)
  int m_currentFrame = 0;
  int m_frameCount = 0;
  double m_frameTime = 0.033;
  int m_failCode = 0;
  int m_failIndex = 0;
};

#endif
