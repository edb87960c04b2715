#include "zv_STLParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "zv_HeapBase.h"

namespace {

constexpr int kLine = 510;

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the text holds an "o" or an "O", eight bytes at a time: setting
// bit 5 of every byte makes exactly those two bytes 0x6f.
bool holdsO(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    w = (w | kOnes * 0x20) ^ (kOnes * 0x6f);
    if ((w - kOnes) & ~w & (kOnes * 0x80)) return true;
  }
  for (; i < text.size(); ++i) {
    if ((text[i] | 0x20) == 0x6f) return true;
  }
  return false;
}

// The first position of the lower-case word in the text lower-cased.
size_t findLowerCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && lowerCase(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return i;
  }
  return std::string_view::npos;
}

// The vertices of neighbouring facets repeat exactly, so a small table of
// recent exact bit patterns answers most of them without a lookup in the set.
// That is exact: while the set uses its hashed cells it answers a vector with
// the first entered of the entries equal to it, which later entries never
// change. Its sorted tree answers by its search path instead, so the table
// is not used then, nor for vectors with a component that is not finite
// (those equal nothing, not even themselves).
class RecentIDs {
public:
  RecentIDs() : m_entries(kSize) {}

  int getID(zv_HeapBase<zv_Vector>* set, const zv_Vector& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
        set->usesSortedTree()) {
      return set->getID(v);
    }
    std::uint64_t key[3];
    std::memcpy(&key[0], &v.x, 8);
    std::memcpy(&key[1], &v.y, 8);
    std::memcpy(&key[2], &v.z, 8);
    std::uint64_t h = key[0] * 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 29) ^ key[1]) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 32) ^ key[2]) * 0x94d049bb133111ebull;
    Entry& e = m_entries[(h >> 40) & (kSize - 1)];
    if (e.id && e.key[0] == key[0] && e.key[1] == key[1] && e.key[2] == key[2]) return e.id;
    const int id = set->getID(v);
    e = Entry{{key[0], key[1], key[2]}, id};
    return id;
  }

private:
  static constexpr size_t kSize = size_t{1} << 14;
  struct Entry {
    std::uint64_t key[3];
    int id;
  };
  std::vector<Entry> m_entries;
};

}  // namespace

zv_STLParser::zv_STLParser() = default;

zv_STLParser::~zv_STLParser() = default;

bool zv_STLParser::CheckHeader(FILE* file) {
  std::string line;
  if (!GetLine(file, &line, kLine)) return false;
  LowerCase(&line);
  return line.find("solid") != std::string::npos;
}

bool zv_STLParser::ReadSTLFile(std::string fileName, bool solid, double /*unused*/) {
  if (!m_target) return false;
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return false;
  if (!CheckHeader(file.get())) return false;

  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<int> face;
  zv_HeapBase<zv_Vector> distinct;
  RecentIDs recent;
  bool inLoop = false;
  // Lines are read in blocks; this runs for every line of files of millions
  // of facets. Both "outer" and "endloop" hold an "o", which vertex lines
  // lack: only lines with one are lower-cased (into a buffer of the read
  // limit plus one) and searched for them. The numbers are the same read
  // from either case.
  LineReader lines(file.get(), kLine);
  char lower[kLine + 1];
  std::string_view raw;
  while (lines.next(&raw)) {
    const bool hasO = holdsO(raw);
    std::string_view line = raw;
    if (hasO) {
      for (size_t i = 0; i < raw.size(); ++i) lower[i] = lowerCase(raw[i]);
      line = std::string_view(lower, raw.size());
      if (line.find("outer") != std::string_view::npos) {
        if (inLoop) return false;
        inLoop = true;
        face.clear();
        continue;
      }
      if (line.find("endloop") != std::string_view::npos) {
        if (!inLoop) return false;
        faces.push_back(face);
        inLoop = false;
        continue;
      }
    }
    if (!inLoop) continue;
    const size_t word = findLowerCase(line, "vertex");
    if (word == std::string_view::npos) continue;
    // The word and the one character after it are skipped.
    std::string_view rest = line.substr(std::min(line.size(), word + 7));
    const double x = ViewToDouble(PopToken(&rest));
    const double y = ViewToDouble(PopToken(&rest));
    const double z = ViewToDouble(PopToken(&rest));
    const zv_Vector v(x, y, z);
    if (solid) {
      const int id = recent.getID(&distinct, v);
      if (id > static_cast<int>(vertices.size())) vertices.push_back(v);
      face.push_back(id);
    } else {
      vertices.push_back(v);
      face.push_back(static_cast<int>(vertices.size()));
    }
  }
  if (inLoop) return false;
  file.reset();
  return m_target->MakeMesh(&vertices, &faces, nullptr, solid);
}
