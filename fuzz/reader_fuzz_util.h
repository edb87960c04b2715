// Shared by the model-file reader fuzz targets: the readers take file names,
// so each input is written to one temporary file per process first; then it
// is read into a face set through the reader class itself and into a solid
// through its file operation, with the reader's flag off and on. A reader
// without a target must refuse; a refused read must leave the shapes sound;
// an accepted one is walked. The parser base's token walk runs over the
// same file. Every target reports into a sink that keeps nothing
// (reportToNowhere), so that each refusal's words are made.
#ifndef ZV_FUZZ_READER_FUZZ_UTIL_H
#define ZV_FUZZ_READER_FUZZ_UTIL_H

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "shape/zv_IndexFaceSet.h"
#include "format/zv_ParserBase.h"
#include "solid/zv_Solid.h"

namespace zvfuzz {

// The process's input file, written anew for every input and removed when
// the scratch file ends at exit; in memory where the system offers it, since
// every input is written once and read several times.
inline const std::string& writeInput(const uint8_t* data, size_t size) {
  static const ScratchFile scratch("_reader");
  scratch.write(data, size);
  return scratch.path();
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

// For the readers that refuse every number that is not finite: no vertex
// of the solid they filled (which keeps doubles as read) may hold one.
inline void checkFinite(const zv_Solid& solid) {
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    const zv_Vector p = v->getPosition();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
  }
}

// The token walk every token-style reader makes, over the whole file, with
// the word search and the lenient number tests on each token in the rest of
// its line. The first 64 tokens come from the line form; the rest from the
// form that keeps its place in the line, as the readers walking long lists
// do.
inline void scanTokens(const std::string& path) {
  zv_ParserBase base;
  zv_ParserBase::File file = zv_ParserBase::OpenRead(path);
  if (!file) return;
  std::string line, token;
  volatile double found = 0;
  for (int i = 0; i < 64 && base.GetToken(file.get(), "{};", &line, &token); ++i) {
    found = found + zv_ParserBase::FindWord(line, token, 0) +
            zv_ParserBase::IsRealString(token) + double(zv_ParserBase::StrToInt(token));
  }
  size_t at = 0;
  while (base.GetToken(file.get(), "{};", &line, &at, &token)) {
    found = found + zv_ParserBase::FindWordIn(line, token, static_cast<int>(at), INT_MAX) +
            zv_ParserBase::IsRealString(token) + double(zv_ParserBase::StrToInt(token));
  }
}

// run(parser, path, flag) reads with a Parser; entry(solid, path, flag) is
// the solid's file operation for the same format.
template <class Parser, class Run, class Entry>
void readAll(const uint8_t* data, size_t size, Run run, Entry entry) {
  reportToNowhere();
  const std::string& path = writeInput(data, size);
  scanTokens(path);
  for (bool flag : {false, true}) {
    Parser untargeted;
    if (run(untargeted, path, flag)) std::abort();
    zv_IndexFaceSet set;
    Parser parser;
    parser.SetTarget(&set);
    if (run(parser, path, flag)) walk(set);
    zv_Solid solid;
    if (entry(solid, path, flag)) walk(solid);
  }
}

}  // namespace zvfuzz

#endif
