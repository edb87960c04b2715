// Shared by the model-file reader fuzz targets: the readers take file names,
// so each input is written to one temporary file per process first; then it
// is read into a face set through the reader class itself and into a solid
// through its file operation, with the reader's flag off and on. A reader
// without a target must refuse; a refused read must leave the shapes sound;
// an accepted one is walked, and an accepted face set must come back through
// every face-set writer and its reader (checkRoundTrips). The parser base's
// token walk runs over the same file. Every target reports into a sink that
// keeps nothing (reportToNowhere), so that each refusal's words are made.
#ifndef ZV_FUZZ_READER_FUZZ_UTIL_H
#define ZV_FUZZ_READER_FUZZ_UTIL_H

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// --- Round trips ------------------------------------------------------------
// A face set a reader accepted is written with every writer that takes a face
// set and read back into a fresh set through the matching reader, without
// merging. A write that succeeds must read back as the set its file
// implies: the same faces, the vertices the file lists, each coordinate
// what the reader makes of the text the writer wrote for it. A disagreement
// names itself on stderr and stops the run.

[[noreturn]] inline void roundTripFault(const char* format, const char* what) {
  std::fprintf(stderr, "round trip %s: %s\n", format, what);
  __builtin_trap();
}

// The double a reader makes of the value written with the printf format
// (the readers convert as strtod does); the set keeps it as a float.
inline double asWritten(float value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return std::strtod(text, nullptr);
}

inline zv_Vector asWritten(const zv_FVector& p, const char* format) {
  return zv_Vector(asWritten(p.x, format), asWritten(p.y, format), asWritten(p.z, format));
}

// The read-back position must be the written one as the set keeps it.
inline bool samePosition(const zv_FVector& back, const zv_FVector& p, const char* format) {
  const zv_FVector expected(asWritten(p, format));
  return back.x == expected.x && back.y == expected.y && back.z == expected.z;
}

// The corners of the read-back set's faces must be the given ids, in order,
// and its faces all of the given corner count.
inline void checkFaces(const char* format, const zv_IndexFaceSet& back,
                       const std::vector<std::uint32_t>& ids, int corners) {
  const int faces = static_cast<int>(ids.size()) / (corners > 0 ? corners : 1);
  if (back.getFaceSize() != faces) roundTripFault(format, "face count");
  if (faces > 0 && back.getCornerCount() != corners) roundTripFault(format, "corner count");
  if (back.getFaceIndices() != ids) roundTripFault(format, "face corners");
}

// Without merging every facet brings its own corners: vertex k of the
// read-back set is corner k in face order.
inline void checkSTL(const zv_IndexFaceSet& set, const std::string& path) {
  zv_IndexFaceSet back;
  if (!back.readSTLFile(path, false, 0)) roundTripFault("STL", "refused");
  const std::vector<std::uint32_t>& ids = set.getFaceIndices();
  if (back.getPosSize() != static_cast<int>(ids.size())) roundTripFault("STL", "vertex count");
  std::vector<std::uint32_t> order(ids.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  checkFaces("STL", back, order, set.getCornerCount());
  for (size_t k = 0; k < ids.size(); ++k) {
    if (!samePosition(back.getPositions()[k], set.getPositions()[ids[k]], "%e")) {
      roundTripFault("STL", "position");
    }
  }
}

// The points and indices as they stand.
inline void checkVRML(const zv_IndexFaceSet& set, const std::string& path) {
  zv_IndexFaceSet back;
  if (!back.readVRMLFile(path, false, false)) roundTripFault("VRML", "refused");
  if (back.getPosSize() != set.getPosSize()) roundTripFault("VRML", "vertex count");
  checkFaces("VRML", back, set.getFaceIndices(), set.getCornerCount());
  for (int v = 0; v < set.getPosSize(); ++v) {
    if (!samePosition(back.getPositions()[v], set.getPositions()[v], "%f")) {
      roundTripFault("VRML", "position");
    }
  }
}

// Every 3DFACE brings its own corners. The reader makes a face whose fourth
// corner equals its third (zv_Vector equality on the values as written) a
// triangle: so does the writer's copy of a triangle's third corner, and so
// does a quad whose last two corners meet within six decimals. A quad set
// with both kinds reads back as faces of mixed corner counts, which a face
// set refuses: that read must fail.
inline void checkDXF(const zv_IndexFaceSet& set, const std::string& path) {
  const int corners = set.getCornerCount();
  const std::vector<zv_FVector>& positions = set.getPositions();
  const std::vector<std::uint32_t>& ids = set.getFaceIndices();
  std::vector<std::uint32_t> kept;  // the set's corners the reader keeps
  int triangles = 0;
  for (size_t f = 0; f * corners < ids.size(); ++f) {
    const std::uint32_t* face = ids.data() + f * corners;
    const bool quad = corners == 4 && !(asWritten(positions[face[3]], "%f") ==
                                        asWritten(positions[face[2]], "%f"));
    kept.insert(kept.end(), face, face + (quad ? 4 : 3));
    if (!quad) ++triangles;
  }
  const int faces = set.getFaceSize();
  zv_IndexFaceSet back;
  const bool read = back.readDXFFile(path, false);
  if (triangles > 0 && triangles < faces) {
    if (read) roundTripFault("DXF", "mixed corner counts accepted");
    return;
  }
  if (!read) roundTripFault("DXF", "refused");
  if (back.getPosSize() != static_cast<int>(kept.size())) roundTripFault("DXF", "vertex count");
  std::vector<std::uint32_t> order(kept.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  checkFaces("DXF", back, order, triangles > 0 ? 3 : 4);
  for (size_t k = 0; k < kept.size(); ++k) {
    if (!samePosition(back.getPositions()[k], positions[kept[k]], "%f")) {
      roundTripFault("DXF", "position");
    }
  }
}

// The writer lists every vertex (four decimals) and each face's corners
// reversed; the reader reverses them back, splits a quad (a, b, c, d), which
// it reads as (b, c, d, a), into (b, c, d) and (b, d, a), and keeps only the
// vertices the faces use, in their order. A set whose faces use fewer than
// three vertices then is no face set: that read may fail.
inline void checkMQO(const zv_IndexFaceSet& set, const std::string& path) {
  const int corners = set.getCornerCount();
  const std::vector<std::uint32_t>& ids = set.getFaceIndices();
  std::vector<std::uint32_t> place(static_cast<size_t>(set.getPosSize()), 0);
  for (std::uint32_t id : ids) place[id] = 1;
  std::vector<std::uint32_t> used;
  for (size_t v = 0; v < place.size(); ++v) {
    if (!place[v]) continue;
    place[v] = static_cast<std::uint32_t>(used.size());
    used.push_back(static_cast<std::uint32_t>(v));
  }
  zv_IndexFaceSet back;
  if (!back.readMQOFile(path, "obj1", -1, false, false, false)) {
    if (used.size() < 3) return;
    roundTripFault("MQO", "refused");
  }
  if (back.getPosSize() != static_cast<int>(used.size())) roundTripFault("MQO", "vertex count");
  std::vector<std::uint32_t> expected;
  for (size_t f = 0; f * corners < ids.size(); ++f) {
    const std::uint32_t* face = ids.data() + f * corners;
    if (corners == 3) {
      for (int k : {0, 1, 2}) expected.push_back(place[face[k]]);
    } else {
      for (int k : {1, 2, 3, 1, 3, 0}) expected.push_back(place[face[k]]);
    }
  }
  checkFaces("MQO", back, expected, 3);
  for (size_t k = 0; k < used.size(); ++k) {
    if (!samePosition(back.getPositions()[k], set.getPositions()[used[k]], "%.4f")) {
      roundTripFault("MQO", "position");
    }
  }
}

inline bool isFinite(const zv_FVector& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every writer that takes a face set, each into a file of its own per
// process, and the read back of what it wrote. A writer may refuse only what
// it cannot write: a position that is not finite (STL and DXF write only the
// faces' corners, VRML and MQO every vertex; a reader's palette holds only
// finite values) and, for DXF, a set without faces. Posing a skinned set is
// what leaves such positions.
inline void checkRoundTrips(zv_IndexFaceSet& set) {
  static const ScratchFile stl("_out.stl"), vrml("_out.wrl"), dxf("_out.dxf"), mqo("_out.mqo");
  const std::vector<zv_FVector>& positions = set.getPositions();
  bool allFinite = true, cornersFinite = true;
  for (int v = 0; v < set.getPosSize(); ++v) allFinite = allFinite && isFinite(positions[v]);
  for (std::uint32_t id : set.getFaceIndices()) {
    cornersFinite = cornersFinite && isFinite(positions[id]);
  }
  const auto expect = [](bool written, bool writable, const char* format) {
    if (written != writable) roundTripFault(format, written ? "not refused" : "refused write");
    return written;
  };
  if (expect(set.writeSTLFile(stl.path()), cornersFinite, "STL")) checkSTL(set, stl.path());
  if (expect(set.writeVRMLFile(vrml.path(), nullptr, false), allFinite, "VRML")) {
    checkVRML(set, vrml.path());
  }
  for (bool triangle : {false, true}) {
    if (expect(set.writeDXFFile(dxf.path(), triangle), cornersFinite && set.getFaceSize() > 0,
               "DXF")) {
      checkDXF(set, dxf.path());
    }
  }
  if (expect(set.writeMQOFile(mqo.path()), allFinite, "MQO")) checkMQO(set, mqo.path());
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
    if (run(parser, path, flag)) {
      walk(set);
      checkRoundTrips(set);
    }
    zv_Solid solid;
    if (entry(solid, path, flag)) walk(solid);
  }
}

}  // namespace zvfuzz

#endif
