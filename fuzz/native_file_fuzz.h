// Shared body of the native data file targets: arbitrary bytes read as the
// data of one form into a solid. A refused file must leave the solid empty; an
// accepted one must be a store the rest of the toolkit can walk: draw lists,
// loop normals and tessellation, the store's own check and a write back.
// Reports are on, into a sink that keeps nothing (reportToNowhere).
#ifndef ZV_FUZZ_NATIVE_FILE_FUZZ_H
#define ZV_FUZZ_NATIVE_FILE_FUZZ_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "format/zv_FileInput.h"
#include "format/zv_FileOutput.h"
#include "solid/zv_Solid.h"

inline int zvFuzzNativeFile(const uint8_t* data, size_t size, int form) {
  if (size == 0) return 0;
  zvfuzz::reportToNowhere();
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, form ? "rb" : "r");
  if (!file) return 0;
  zv_Solid solid;
  zv_FileInput input;
  input.SetDataBase(solid.getDataBase());
  input.SetSizeMode((data[0] & 1) != 0);
  const bool ok = input.ReadDataFile(file, form);
  std::fclose(file);
  solid.clearCache();
  if (!ok) {
    if (solid.getDataBase()->getVertexSlots().size() + solid.getDataBase()->getHalfSlots().size() +
            solid.getDataBase()->getEdgeSlots().size() +
            solid.getDataBase()->getLoopSlots().size() !=
        0) {
      std::abort();
    }
    return 0;
  }
  solid.checkDB();
  solid.makeAllCache();
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    loop->isTesselated();
  }
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) v->getNormal();
  FILE* out = std::fopen("/dev/null", "w");
  if (out) {
    zv_FileOutput output;
    output.SetDataBase(solid.getDataBase());
    output.WriteDataFile(out, form);
    std::fclose(out);
  }
  return 0;
}

#endif
