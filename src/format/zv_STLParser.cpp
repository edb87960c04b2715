#include "zv_STLParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "zv_HeapBase.h"

zv_STLParser::zv_STLParser() = default;

zv_STLParser::~zv_STLParser() = default;

namespace {

constexpr int kLine = 510;

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

}  // namespace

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
    const bool hasO = std::memchr(raw.data(), 'o', raw.size()) != nullptr ||
                      std::memchr(raw.data(), 'O', raw.size()) != nullptr;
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
      const int id = distinct.getID(v);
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
