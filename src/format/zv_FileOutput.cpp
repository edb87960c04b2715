#include "format/zv_FileOutput.h"

#include <vector>

#include "format/zv_DataFileFormat.h"

namespace fmt = zv_DataFileFormat;

namespace {

bool knownForm(int form) { return form == fmt::kText || form == fmt::kBinary; }

// Material modes are bytes; the file holds them as ints 0-255.
int modeOf(unsigned char mode) { return static_cast<int>(mode); }

}  // namespace

zv_FileOutput::zv_FileOutput() : m_store(nullptr), m_palette(nullptr), m_sizeMode(true) {}

zv_FileOutput::~zv_FileOutput() = default;

namespace {

// The machine's own order is the file's on little-endian machines: the
// values go out as they stand; elsewhere a swapped copy does.
template <class T, class Write>
bool putPacked(const T* values, int count, FILE* file, Write write) {
  if (fmt::hostIsLittleEndian()) return write(values, count, file);
  std::vector<T> packed(values, values + count);
  fmt::toFileOrder(packed.data(), count);
  return write(packed.data(), count, file);
}

}  // namespace

bool zv_FileOutput::PutInts(FILE* file, const int* values, int count) {
  return putPacked(values, count, file, WriteInt);
}

bool zv_FileOutput::PutDoubles(FILE* file, const double* values, int count) {
  return putPacked(values, count, file, WriteDouble);
}

bool zv_FileOutput::PutFloats(FILE* file, const float* values, int count) {
  return putPacked(values, count, file, WriteFloat);
}

template <class Body>
bool zv_FileOutput::WriteNewFile(const std::string& fileName, int form, Body body) {
  if (!knownForm(form)) return false;
  FILE* file = std::fopen(fileName.c_str(), form == fmt::kText ? "w" : "wb");
  if (!file) return false;
  bool ok = PutHeader(form, file) && body(file);
  ok = !std::ferror(file) && ok;
  // A failed close can lose the buffered tail of the file.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

bool zv_FileOutput::WriteDataFile(const std::string& fileName, int form) {
  if (!m_store) return false;
  return WriteNewFile(fileName, form, [&](FILE* file) { return PutData(form, file); });
}

bool zv_FileOutput::WriteDataFile(FILE* file, int form) {
  if (!file || !m_store) return false;
  return PutData(form, file);
}

bool zv_FileOutput::PutHeader(int form, FILE* file) {
  if (!knownForm(form) || !file) return false;
  if (form == fmt::kText) {
    return std::fprintf(file, "%s\n$VER: %d %d %d $\n", fmt::kTextHeader, fmt::kVersion[0],
                        fmt::kVersion[1], fmt::kVersion[2]) > 0;
  }
  const int header[4] = {fmt::kMagic, fmt::kVersion[0], fmt::kVersion[1], fmt::kVersion[2]};
  return PutInts(file, header, 4);
}

bool zv_FileOutput::PutData(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_store) return false;
  const auto& vertices = m_store->getVertexSlots();
  const auto& halves = m_store->getHalfSlots();
  const auto& edges = m_store->getEdgeSlots();
  const auto& loops = m_store->getLoopSlots();
  const int counts[5] = {static_cast<int>(vertices.size()), static_cast<int>(halves.size()),
                         static_cast<int>(edges.size()), static_cast<int>(loops.size()), 0};
  const bool text = form == fmt::kText;
  bool ok = text ? std::fprintf(file, "num\t%d\t%d\t%d\t%d\n", counts[0], counts[1], counts[2],
                                counts[3]) > 0
                 : PutInts(file, counts, 5);

  auto tag = [&](const char* name) {
    if (text && std::fprintf(file, "%s\n", name) < 0) ok = false;
  };
  tag("vData");
  for (const zv_Vertex* v : vertices) ok = PutVertexData(form, file, v) && ok;
  tag("hData");
  for (const zv_Half* h : halves) ok = PutHalfData(form, file, h) && ok;
  tag("eData");
  for (const zv_Edge* e : edges) ok = PutEdgeData(form, file, e) && ok;
  tag("lData");
  for (const zv_Loop* l : loops) ok = PutLoopData(form, file, l) && ok;

  ok = PutIDAdmin(form, file, m_store->getVertexIDAdmin(), "vadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getHalfIDAdmin(), "hadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getEdgeIDAdmin(), "eadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getLoopIDAdmin(), "ladmin") && ok;
  return ok;
}

bool zv_FileOutput::PutVertexData(int form, FILE* file, const zv_Vertex* v) {
  if (!knownForm(form) || !file || !v) return false;
  const zv_Vector p = v->getPosition();
  const int ints[3] = {v->getElemMaterialID(), modeOf(v->getElemMaterialMode()),
                       zv_IDOf(v->getOneHalf())};
  if (form == fmt::kText) {
    if (std::fprintf(file, "\tv\t%d\t%d\t%d\t%d\t%g %g %g", v->getID(), ints[0], ints[1], ints[2],
                     p.x, p.y, p.z) < 0) {
      return false;
    }
    if (m_sizeMode && std::fprintf(file, " %g", v->getSize()) < 0) return false;
    return std::fputc('\n', file) != EOF;
  }
  const double doubles[4] = {p.x, p.y, p.z, v->getSize()};
  return PutInts(file, ints, 3) && PutDoubles(file, doubles, m_sizeMode ? 4 : 3);
}

bool zv_FileOutput::PutHalfData(int form, FILE* file, const zv_Half* h) {
  if (!knownForm(form) || !file || !h) return false;
  const int ints[4] = {zv_IDOf(h->getVertex()), zv_IDOf(h->getNext()), zv_IDOf(h->getPrev()),
                       zv_IDOf(h->getParentLoop())};
  if (form == fmt::kText) {
    return std::fprintf(file, "\th\t%d\t%d\t%d\t%d\t%d\n", h->getID(), ints[0], ints[1], ints[2],
                        ints[3]) > 0;
  }
  return PutInts(file, ints, 4);
}

bool zv_FileOutput::PutEdgeData(int form, FILE* file, const zv_Edge* e) {
  if (!knownForm(form) || !file || !e) return false;
  const int ints[4] = {e->getElemMaterialID(), modeOf(e->getElemMaterialMode()),
                       zv_IDOf(e->getLeftHalf()), zv_IDOf(e->getRightHalf())};
  if (form == fmt::kText) {
    if (std::fprintf(file, "\te\t%d\t%d\t%d\t%d\t%d", e->getID(), ints[0], ints[1], ints[2],
                     ints[3]) < 0) {
      return false;
    }
    if (m_sizeMode && std::fprintf(file, " %g", e->getWidth()) < 0) return false;
    return std::fputc('\n', file) != EOF;
  }
  const double width = e->getWidth();
  return PutInts(file, ints, 4) && (!m_sizeMode || PutDoubles(file, &width, 1));
}

bool zv_FileOutput::PutLoopData(int form, FILE* file, const zv_Loop* l) {
  if (!knownForm(form) || !file || !l) return false;
  const int ints[3] = {l->getElemMaterialID(), modeOf(l->getElemMaterialMode()),
                       zv_IDOf(l->getOneHalf())};
  if (form == fmt::kText) {
    return std::fprintf(file, "\tl\t%d\t%d\t%d\t%d\n", l->getID(), ints[0], ints[1], ints[2]) > 0;
  }
  return PutInts(file, ints, 3);
}

bool zv_FileOutput::PutIDAdminSize(int form, FILE* file, const zv_IDAdmin& admin,
                                   const std::string& name) {
  if (!knownForm(form) || !file) return false;
  const int sizes[2] = {admin.getFreeCount(), admin.getTableSize()};
  if (form == fmt::kText) {
    return std::fprintf(file, "%s\n\t%d\t%d\n", name.c_str(), sizes[0], sizes[1]) > 0;
  }
  return PutInts(file, sizes, 2);
}

bool zv_FileOutput::PutIDList(int form, FILE* file, const int* ids, int n) {
  if (!knownForm(form) || !file || n < 0 || (n > 0 && !ids)) return false;
  if (form == fmt::kBinary) return PutInts(file, ids, n);
  for (int i = 0; i < n; ++i) {
    if (std::fprintf(file, "\t\t%d\n", ids[i]) < 0) return false;
  }
  return true;
}

bool zv_FileOutput::PutIDAdmin(int form, FILE* file, const zv_IDAdmin& admin,
                               const std::string& name) {
  if (!PutIDAdminSize(form, file, admin, name)) return false;
  const std::vector<int> ids(admin.getFreeIDs().begin(), admin.getFreeIDs().end());
  return PutIDList(form, file, ids.data(), static_cast<int>(ids.size()));
}

bool zv_FileOutput::WritePaletteFile(const std::string& fileName, int form) {
  if (!m_palette) return false;
  return WriteNewFile(fileName, form, [&](FILE* file) { return PutPaletteData(form, file); });
}

bool zv_FileOutput::WritePalette(FILE* file, int form) {
  if (!file || !m_palette) return false;
  return PutPaletteData(form, file);
}

bool zv_FileOutput::PutPaletteData(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_palette) return false;
  const int head[2] = {m_palette->getColorID(), m_palette->getSize()};
  bool ok = form == fmt::kText ? std::fprintf(file, "mat\t%d\t%d\n", head[0], head[1]) > 0
                               : PutInts(file, head, 2);
  ok = PutMaterial(form, file, zv_Material()) && ok;
  for (const zv_Material& material : *m_palette->getMaterialVector()) {
    ok = PutMaterial(form, file, material) && ok;
  }
  return ok;
}

bool zv_FileOutput::PutMaterial(int form, FILE* file, const zv_Material& m) {
  if (!knownForm(form) || !file) return false;
  const zv_Color* colours[4] = {m.getAmbient(), m.getDiffuse(), m.getSpecular(), m.getEmission()};
  if (form == fmt::kText) {
    static const char* const names[4] = {"amb", "diff", "spec", "emis"};
    if (std::fprintf(file, "\talpha\t%g\n", m.getAlpha()) < 0) return false;
    for (int i = 0; i < 4; ++i) {
      if (std::fprintf(file, "\t%s\t%g\t%g\t%g\n", names[i], colours[i]->getR(),
                       colours[i]->getG(), colours[i]->getB()) < 0) {
        return false;
      }
    }
    return std::fprintf(file, "\tshini\t%g\n", m.getShininess()) > 0;
  }
  float values[14];
  values[0] = m.getAlpha();
  for (int i = 0; i < 4; ++i) {
    values[1 + 3 * i] = colours[i]->getR();
    values[2 + 3 * i] = colours[i]->getG();
    values[3 + 3 * i] = colours[i]->getB();
  }
  values[13] = m.getShininess();
  return PutFloats(file, values, 14);
}
