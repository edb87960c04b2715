/*
 * Turns a half-edge element store or a material palette into records on a stdio stream, as tabbed
 * text or packed binary. The public operations test the form, the pointers and the values, then
 * call the PutChecked functions, which write without testing again. The file-name operations run
 * the same writers inside WriteNewFile, which puts the header first and then commits the save.
 * Text goes through short-lived TextOut objects and binary through PutInts, PutDoubles and
 * PutFloats, all into one stream, so a TextOut must be finished with done() before anything else
 * writes there.
 */
#include "format/zv_FileOutput.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/zv_ErrorQueue.h"
#include "format/zv_DataFileFormat.h"
#include "format/zv_NumberText.h"
#include "platform/zv_PlatformSaveFile.h"

namespace fmt = zv_DataFileFormat;

namespace {

// The PutChecked writers take any form that is not kText as binary, so an unknown number has to be
// stopped by this test before it reaches them.
bool knownForm(int form) { return form == fmt::kText || form == fmt::kBinary; }

// The text of one or a few records, built in place and handed to the file
// with one write. Numbers are "%d" and "%g" as printf writes them in the
// "C" locale, whatever locale the program has set: a decimal comma would
// make the file unreadable everywhere. Text too long for the buffer goes
// out in pieces.
class TextOut {
public:
  // The stream is borrowed. No destructor flushes, so text still in the buffer is lost unless the
  // chain ends in done().
  explicit TextOut(FILE* file) : m_file(file) {}
  // A copy would hold the same pending text and write it a second time.
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  TextOut& put(std::string_view text) {
    // m_used never exceeds kRoom, so the subtraction cannot wrap. With 250 bytes used, a text of
    // 10 does not fit in the 6 left: the 250 go out and the 10 start the buffer afresh. A text of
    // 300 is written directly, after the flush, which keeps the order.
    if (text.size() > kRoom - m_used) {
      flush();
      if (text.size() > kRoom) {
        write(text.data(), text.size());
        return *this;
      }
    }
    std::memcpy(m_buffer + m_used, text.data(), text.size());
    m_used += text.size();
    return *this;
  }
  TextOut& put(char c) {
    if (m_used == kRoom) flush();
    m_buffer[m_used++] = c;
    return *this;
  }
  TextOut& putInt(int value) {
    // With at least kNumber bytes free to_chars cannot run out of room, which is why its error
    // code is not looked at.
    if (kRoom - m_used < kNumber) flush();
    const char* end = std::to_chars(m_buffer + m_used, m_buffer + kRoom, value).ptr;
    m_used = static_cast<size_t>(end - m_buffer);
    return *this;
  }
  TextOut& putReal(double value) {
    if (kRoom - m_used < kNumber) flush();
    const char* end = zv_NumberText::FormatG(m_buffer + m_used, m_buffer + kRoom, value);
    m_used = static_cast<size_t>(end - m_buffer);
    return *this;
  }
  // Writes what is left; false when any write fell short.
  bool done() {
    // A second call writes nothing more, as the flush empties the buffer. True means that stdio
    // took the bytes; they may still sit in the stream's own buffer.
    flush();
    return m_ok;
  }

private:
  static constexpr size_t kRoom = 256;
  // An int or a "%g" number.
  static constexpr size_t kNumber = 16;
  // 11 is the length of the longest 32-bit int, -2147483648.
  static_assert(kNumber >= static_cast<size_t>(zv_NumberText::kMaxG) && kNumber >= 11,
                "room for one number");
  void flush() {
    write(m_buffer, m_used);
    m_used = 0;
  }
  void write(const char* text, size_t size) {
    // A short write is only remembered: later text is still attempted, and m_ok never returns to
    // true.
    if (size > 0 && std::fwrite(text, 1, size, m_file) != size) m_ok = false;
  }
  FILE* m_file;
  char m_buffer[kRoom];
  size_t m_used = 0;
  bool m_ok = true;
};

// Material modes are bytes; the file holds them as ints 0-255.
int modeOf(unsigned char mode) { return static_cast<int>(mode); }

// An erased slot's values are never read again, whatever they last held;
// one that is not finite, which no reader takes, goes out as 0. A live
// element's values have been checked by then.
double writable(double value) { return std::isfinite(value) ? value : 0.0; }

// Reports the first value of the list that is not finite, as held by the
// element of the kind and number ("Vertex 3"; the kind alone for a number
// below 0); false then. Nothing is formatted while every value is finite.
struct NamedValue {
  const char* name;
  double value;
};
bool allFinite(const char* operation, const char* kind, int number,
               std::initializer_list<NamedValue> values) {
  for (const NamedValue& v : values) {
    if (std::isfinite(v.value)) continue;
    // The inner parentheses make a std::string first; kind + " " alone would try to add two
    // pointers.
    const std::string holder = number < 0 ? kind : kind + (" " + std::to_string(number));
    // NaN is asked for first because it compares false with 0 and would otherwise be named "-inf".
    const char* text = std::isnan(v.value) ? "nan" : v.value > 0 ? "inf" : "-inf";
    zv_ReportError("zv_FileOutput", operation, 1,
                   "Value Error. " + holder + ": " + v.name + " is " + text + ".");
    return false;
  }
  return true;
}

// sizes: whether the records carry the vertex's size, the edge's width.
bool vertexFits(const zv_Vertex* v, bool sizes, const char* operation) {
  // An erased slot has id -1 and passes whatever it holds; writable() replaces its values when the
  // record is written.
  if (v->getID() == -1) return true;
  const zv_Vector p = v->getPosition();
  // The && stops at a bad position, so a vertex whose size is bad as well gives one report, not
  // two.
  return allFinite(operation, "Vertex", v->getID(),
                   {{"position x", p.x}, {"position y", p.y}, {"position z", p.z}}) &&
         (!sizes || allFinite(operation, "Vertex", v->getID(), {{"size", v->getSize()}}));
}

bool edgeFits(const zv_Edge* e, bool sizes, const char* operation) {
  // Without size mode the width is not written, so a width that is not finite does not stop the
  // save.
  return !sizes || e->getID() == -1 ||
         allFinite(operation, "Edge", e->getID(), {{"width", e->getWidth()}});
}

// number is the material's place in its palette, from 0; -1 for a material
// of no palette.
bool materialFits(const zv_Material& m, int number, const char* operation) {
  const zv_Color& a = *m.getAmbient();
  const zv_Color& d = *m.getDiffuse();
  const zv_Color& s = *m.getSpecular();
  const zv_Color& e = *m.getEmission();
  // These are the 14 values PutCheckedMaterial writes, in the same order; a value added there
  // needs a line here, or it would go out unchecked.
  return allFinite(operation, number < 0 ? "The material" : "Material", number,
                   {{"alpha", m.getAlpha()},         {"ambient red", a.getR()},
                    {"ambient green", a.getG()},     {"ambient blue", a.getB()},
                    {"diffuse red", d.getR()},       {"diffuse green", d.getG()},
                    {"diffuse blue", d.getB()},      {"specular red", s.getR()},
                    {"specular green", s.getG()},    {"specular blue", s.getB()},
                    {"emission red", e.getR()},      {"emission green", e.getG()},
                    {"emission blue", e.getB()},     {"shininess", m.getShininess()}});
}

}  // namespace

zv_FileOutput::zv_FileOutput() : m_store(nullptr), m_palette(nullptr), m_sizeMode(true) {}

zv_FileOutput::~zv_FileOutput() = default;

namespace {

// The machine's own order is the file's on little-endian machines: the
// values go out as they stand; elsewhere a swapped copy does.
template <class T, class Write>
bool putPacked(const T* values, int count, FILE* file, Write write) {
  if (fmt::hostIsLittleEndian()) return write(values, count, file);
  // The values belong to the caller and are const, so the bytes are swapped in a copy. A count of
  // 0 is fine even with a null pointer, since the range is then empty.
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

// The template is defined here and not in the header, so only code in this source file can
// instantiate it; its bodies are the two lambdas of WriteDataFile and WritePaletteFile. The body
// runs only after the header succeeded, and a false result is still passed to commit.
template <class Body>
bool zv_FileOutput::WriteNewFile(const std::string& fileName, int form, Body body) {
  if (!knownForm(form)) return false;
  zv_PlatformSaveFile save;
  // Binary needs "wb": in text mode some platforms expand each byte 10 to two bytes, so the int 10
  // would take five bytes and shift everything after it.
  FILE* file = save.open(fileName.c_str(), form == fmt::kText ? "w" : "wb");
  if (!file) return false;
  // A failed flush or close can lose the buffered tail: commit checks both.
  return save.commit(PutHeader(form, file) && body(file));
}

// Callers test m_store first, as it is dereferenced here. Halves and loops are not visited because
// their records hold integers only.
bool zv_FileOutput::CheckStore(const char* operation) const {
  for (const zv_Vertex* v : m_store->getVertexSlots()) {
    if (!vertexFits(v, m_sizeMode, operation)) return false;
  }
  for (const zv_Edge* e : m_store->getEdgeSlots()) {
    if (!edgeFits(e, m_sizeMode, operation)) return false;
  }
  return true;
}

bool zv_FileOutput::CheckPalette(const char* operation) const {
  // Counts the palette's own materials. The default material that PutCheckedPalette writes ahead
  // of them has no number, so "Material 0" is the second material record in the file.
  int number = 0;
  for (const zv_Material& material : *m_palette->getMaterialVector()) {
    if (!materialFits(material, number++, operation)) return false;
  }
  return true;
}

// The tests run left to right: the store must be known to exist before CheckStore walks it, and a
// wrong form is refused without a report.
bool zv_FileOutput::WriteDataFile(const std::string& fileName, int form) {
  // The values are checked before the file is made.
  if (!m_store || !knownForm(form) || !CheckStore("WriteDataFile")) return false;
  return WriteNewFile(fileName, form, [&](FILE* file) { return PutCheckedData(form, file); });
}

bool zv_FileOutput::WriteDataFile(FILE* file, int form) {
  if (!file || !m_store || !knownForm(form) || !CheckStore("WriteDataFile")) return false;
  return PutCheckedData(form, file);
}

bool zv_FileOutput::PutHeader(int form, FILE* file) {
  if (!knownForm(form) || !file) return false;
  if (form == fmt::kText) {
    TextOut out(file);
    out.put(fmt::kTextHeader).put("\n$VER: ").putInt(fmt::kVersion[0]).put(' ');
    out.putInt(fmt::kVersion[1]).put(' ').putInt(fmt::kVersion[2]).put(" $\n");
    return out.done();
  }
  // The magic number passes through PutInts like the versions, so these 16 bytes are the same on
  // every machine.
  const int header[4] = {fmt::kMagic, fmt::kVersion[0], fmt::kVersion[1], fmt::kVersion[2]};
  return PutInts(file, header, 4);
}

// Does the same as WriteDataFile on an open file; only the operation named in a report differs.
bool zv_FileOutput::PutData(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_store || !CheckStore("PutData")) return false;
  return PutCheckedData(form, file);
}

// Needs a known form, an open file and a store that CheckStore has passed.
bool zv_FileOutput::PutCheckedData(int form, FILE* file) {
  const auto& vertices = m_store->getVertexSlots();
  const auto& halves = m_store->getHalfSlots();
  const auto& edges = m_store->getEdgeSlots();
  const auto& loops = m_store->getLoopSlots();
  // The fifth count, a constant 0, goes into the binary form only; the text loop stops at four. A
  // cube with 8 vertices, 24 halves, 12 edges and 6 loops gives "num 8 24 12 6" with tabs in text,
  // and 8, 24, 12, 6, 0 in binary.
  const int counts[5] = {static_cast<int>(vertices.size()), static_cast<int>(halves.size()),
                         static_cast<int>(edges.size()), static_cast<int>(loops.size()), 0};
  const bool text = form == fmt::kText;
  bool ok = true;
  if (text) {
    TextOut out(file);
    out.put("num");
    for (int i = 0; i < 4; ++i) out.put('\t').putInt(counts[i]);
    ok = out.put('\n').done();
  } else {
    ok = PutInts(file, counts, 5);
  }

  // Binary has no section marks, so there the counts alone tell where one section ends and the
  // next begins.
  auto tag = [&](const char* name) {
    if (text && !TextOut(file).put(name).put('\n').done()) ok = false;
  };
  tag("vData");
  // The call stands left of && so that it runs even after an earlier failure; ok && Put... would
  // skip the remaining records. Once false, ok stays false.
  for (const zv_Vertex* v : vertices) ok = PutCheckedVertex(form, file, v) && ok;
  tag("hData");
  for (const zv_Half* h : halves) ok = PutHalfData(form, file, h) && ok;
  tag("eData");
  for (const zv_Edge* e : edges) ok = PutCheckedEdge(form, file, e) && ok;
  tag("lData");
  for (const zv_Loop* l : loops) ok = PutLoopData(form, file, l) && ok;

  // The allocators follow the order of the sections. In binary their names are not written, so
  // this order is all that tells them apart.
  ok = PutIDAdmin(form, file, m_store->getVertexIDAdmin(), "vadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getHalfIDAdmin(), "hadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getEdgeIDAdmin(), "eadmin") && ok;
  ok = PutIDAdmin(form, file, m_store->getLoopIDAdmin(), "ladmin") && ok;
  return ok;
}

bool zv_FileOutput::PutVertexData(int form, FILE* file, const zv_Vertex* v) {
  if (!knownForm(form) || !file || !v || !vertexFits(v, m_sizeMode, "PutVertexData")) return false;
  return PutCheckedVertex(form, file, v);
}

bool zv_FileOutput::PutCheckedVertex(int form, FILE* file, const zv_Vertex* v) {
  // Each coordinate is replaced on its own: an erased slot holding (nan, 2, 3) is written as 0 2
  // 3.
  const zv_Vector p(writable(v->getPosition().x), writable(v->getPosition().y),
                    writable(v->getPosition().z));
  const double size = writable(v->getSize());
  // The id is not among these ints. Text puts it in front, but a binary record is known by its
  // place alone, so leaving out an erased slot would shift every later id.
  const int ints[3] = {v->getElemMaterialID(), modeOf(v->getElemMaterialMode()),
                       zv_IDOf(v->getOneHalf())};
  if (form == fmt::kText) {
    TextOut out(file);
    // Vertex 3 with material 0, mode 0, half 7, position (1, 2.5, 0) and size 1 becomes v, 3, 0,
    // 0, 7 parted by tabs, then "1 2.5 0 1" parted by spaces.
    out.put("\tv\t").putInt(v->getID());
    for (int i = 0; i < 3; ++i) out.put('\t').putInt(ints[i]);
    out.put('\t').putReal(p.x).put(' ').putReal(p.y).put(' ').putReal(p.z);
    if (m_sizeMode) out.put(' ').putReal(size);
    return out.put('\n').done();
  }
  // The size comes last so that a count of 3 drops it: a record takes 44 bytes with it and 36
  // without. Neither header nor counts tell which, so the size mode must not change within one
  // file.
  const double doubles[4] = {p.x, p.y, p.z, size};
  return PutInts(file, ints, 3) && PutDoubles(file, doubles, m_sizeMode ? 4 : 3);
}

bool zv_FileOutput::PutHalfData(int form, FILE* file, const zv_Half* h) {
  if (!knownForm(form) || !file || !h) return false;
  // A half holds links and no real numbers, so there is nothing to check for finiteness and no
  // separate checked writer.
  const int ints[4] = {zv_IDOf(h->getVertex()), zv_IDOf(h->getNext()), zv_IDOf(h->getPrev()),
                       zv_IDOf(h->getParentLoop())};
  if (form == fmt::kText) {
    TextOut out(file);
    out.put("\th\t").putInt(h->getID());
    for (int i = 0; i < 4; ++i) out.put('\t').putInt(ints[i]);
    return out.put('\n').done();
  }
  return PutInts(file, ints, 4);
}

bool zv_FileOutput::PutEdgeData(int form, FILE* file, const zv_Edge* e) {
  if (!knownForm(form) || !file || !e || !edgeFits(e, m_sizeMode, "PutEdgeData")) return false;
  return PutCheckedEdge(form, file, e);
}

bool zv_FileOutput::PutCheckedEdge(int form, FILE* file, const zv_Edge* e) {
  const double width = writable(e->getWidth());
  const int ints[4] = {e->getElemMaterialID(), modeOf(e->getElemMaterialMode()),
                       zv_IDOf(e->getLeftHalf()), zv_IDOf(e->getRightHalf())};
  if (form == fmt::kText) {
    TextOut out(file);
    out.put("\te\t").putInt(e->getID());
    for (int i = 0; i < 4; ++i) out.put('\t').putInt(ints[i]);
    if (m_sizeMode) out.put(' ').putReal(width);
    return out.put('\n').done();
  }
  // 16 bytes of ints, then 8 for the width in size mode; the width is not attempted when the ints
  // failed.
  return PutInts(file, ints, 4) && (!m_sizeMode || PutDoubles(file, &width, 1));
}

bool zv_FileOutput::PutLoopData(int form, FILE* file, const zv_Loop* l) {
  if (!knownForm(form) || !file || !l) return false;
  const int ints[3] = {l->getElemMaterialID(), modeOf(l->getElemMaterialMode()),
                       zv_IDOf(l->getOneHalf())};
  if (form == fmt::kText) {
    TextOut out(file);
    out.put("\tl\t").putInt(l->getID());
    for (int i = 0; i < 3; ++i) out.put('\t').putInt(ints[i]);
    return out.put('\n').done();
  }
  return PutInts(file, ints, 3);
}

bool zv_FileOutput::PutIDAdminSize(int form, FILE* file, const zv_IDAdmin& admin,
                                   const std::string& name) {
  if (!knownForm(form) || !file) return false;
  // For a table of 10 ids with 2 free, text gives the name on one line and 2 and 10 on the next.
  // The first number tells a reader how many ids follow.
  const int sizes[2] = {admin.getFreeCount(), admin.getTableSize()};
  if (form == fmt::kText) {
    TextOut out(file);
    out.put(name).put("\n\t").putInt(sizes[0]).put('\t').putInt(sizes[1]);
    return out.put('\n').done();
  }
  return PutInts(file, sizes, 2);
}

bool zv_FileOutput::PutIDList(int form, FILE* file, const int* ids, int n) {
  // A null pointer is accepted with n 0, because data() of an empty vector, as PutIDAdmin passes
  // it, may be null.
  if (!knownForm(form) || !file || n < 0 || (n > 0 && !ids)) return false;
  if (form == fmt::kBinary) return PutInts(file, ids, n);
  TextOut out(file);
  for (int i = 0; i < n; ++i) out.put("\t\t").putInt(ids[i]).put('\n');
  return out.done();
}

bool zv_FileOutput::PutIDAdmin(int form, FILE* file, const zv_IDAdmin& admin,
                               const std::string& name) {
  if (!PutIDAdminSize(form, file, admin, name)) return false;
  // PutIDList takes a plain array, so the free list is copied into contiguous memory in its own
  // order.
  const std::vector<int> ids(admin.getFreeIDs().begin(), admin.getFreeIDs().end());
  return PutIDList(form, file, ids.data(), static_cast<int>(ids.size()));
}

bool zv_FileOutput::WritePaletteFile(const std::string& fileName, int form) {
  if (!m_palette || !knownForm(form) || !CheckPalette("WritePaletteFile")) return false;
  return WriteNewFile(fileName, form, [&](FILE* file) { return PutCheckedPalette(form, file); });
}

bool zv_FileOutput::WritePalette(FILE* file, int form) {
  if (!file || !m_palette || !knownForm(form) || !CheckPalette("WritePalette")) return false;
  return PutCheckedPalette(form, file);
}

bool zv_FileOutput::PutPaletteData(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_palette || !CheckPalette("PutPaletteData")) return false;
  return PutCheckedPalette(form, file);
}

bool zv_FileOutput::PutCheckedPalette(int form, FILE* file) {
  // The default material comes in addition to the palette's own: a palette holding two materials
  // is followed by three records.
  const int head[2] = {m_palette->getColorID(), m_palette->getSize()};
  bool ok = true;
  if (form == fmt::kText) {
    TextOut out(file);
    ok = out.put("mat\t").putInt(head[0]).put('\t').putInt(head[1]).put('\n').done();
  } else {
    ok = PutInts(file, head, 2);
  }
  ok = PutCheckedMaterial(form, file, zv_Material()) && ok;
  for (const zv_Material& material : *m_palette->getMaterialVector()) {
    ok = PutCheckedMaterial(form, file, material) && ok;
  }
  return ok;
}

bool zv_FileOutput::PutMaterial(int form, FILE* file, const zv_Material& m) {
  if (!knownForm(form) || !file || !materialFits(m, -1, "PutMaterial")) return false;
  return PutCheckedMaterial(form, file, m);
}

bool zv_FileOutput::PutCheckedMaterial(int form, FILE* file, const zv_Material& m) {
  // These may point into m, so they are used only within this call; PutCheckedPalette passes a
  // temporary that ends with the statement.
  const zv_Color* colours[4] = {m.getAmbient(), m.getDiffuse(), m.getSpecular(), m.getEmission()};
  if (form == fmt::kText) {
    static const char* const names[4] = {"amb", "diff", "spec", "emis"};
    TextOut out(file);
    out.put("\talpha\t").putReal(m.getAlpha()).put('\n');
    for (int i = 0; i < 4; ++i) {
      out.put('\t').put(names[i]).put('\t').putReal(colours[i]->getR());
      out.put('\t').putReal(colours[i]->getG()).put('\t').putReal(colours[i]->getB()).put('\n');
    }
    return out.put("\tshini\t").putReal(m.getShininess()).put('\n').done();
  }
  // Alpha is at 0, the colours at 1 to 12 and shininess at 13; specular, i = 2, fills 7, 8 and 9.
  // Materials go out as floats, 56 bytes a record, unlike the doubles of the geometry.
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
