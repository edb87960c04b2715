// Arbitrary bytes as a BVH file: read, played by frame and by time, then
// bound to the skin animation of a face set and played there.
#include "reader_fuzz_util.h"
#include "format/zv_BVHMotion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::reportToNowhere();
  const std::string& path = zvfuzz::writeInput(data, size);
  zv_BVHMotion motion;
  if (!motion.ReadBVHFile(path)) return 0;
  for (int i = 0; i < 4; ++i) motion.nextFrame();
  for (double t : {-1.0, 0.0, 0.05, 1e300}) motion.setTime(t);
  motion.setFrame(motion.getFrameCount());

  zv_IndexFaceSet set;
  set.makeBlock(1, 1, 1);
  set.setBVHMotion(&motion);
  for (double t : {0.0, 33.0, 1e9}) set.setAnimationTime(t);
  return 0;
}
