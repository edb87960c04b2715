// Arbitrary bytes as a .x file: read into a face set (which fills its skin
// animation and, after an animation set, poses it), written back through the
// face-set writers, posed again at a few times, then into a solid.
#include "reader_fuzz_util.h"
#include "format/zv_D3DXParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::reportToNowhere();
  const std::string& path = zvfuzz::writeInput(data, size);
  zvfuzz::scanTokens(path);
  // The reader itself: without a target it refuses; into a face set without
  // an animation it builds the mesh alone.
  zv_D3DXParser untargeted;
  if (untargeted.ReadD3DXFile(path, "", -1, false, nullptr)) std::abort();
  zv_IndexFaceSet bare;
  zv_D3DXParser parser;
  parser.SetTarget(&bare);
  if (parser.ReadD3DXFile(path, "", -1, true, nullptr)) {
    zvfuzz::walk(bare);
    zvfuzz::checkRoundTrips(bare);
  }
  for (int material : {-1, 0}) {
    zv_IndexFaceSet set;
    if (set.readD3DXFile(path, "", material, false)) {
      zvfuzz::walk(set);
      zvfuzz::checkRoundTrips(set);
      for (double t : {-1.0, 0.0, 50.0, 1e9}) set.setAnimationTime(t);
      set.updateVertexNormals();
    }
    zv_Solid solid;
    if (solid.readD3DXFile(path, "A", material, material == 0)) {
      zvfuzz::walk(solid);
      zvfuzz::checkFinite(solid);
    }
  }
  return 0;
}
