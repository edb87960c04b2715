#include "format/zv_FileInput.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "format/zv_DataFileFormat.h"
#include "base/zv_ErrorQueue.h"
#include "format/zv_ReadReport.h"
#include "platform/zv_PlatformPath.h"

namespace fmt = zv_DataFileFormat;

namespace {

constexpr int kRecordLine = 254;
constexpr int kCountLine = 510;

bool knownForm(int form) { return form == fmt::kText || form == fmt::kBinary; }

bool allFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

// Reads blank-separated numbers from a line the way the C scanners do in the
// "C" locale, whatever locale the program has set (white space skipped, text
// after the last field ignored), but never beyond the line, with ints that
// must fit an int and every number a whole word: "12x" is no number.
class FieldScanner {
public:
  explicit FieldScanner(const std::string& text)
      : m_at(text.c_str()), m_end(text.c_str() + text.size()) {}

  // An optional sign, then decimal digits up to the end of the word; a value
  // beyond the int range is none.
  bool nextInt(int* out) {
    skipBlanks();
    // The C scanners take a '+', which from_chars does not: past it, a
    // digit must follow.
    const char* digits = m_at;
    if (*digits == '+' && static_cast<unsigned>(digits[1] - '0') < 10) ++digits;
    int value = 0;
    const auto result = std::from_chars(digits, m_end, value);
    if (result.ec != std::errc() || !endsWord(result.ptr)) return false;
    m_at = result.ptr;
    *out = value;
    return true;
  }

  // A real number must be a finite decimal one: the C scanners would also
  // take "nan", "inf" and hexadecimal forms, which no writer of the file
  // writes and no element can hold.
  bool nextDouble(double* out) { return nextReal(out, zv_ReadReport::ToDouble); }
  bool nextFloat(float* out) { return nextReal(out, zv_ReadReport::ToFloat); }

  // Whether only blanks remain.
  bool atEnd() {
    skipBlanks();
    return *m_at == '\0';
  }

  // A run of non-blank characters.
  bool nextWord(std::string* out) {
    skipBlanks();
    const char* start = m_at;
    while (*m_at && !isBlank(*m_at)) ++m_at;
    if (m_at == start) return false;
    out->assign(start, m_at);
    return true;
  }

private:
  template <class T>
  bool nextReal(T* out, bool (*convert)(std::string_view, T*)) {
    skipBlanks();
    const char* end = m_at;
    while (*end && !isBlank(*end)) ++end;
    if (!convert(std::string_view(m_at, static_cast<size_t>(end - m_at)), out)) return false;
    m_at = end;
    return true;
  }
  static bool isBlank(char c) { return std::strchr(" \t\n\r\v\f", c) != nullptr; }
  static bool endsWord(const char* at) { return *at == '\0' || isBlank(*at); }
  void skipBlanks() {
    while (*m_at && isBlank(*m_at)) ++m_at;
  }
  const char* m_at;
  const char* m_end;  // the text's terminating zero
};

// The number of ids that slot counts allow for: ids run 1..count.
bool validLink(int id, int count) { return id == -1 || (id >= 1 && id <= count); }

}  // namespace

zv_FileInput::zv_FileInput()
    : m_store(nullptr),
      m_palette(nullptr),
      m_sizeMode(true),
      m_counts{0, 0, 0, 0},
      m_paletteCount(0) {}

bool zv_FileInput::Fail(int code, FILE* file, bool atEnd) {
  // The first failure is the one that stopped the read.
  if (m_failCode != 0) return false;
  m_failCode = code;
  m_failLine = 0;
  if (m_form == fmt::kText && file)
    m_failLine = atEnd ? zv_ReadReport::NextLine(file) : zv_ReadReport::LineAt(file);
  return false;
}

bool zv_FileInput::Report(const char* operation) {
  const int code = m_failCode;
  m_failCode = 0;
  // GetElem and an open failure have reported themselves.
  if (code == kReported) return false;
  return zv_ReadReport("zv_FileInput", operation)
      .fail(static_cast<zv_ReadReport::Code>(code != 0 ? code : zv_ReadReport::kSyntax),
            m_failLine);
}

zv_FileInput::~zv_FileInput() = default;

// ---- Binary values

bool zv_FileInput::GetInts(FILE* file, int* values, int count) {
  if (!ReadInt(values, count, file)) return false;
  fmt::toFileOrder(values, count);
  return true;
}

bool zv_FileInput::GetFloats(FILE* file, float* values, int count) {
  if (!ReadFloat(values, count, file)) return false;
  fmt::toFileOrder(values, count);
  return true;
}

bool zv_FileInput::GetDoubles(FILE* file, double* values, int count) {
  if (!ReadDouble(values, count, file)) return false;
  fmt::toFileOrder(values, count);
  return true;
}

// ---- Files and forms

int zv_FileInput::CheckFileType(const std::string& fileName) {
  FILE* file = zv_PlatformOpenRead(fileName.c_str(), "rb");
  if (!file) return 2;
  int magic;
  const bool haveInt = GetInts(file, &magic, 1);
  std::fclose(file);
  if (!haveInt) return 2;
  if (magic == fmt::kMagic) return fmt::kBinary;

  file = zv_PlatformOpenRead(fileName.c_str(), "r");
  if (!file) return 2;
  char head[fmt::kTextHeaderLength + 1] = {};
  const size_t got = std::fread(head, 1, fmt::kTextHeaderLength, file);
  std::fclose(file);
  head[got] = '\0';
  head[std::strcspn(head, "\n\r")] = '\0';
  return std::strcmp(head, fmt::kTextHeader) == 0 ? fmt::kText : 2;
}

template <class Body>
bool zv_FileInput::ReadDetected(const std::string& fileName, const char* operation, Body body) {
  m_failCode = 0;
  m_form = -1;
  // An open failure names the file, which only this step knows.
  const auto openFailed = [&] {
    zv_ReadReport("zv_FileInput", operation).failOpen(fileName, errno);
    m_failCode = kReported;
    return false;
  };
  const int form = CheckFileType(fileName);
  if (!knownForm(form)) {
    // Why the form is unknown: no file, an empty one, or neither form.
    FILE* probe = zv_PlatformOpenRead(fileName.c_str(), "rb");
    if (!probe) return openFailed();
    const bool empty = zv_ReadReport::IsEmpty(probe);
    int line = 1;
    const bool text = zv_ReadReport::IsText(probe, &line);
    std::fclose(probe);
    if (empty) return Fail(zv_ReadReport::kEmpty, nullptr);
    m_failCode = text ? zv_ReadReport::kHeader : zv_ReadReport::kNotText;
    m_failLine = line;
    return false;
  }
  // Closed however the body ends, memory running out included.
  const File file(zv_PlatformOpenRead(fileName.c_str(), form == fmt::kText ? "r" : "rb"));
  if (!file) return openFailed();
  return body(form, file.get());
}

bool zv_FileInput::ReadDataFile(const std::string& fileName) {
  if (!m_store) return zv_ReadReport("zv_FileInput", "ReadDataFile").fail(zv_ReadReport::kNoTarget);
  if (!ReadDetected(fileName, "ReadDataFile",
                    [&](int form, FILE* file) { return GetData(form, file, true); }))
    return Report("ReadDataFile");
  return true;
}

bool zv_FileInput::ReadDataFile(FILE* file, int form) {
  const zv_ReadReport report("zv_FileInput", "ReadDataFile");
  if (!m_store) return report.fail(zv_ReadReport::kNoTarget);
  if (!file) return report.fail(zv_ReadReport::kOpen);
  if (!knownForm(form)) return report.fail(zv_ReadReport::kHeader);
  m_failCode = 0;
  if (!GetData(form, file, false)) return Report("ReadDataFile");
  return true;
}

bool zv_FileInput::GetVersion(int form, FILE* file, int* major, int* minor, int* revision) {
  if (!knownForm(form) || !file) return false;
  m_form = form;
  int version[3];
  if (form == fmt::kBinary) {
    int header[4];
    if (!GetInts(file, header, 4)) return Fail(zv_ReadReport::kEnd, file, true);
    std::memcpy(version, header + 1, sizeof version);
  } else {
    std::string line;
    if (!GetLine(file, &line) || !GetLine(file, &line))
      return Fail(zv_ReadReport::kEnd, file, true);
    PopToken(&line, "");  // "$VER:"
    for (int& number : version) {
      if (!zv_ReadReport::PopInt(&line, &number)) return Fail(zv_ReadReport::kNumber, file);
    }
  }
  if (major) *major = version[0];
  if (minor) *minor = version[1];
  if (revision) *revision = version[2];
  return true;
}

bool zv_FileInput::GetNum(int form, FILE* file, int* vNum, int* hNum, int* eNum, int* lNum) {
  if (!knownForm(form) || !file) return false;
  m_form = form;
  int counts[5] = {};
  if (form == fmt::kBinary) {
    if (!GetInts(file, counts, 5)) return Fail(zv_ReadReport::kEnd, file, true);
  } else {
    std::string line;
    if (!GetLine(file, &line, kCountLine)) return Fail(zv_ReadReport::kEnd, file, true);
    FieldScanner scan(line);
    std::string word;
    if (!scan.nextWord(&word)) return Fail(zv_ReadReport::kSyntax, file);
    for (int i = 0; i < 4; ++i) {
      if (!scan.nextInt(&counts[i])) return Fail(zv_ReadReport::kNumber, file);
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (counts[i] < 0) return Fail(zv_ReadReport::kCount, file);
  }
  *vNum = counts[0];
  *hNum = counts[1];
  *eNum = counts[2];
  *lNum = counts[3];
  return true;
}

// ---- Records

bool zv_FileInput::CheckTag(FILE* file, const std::string& tag) {
  std::string line;
  if (!GetLine(file, &line, kRecordLine)) return false;
  return PopToken(&line, "") == tag;
}

bool zv_FileInput::GetElemLine(FILE* file, std::string* line, const std::string& tag) {
  if (!GetLine(file, line, kRecordLine)) return false;
  return PopToken(line, "") == tag;
}

bool zv_FileInput::GetVertexData(int form, FILE* file, int id) {
  VertexRecord r{0, 0, -1, 0, 0, 0, -1};
  if (form == fmt::kBinary) {
    int ints[3];
    double doubles[4] = {0, 0, 0, -1};
    if (!GetInts(file, ints, 3) || !GetDoubles(file, doubles, m_sizeMode ? 4 : 3)) return false;
    // A binary double may hold any bit pattern: what the text form refuses
    // as no number, an infinity or a NaN, is refused here too.
    if (!allFinite(doubles, 4)) return false;
    r = {ints[0], ints[1], ints[2], doubles[0], doubles[1], doubles[2], doubles[3]};
  } else {
    std::string line;
    if (!GetElemLine(file, &line, "v")) return false;
    FieldScanner scan(line);
    int recordID;
    if (!scan.nextInt(&recordID) || (recordID != id && recordID != -1)) return false;
    if (!scan.nextInt(&r.materialID) || !scan.nextInt(&r.materialMode) ||
        !scan.nextInt(&r.oneHalf) || !scan.nextDouble(&r.x) || !scan.nextDouble(&r.y) ||
        !scan.nextDouble(&r.z)) {
      return false;
    }
    // An absent size stays -1; one that is there must be a number.
    if (m_sizeMode && !scan.atEnd() && !scan.nextDouble(&r.size)) return false;
  }
  m_vertexRecords.push_back(r);
  return true;
}

bool zv_FileInput::GetHalfData(int form, FILE* file, int id) {
  HalfRecord r{};
  if (form == fmt::kBinary) {
    int ints[4];
    if (!GetInts(file, ints, 4)) return false;
    r = {ints[0], ints[1], ints[2], ints[3]};
  } else {
    std::string line;
    if (!GetElemLine(file, &line, "h")) return false;
    FieldScanner scan(line);
    int recordID;
    if (!scan.nextInt(&recordID) || (recordID != id && recordID != -1)) return false;
    if (!scan.nextInt(&r.vertex) || !scan.nextInt(&r.next) || !scan.nextInt(&r.prev) ||
        !scan.nextInt(&r.loop)) {
      return false;
    }
  }
  // The start vertex must be one of the file's vertices, or none.
  if (!validLink(r.vertex, m_counts[kVertex])) return false;
  m_halfRecords.push_back(r);
  return true;
}

bool zv_FileInput::GetEdgeData(int form, FILE* file, int id) {
  EdgeRecord r{0, 0, -1, -1, -1};
  if (form == fmt::kBinary) {
    int ints[4];
    if (!GetInts(file, ints, 4)) return false;
    if (m_sizeMode && (!GetDoubles(file, &r.width, 1) || !allFinite(&r.width, 1))) return false;
    r = {ints[0], ints[1], ints[2], ints[3], r.width};
  } else {
    std::string line;
    if (!GetElemLine(file, &line, "e")) return false;
    FieldScanner scan(line);
    int recordID;
    if (!scan.nextInt(&recordID) || (recordID != id && recordID != -1)) return false;
    if (!scan.nextInt(&r.materialID) || !scan.nextInt(&r.materialMode) ||
        !scan.nextInt(&r.left) || !scan.nextInt(&r.right)) {
      return false;
    }
    if (m_sizeMode && !scan.atEnd() && !scan.nextDouble(&r.width)) return false;
  }
  // A record without a left half is skipped when stored; otherwise both
  // halves must be the file's (the right one may be missing).
  if (r.left != -1 &&
      (!validLink(r.left, m_counts[kHalf]) || !validLink(r.right, m_counts[kHalf]))) {
    return false;
  }
  m_edgeRecords.push_back(r);
  return true;
}

bool zv_FileInput::GetLoopData(int form, FILE* file, int id) {
  LoopRecord r{};
  if (form == fmt::kBinary) {
    int ints[3];
    if (!GetInts(file, ints, 3)) return false;
    r = {ints[0], ints[1], ints[2]};
  } else {
    std::string line;
    if (!GetElemLine(file, &line, "l")) return false;
    FieldScanner scan(line);
    int recordID;
    if (!scan.nextInt(&recordID) || (recordID != id && recordID != -1)) return false;
    if (!scan.nextInt(&r.materialID) || !scan.nextInt(&r.materialMode) ||
        !scan.nextInt(&r.oneHalf)) {
      return false;
    }
  }
  if (!validLink(r.oneHalf, m_counts[kHalf])) return false;
  m_loopRecords.push_back(r);
  return true;
}

void zv_FileInput::SetVertexData(int id, const VertexRecord& r) {
  zv_Vertex* v = m_store->getVertex(id);
  v->setOneHalf(m_store->getHalf(r.oneHalf));  // an unknown id gives none
  v->setPosition(zv_Vector(r.x, r.y, r.z));
  v->setElemMaterialID(r.materialID);
  v->setElemMaterialMode(static_cast<unsigned char>(r.materialMode));
  v->setSize(r.size);
}

void zv_FileInput::SetHalfData(int id, const HalfRecord& r) {
  zv_Half* h = m_store->getHalf(id);
  h->setVertex(m_store->getVertex(r.vertex));
  h->setNext(m_store->getHalf(r.next));
  h->setPrev(m_store->getHalf(r.prev));
  h->setParentLoop(m_store->getLoop(r.loop));
}

void zv_FileInput::SetEdgeData(int id, const EdgeRecord& r, bool claimHalves) {
  if (r.left == -1) return;
  zv_Edge* e = m_store->getEdge(id);
  zv_Half* left = m_store->getHalf(r.left);
  zv_Half* right = m_store->getHalf(r.right);
  e->setLeftHalf(left);
  e->setRightHalf(right);
  if (claimHalves) {
    left->setParentEdge(e);
    if (right) right->setParentEdge(e);
  }
  e->setElemMaterialID(r.materialID);
  e->setElemMaterialMode(static_cast<unsigned char>(r.materialMode));
  e->setWidth(r.width);
}

void zv_FileInput::SetLoopData(int id, const LoopRecord& r) {
  zv_Loop* l = m_store->getLoop(id);
  l->setOneHalf(m_store->getHalf(r.oneHalf));
  l->setElemMaterialID(r.materialID);
  l->setElemMaterialMode(static_cast<unsigned char>(r.materialMode));
}

bool zv_FileInput::GetElem(int form, FILE* file, int vNum, int hNum, int eNum, int lNum) {
  if (!knownForm(form) || !file || vNum < 0 || hNum < 0 || eNum < 0 || lNum < 0) {
    return false;
  }
  const bool text = form == fmt::kText;
  m_counts[kVertex] = vNum;
  m_counts[kHalf] = hNum;
  m_counts[kEdge] = eNum;
  m_counts[kLoop] = lNum;
  ClearRecords();
  auto fail = [this](int code, const char* message) {
    zv_ReportError("zv_FileInput", "GetElem", code, message);
    ClearRecords();
    if (m_failCode == 0) m_failCode = kReported;
    return false;
  };
  // Records are collected as they come, never reserved from a count, so a
  // count the file does not back costs nothing.
  if (text && !CheckTag(file, "vData")) return fail(1, "vTag Error");
  for (int id = 1; id <= vNum; ++id) {
    if (!GetVertexData(form, file, id)) return fail(2, "VertexData Error");
  }
  if (text && !CheckTag(file, "hData")) return fail(3, "hTag Error");
  for (int id = 1; id <= hNum; ++id) {
    if (!GetHalfData(form, file, id)) return fail(4, "HalfData Error");
  }
  if (text && !CheckTag(file, "eData")) return fail(5, "eTag Error");
  for (int id = 1; id <= eNum; ++id) {
    if (!GetEdgeData(form, file, id)) return fail(6, "EdgeData Error");
  }
  if (text && !CheckTag(file, "lData")) return fail(7, "lTag Error");
  for (int id = 1; id <= lNum; ++id) {
    if (!GetLoopData(form, file, id)) return fail(8, "LoopData Error");
  }

  return true;
}

bool zv_FileInput::StoreAll() {
  const int vNum = m_counts[kVertex], hNum = m_counts[kHalf];
  const int eNum = m_counts[kEdge], lNum = m_counts[kLoop];
  if (static_cast<int>(m_vertexRecords.size()) != vNum ||
      static_cast<int>(m_halfRecords.size()) != hNum ||
      static_cast<int>(m_edgeRecords.size()) != eNum ||
      static_cast<int>(m_loopRecords.size()) != lNum) {
    return Fail(zv_ReadReport::kCount, nullptr);
  }
  // An erased edge is written with the halves it had when it went, which may
  // belong to a live edge by now: only the edges that stay live claim their
  // halves.
  std::vector<bool> edgeFreed(static_cast<size_t>(eNum) + 1, false);
  for (int id : m_freeIDs[kEdge]) {
    if (id >= 1 && id <= eNum) edgeFreed[static_cast<size_t>(id)] = true;
  }
  // Every record is there: now the store takes the counts, every id live.
  m_store->resizeData(vNum, hNum, eNum, lNum);
  for (int id = 1; id <= vNum; ++id) SetVertexData(id, m_vertexRecords[id - 1]);
  for (int id = 1; id <= hNum; ++id) SetHalfData(id, m_halfRecords[id - 1]);
  for (int id = 1; id <= eNum; ++id) {
    SetEdgeData(id, m_edgeRecords[id - 1], !edgeFreed[static_cast<size_t>(id)]);
  }
  for (int id = 1; id <= lNum; ++id) SetLoopData(id, m_loopRecords[id - 1]);
  // The free ids, erased in the order read, so each allocator's free list
  // comes back in the written order.
  for (int kind = kVertex; kind <= kLoop; ++kind) {
    for (int id : m_freeIDs[kind]) {
      if (!EraseFreeID(static_cast<Kind>(kind), id)) return Fail(zv_ReadReport::kID, nullptr);
    }
  }
  return true;
}

void zv_FileInput::ClearRecords() {
  // Swapping with empty vectors gives the memory back, not just the size.
  for (std::vector<int>& ids : m_freeIDs) std::vector<int>().swap(ids);
  std::vector<VertexRecord>().swap(m_vertexRecords);
  std::vector<HalfRecord>().swap(m_halfRecords);
  std::vector<EdgeRecord>().swap(m_edgeRecords);
  std::vector<LoopRecord>().swap(m_loopRecords);
}

// ---- Id allocators

bool zv_FileInput::EraseFreeID(Kind kind, int id) {
  switch (kind) {
    case kVertex: return m_store->eraseVertex(id);
    case kHalf: return m_store->eraseHalf(id);
    case kEdge: return m_store->eraseEdge(id);
    case kLoop: return m_store->eraseLoop(id);
  }
  return false;
}

bool zv_FileInput::GetIDAdminSize(int form, FILE* file, int* freeCount) {
  if (!knownForm(form) || !file) return false;
  m_form = form;
  // The size of the in-use table follows the free count. The slot counts
  // give the table, so the size is not used; it is a number of the line all
  // the same, and a line that lacks it, or holds something else in its
  // place, is no free-id line.
  int sizes[2];
  if (form == fmt::kBinary) {
    if (!GetInts(file, sizes, 2)) return Fail(zv_ReadReport::kEnd, file, true);
  } else {
    std::string line;
    if (!GetLine(file, &line, kRecordLine)) return Fail(zv_ReadReport::kEnd, file, true);
    FieldScanner scan(line);
    if (!scan.nextInt(&sizes[0]) || !scan.nextInt(&sizes[1]))
      return Fail(zv_ReadReport::kNumber, file);
  }
  if (sizes[0] < 0) return Fail(zv_ReadReport::kCount, file);
  *freeCount = sizes[0];
  return true;
}

bool zv_FileInput::GetIDAdminData(int form, FILE* file, Kind kind, int freeCount) {
  if (!knownForm(form) || !file || freeCount < 0 || kind < kVertex || kind > kLoop) return false;
  m_form = form;
  std::vector<int>& ids = m_freeIDs[kind];
  ids.clear();
  // Each free id must be one of the kind's slots, and free once; the slots
  // were read already, so the marks cost what the file holds.
  const int slots = m_counts[kind];
  std::vector<bool> freed;
  // One id at a time: a count larger than the file ends at its end.
  for (int i = 0; i < freeCount; ++i) {
    int id;
    if (form == fmt::kBinary) {
      if (!GetInts(file, &id, 1)) return Fail(zv_ReadReport::kEnd, file, true);
    } else {
      std::string line;
      if (!GetLine(file, &line, kRecordLine)) return Fail(zv_ReadReport::kEnd, file, true);
      FieldScanner scan(line);
      if (!scan.nextInt(&id)) return Fail(zv_ReadReport::kNumber, file);
    }
    if (id < 1 || id > slots) return Fail(zv_ReadReport::kID, file);
    if (freed.empty()) freed.assign(static_cast<size_t>(slots) + 1, false);
    if (freed[static_cast<size_t>(id)]) return Fail(zv_ReadReport::kID, file);
    freed[static_cast<size_t>(id)] = true;
    ids.push_back(id);
  }
  return true;
}

bool zv_FileInput::GetIDAdminAny(int form, FILE* file, Kind kind) {
  int freeCount;
  return GetIDAdminSize(form, file, &freeCount) && GetIDAdminData(form, file, kind, freeCount);
}

bool zv_FileInput::GetIDAdmin(int form, FILE* file, Kind kind, const std::string& name) {
  if (!knownForm(form) || !file) return false;
  m_form = form;
  if (form == fmt::kText && !CheckTag(file, name)) {
    return Fail(std::feof(file) ? zv_ReadReport::kEnd : zv_ReadReport::kSyntax, file,
                std::feof(file) != 0);
  }
  return GetIDAdminAny(form, file, kind);
}

// ---- The whole data

bool zv_FileInput::GetData(int form, FILE* file, bool withVersion) {
  if (!knownForm(form) || !file || !m_store) return false;
  m_form = form;
  // Nothing of what the store held survives into what the file holds.
  m_store->allClear();
  int counts[4];
  const bool ok =
      (!withVersion || GetVersion(form, file, nullptr, nullptr, nullptr)) &&
      GetNum(form, file, &counts[0], &counts[1], &counts[2], &counts[3]) &&
      GetElem(form, file, counts[0], counts[1], counts[2], counts[3]) &&
      GetIDAdmin(form, file, kVertex, "vadmin") && GetIDAdmin(form, file, kHalf, "hadmin") &&
      GetIDAdmin(form, file, kEdge, "eadmin") && GetIDAdmin(form, file, kLoop, "ladmin") &&
      StoreAll() && (CheckTopology() || Fail(zv_ReadReport::kTopology, nullptr));
  ClearRecords();
  if (!ok) m_store->allClear();
  return ok;
}

// Links by id can describe anything; the rest of the toolkit walks rings and
// follows links without checking, so only a store whose links form a
// consistent half-edge structure is kept.
bool zv_FileInput::CheckTopology() const {
  const zv_DataBase& s = *m_store;
  for (const zv_Vertex* v = s.getNextVertex(nullptr); v; v = s.getNextVertex(v)) {
    const zv_Half* h = v->getOneHalf();
    if (h && (!s.existHalf(h) || h->getVertex() != v)) return false;
  }
  int inLoops = 0;
  for (const zv_Half* h = s.getNextHalf(nullptr); h; h = s.getNextHalf(h)) {
    const zv_Half* next = h->getNext();
    const zv_Half* prev = h->getPrev();
    if (!next || !prev || !s.existHalf(next) || !s.existHalf(prev)) return false;
    if (next->getPrev() != h || prev->getNext() != h) return false;
    if (h->getVertex() && !s.existVertex(h->getVertex())) return false;
    const zv_Edge* e = h->getParentEdge();
    if (!e || !s.existEdge(e) || (e->getLeftHalf() != h && e->getRightHalf() != h)) return false;
    const zv_Loop* l = h->getParentLoop();
    if (l) {
      if (!s.existLoop(l)) return false;
      ++inLoops;
    }
  }
  for (const zv_Edge* e = s.getNextEdge(nullptr); e; e = s.getNextEdge(e)) {
    const zv_Half* left = e->getLeftHalf();
    const zv_Half* right = e->getRightHalf();
    if (!left || !s.existHalf(left) || left->getParentEdge() != e) return false;
    if (right && (right == left || !s.existHalf(right) || right->getParentEdge() != e)) {
      return false;
    }
  }
  // With next and previous agreeing everywhere, every walk along next comes
  // back to where it started; the bound only guards the count.
  const int halfNum = s.getHalfNum();
  int ringHalves = 0;
  for (const zv_Loop* l = s.getNextLoop(nullptr); l; l = s.getNextLoop(l)) {
    const zv_Half* first = l->getOneHalf();
    if (!first) continue;
    if (!s.existHalf(first)) return false;
    const zv_Half* h = first;
    do {
      if (h->getParentLoop() != l || ++ringHalves > halfNum) return false;
      h = h->getNext();
    } while (h != first);
  }
  // Every half that names a loop lies on that loop's ring.
  return ringHalves == inLoops;
}

// ---- Palette

bool zv_FileInput::ReadPaletteFile(const std::string& fileName) {
  if (!m_palette)
    return zv_ReadReport("zv_FileInput", "ReadPaletteFile").fail(zv_ReadReport::kNoTarget);
  const bool ok = ReadDetected(fileName, "ReadPaletteFile", [&](int form, FILE* file) {
    return (GetVersion(form, file, nullptr, nullptr, nullptr) && GetPaletteHeader(form, file) &&
            GetPaletteMaterials(form, file));
  });
  if (!ok) return Report("ReadPaletteFile");
  return true;
}

bool zv_FileInput::ReadPalette(FILE* file, int form, bool withVersion) {
  const zv_ReadReport report("zv_FileInput", "ReadPalette");
  if (!m_palette) return report.fail(zv_ReadReport::kNoTarget);
  if (!file) return report.fail(zv_ReadReport::kOpen);
  if (!knownForm(form)) return report.fail(zv_ReadReport::kHeader);
  m_failCode = 0;
  m_form = form;
  if ((withVersion && !GetVersion(form, file, nullptr, nullptr, nullptr)) ||
      !GetPaletteHeader(form, file) || !GetPaletteMaterials(form, file)) {
    return Report("ReadPalette");
  }
  return true;
}

bool zv_FileInput::GetPaletteHeader(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_palette) return false;
  m_form = form;
  int head[2];
  if (form == fmt::kBinary) {
    if (!GetInts(file, head, 2)) return Fail(zv_ReadReport::kEnd, file, true);
    if (head[0] < -1 || head[1] < 0) return Fail(zv_ReadReport::kCount, file);
  } else {
    std::string line;
    if (!GetLine(file, &line, kRecordLine)) return Fail(zv_ReadReport::kEnd, file, true);
    FieldScanner scan(line);
    std::string word;
    if (!scan.nextWord(&word) || word != "mat") return Fail(zv_ReadReport::kSyntax, file);
    if (!scan.nextInt(&head[0]) || !scan.nextInt(&head[1]))
      return Fail(zv_ReadReport::kNumber, file);
    if (head[1] < 0) return Fail(zv_ReadReport::kCount, file);
  }
  // The default material comes first in the file; reading it before the
  // palette is sized keeps a count the file does not back from allocating.
  zv_Material scratch;
  if (!GetMaterial(form, file, &scratch)) return false;
  m_palette->setColorID(head[0]);
  m_paletteCount = head[1];
  return true;
}

bool zv_FileInput::GetPaletteMaterials(int form, FILE* file) {
  if (!knownForm(form) || !file || !m_palette) return false;
  // Read as they come; the palette takes the count only once all are there.
  std::vector<zv_Material> materials;
  for (int i = 0; i < m_paletteCount; ++i) {
    zv_Material material;
    if (!GetMaterial(form, file, &material)) return false;
    materials.push_back(material);
  }
  m_palette->resizePalette(m_paletteCount);
  for (int i = 0; i < m_paletteCount; ++i) m_palette->setPalette(materials[i], i);
  return true;
}

bool zv_FileInput::GetMaterial(int form, FILE* file, zv_Material* material) {
  if (!knownForm(form) || !file || !material) return false;
  m_form = form;
  float v[14];
  if (form == fmt::kBinary) {
    if (!GetFloats(file, v, 14)) return Fail(zv_ReadReport::kEnd, file, true);
    for (float value : v) {
      if (!std::isfinite(value)) return Fail(zv_ReadReport::kNumber, file);
    }
  } else {
    // Six lines: a word and one value (alpha), a word and three (ambient,
    // diffuse, specular, emission), a word and one (shininess).
    static const int kValues[6] = {1, 3, 3, 3, 3, 1};
    int at = 0;
    for (int count : kValues) {
      std::string line, word;
      if (!GetLine(file, &line, kRecordLine)) return Fail(zv_ReadReport::kEnd, file, true);
      FieldScanner scan(line);
      if (!scan.nextWord(&word)) return Fail(zv_ReadReport::kSyntax, file);
      for (int i = 0; i < count; ++i) {
        if (!scan.nextFloat(&v[at++])) return Fail(zv_ReadReport::kNumber, file);
      }
    }
  }
  material->setAlpha(v[0]);
  material->setAmbient(v[1], v[2], v[3]);
  material->setDiffuse(v[4], v[5], v[6]);
  material->setSpecular(v[7], v[8], v[9]);
  material->setEmission(v[10], v[11], v[12]);
  material->setShininess(v[13]);
  return true;
}
