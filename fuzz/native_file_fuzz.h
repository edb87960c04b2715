// Shared body of the native data file targets: arbitrary bytes read as the
// data of one form into a solid. A refused file must leave the solid empty; an
// accepted one must be a store the rest of the toolkit can walk: draw lists,
// loop normals and tessellation, the store's own check. It is then written in
// both forms, each must write, and each must read back as what was written:
// the same live elements, links, free lists and values, the values bit for
// bit in binary and at the six digits of "%g" in text. Reports are on, into
// a sink that keeps nothing (reportToNowhere).
#ifndef ZV_FUZZ_NATIVE_FILE_FUZZ_H
#define ZV_FUZZ_NATIVE_FILE_FUZZ_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "format/zv_FileInput.h"
#include "format/zv_NumberText.h"
#include "solid/zv_Solid.h"

namespace zvfuzz {

// A double as the text form writes it and reads it back.
inline double asTextHoldsIt(double value) {
  char text[zv_NumberText::kMaxG + 1];
  char* end = zv_NumberText::FormatG(text, text + zv_NumberText::kMaxG, value);
  if (!end) __builtin_trap();
  *end = '\0';
  return zv_NumberText::ToDouble(text, nullptr);
}

// Writes the solid in the form to memory and reads it back; a write that
// fails, or a read-back that fails or differs from what was written, stops.
inline void roundTrip(const zv_Solid& solid, int form) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  if (!out) return;
  const bool written = solid.writeDataFile(out, form);
  std::fclose(out);
  if (!written) __builtin_trap();
  FILE* in = fmemopen(bytes, size, form ? "rb" : "r");
  zv_Solid loaded;
  const bool read = in && loaded.readDataFile(in, form, true);
  if (in) std::fclose(in);
  std::free(bytes);
  if (!read) __builtin_trap();
  // Every live element's values as written: bit for bit in binary, at the
  // six digits of "%g" in text.
  const auto held = [form](double value) { return form == 0 ? asTextHoldsIt(value) : value; };
  const zv_DataBase& a = *loaded.getDataBase();
  const zv_DataBase& b = *solid.getDataBase();
  for (const zv_Vertex* v = b.getNextVertex(nullptr); v; v = b.getNextVertex(v)) {
    const zv_Vertex* w = a.getVertex(v->getID());
    if (!w || w->getElemMaterialID() != v->getElemMaterialID() ||
        w->getElemMaterialMode() != v->getElemMaterialMode() ||
        w->getSize() != held(v->getSize()) || w->getPosition().x != held(v->getPosition().x) ||
        w->getPosition().y != held(v->getPosition().y) ||
        w->getPosition().z != held(v->getPosition().z)) {
      __builtin_trap();
    }
  }
  for (const zv_Edge* e = b.getNextEdge(nullptr); e; e = b.getNextEdge(e)) {
    const zv_Edge* f = a.getEdge(e->getID());
    if (!f || f->getElemMaterialID() != e->getElemMaterialID() ||
        f->getElemMaterialMode() != e->getElemMaterialMode() ||
        f->getWidth() != held(e->getWidth())) {
      __builtin_trap();
    }
  }
  for (const zv_Loop* l = b.getNextLoop(nullptr); l; l = b.getNextLoop(l)) {
    const zv_Loop* m = a.getLoop(l->getID());
    if (!m || m->getElemMaterialID() != l->getElemMaterialID() ||
        m->getElemMaterialMode() != l->getElemMaterialMode()) {
      __builtin_trap();
    }
  }
  // The same live ids and links: compared with the positions put back,
  // which the text form rounds and which were compared above.
  zv_Solid expected;
  expected.cloneShape(&loaded);
  for (zv_Vertex* v = expected.getNextVertex(nullptr); v; v = expected.getNextVertex(v)) {
    v->setPosition(b.getVertex(v->getID())->getPosition());
  }
  if (!expected.compareShape(&solid)) __builtin_trap();
  if (a.getVertexIDAdmin().getFreeIDs() != b.getVertexIDAdmin().getFreeIDs() ||
      a.getHalfIDAdmin().getFreeIDs() != b.getHalfIDAdmin().getFreeIDs() ||
      a.getEdgeIDAdmin().getFreeIDs() != b.getEdgeIDAdmin().getFreeIDs() ||
      a.getLoopIDAdmin().getFreeIDs() != b.getLoopIDAdmin().getFreeIDs()) {
    __builtin_trap();
  }
}

}  // namespace zvfuzz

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
  zvfuzz::roundTrip(solid, 0);
  zvfuzz::roundTrip(solid, 1);
  return 0;
}

#endif
