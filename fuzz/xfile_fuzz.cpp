// Arbitrary bytes as a .x file: read into a face set (which fills its skin
// animation and, after an animation set, poses it), posed again at a few
// times, then into a solid.
#include "reader_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = zvfuzz::writeInput(data, size);
  for (int material : {-1, 0}) {
    zv_IndexFaceSet set;
    if (set.readD3DXFile(path, "", material, false)) {
      zvfuzz::walk(set);
      for (double t : {-1.0, 0.0, 50.0, 1e9}) set.setAnimationTime(t);
      set.updateVertexNormals();
    }
    zv_Solid solid;
    if (solid.readD3DXFile(path, "A", material, material == 0)) zvfuzz::walk(solid);
  }
  return 0;
}
