// Shared by the model-file reader fuzz targets: the readers take file names,
// so each input is written to one temporary file per process first; then it
// is read into a face set and into a solid with the reader's flag off and on.
// A refused read must leave the shapes sound; an accepted one is walked.
#ifndef ZV_FUZZ_READER_FUZZ_UTIL_H
#define ZV_FUZZ_READER_FUZZ_UTIL_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zv_IndexFaceSet.h"
#include "zv_Solid.h"

namespace zvfuzz {

// The process's temporary file, removed at exit.
inline const std::string& inputPath() {
  static const std::string path = [] {
    std::string p = "/tmp/zv_reader_fuzz_" + std::to_string(getpid());
    std::atexit([] { std::remove(inputPath().c_str()); });
    return p;
  }();
  return path;
}

inline const std::string& writeInput(const uint8_t* data, size_t size) {
  const std::string& path = inputPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// Every position and index the set claims must be readable.
inline void walk(const zv_IndexFaceSet& set) {
  volatile double sum = 0;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    for (int v : set.getFaceData(f)) sum = sum + set.getPosVec(v).x;
  }
}

inline void walk(const zv_Solid& solid) {
  volatile int sum = 0;
  for (zv_Loop* loop = solid.getNextLoop(nullptr); loop; loop = solid.getNextLoop(loop)) {
    for (zv_Vertex* v : solid.getAllVerticesOfLoop(loop)) sum = sum + v->getID();
  }
}

// Runs read(shape, flag) on a face set and a solid, the flag off and on.
template <class Read>
void readAll(const uint8_t* data, size_t size, Read read) {
  const std::string& path = writeInput(data, size);
  for (bool flag : {false, true}) {
    zv_IndexFaceSet set;
    if (read(set, path, flag)) walk(set);
    zv_Solid solid;
    if (read(solid, path, flag)) walk(solid);
  }
}

}  // namespace zvfuzz

#endif
