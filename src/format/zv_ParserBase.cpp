#include "zv_ParserBase.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kWordBoundaries = " \t\n\r,{}[]";
constexpr const char* kTrimmed = " \t\n\r";

bool isWordBoundary(char c) { return std::strchr(kWordBoundaries, c) != nullptr && c != '\0'; }

bool inSet(char c, const std::string& set) { return set.find(c) != std::string::npos; }

// The standard delimiters as a byte table: PopToken runs on every line of
// every file.
struct DelimiterTable {
  bool is[256] = {};
  DelimiterTable() {
    for (const char* p = zv_ParserBase::kDelimiters; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
const DelimiterTable kStandard;

bool isStandard(char c) { return kStandard.is[static_cast<unsigned char>(c)]; }

template <class T>
void reverseBytes(T* value) {
  if (!value) return;
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, value, sizeof(T));
  for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  std::memcpy(value, bytes, sizeof(T));
}

template <class T>
bool readBlock(T* buffer, int count, FILE* file) {
  if (count < 0) return false;
  if (count == 0) return true;
  if (!buffer || !file) return false;
  return std::fread(buffer, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

template <class T>
bool writeBlock(const T* buffer, int count, FILE* file) {
  if (count < 0) return false;
  if (count == 0) return true;
  if (!buffer || !file) return false;
  return std::fwrite(buffer, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

}  // namespace

zv_ParserBase::zv_ParserBase() : m_target(nullptr) {}

zv_ParserBase::File zv_ParserBase::OpenRead(const std::string& fileName) {
  return File(std::fopen(fileName.c_str(), "r"));
}

zv_ParserBase::~zv_ParserBase() = default;

void zv_ParserBase::AddCommentMarker(const std::string& marker) {
  for (const std::string& m : m_commentMarkers) {
    if (m == marker) return;
  }
  m_commentMarkers.push_back(marker);
}

bool zv_ParserBase::GetLine(FILE* file, std::string* line, int maxChars) {
  if (!file || !line) return false;
  if (maxChars < 1) maxChars = 1;
  if (maxChars > kMaxLine) maxChars = kMaxLine;
  // The buffer lives only for the call; it holds the limit plus the
  // terminating zero.
  char buffer[kMaxLine + 1];
  if (!std::fgets(buffer, maxChars + 1, file)) return false;
  if (std::feof(file)) return false;
  line->assign(buffer);
  return true;
}

bool zv_ParserBase::GetLineNoComment(FILE* file, std::string* line) const {
  std::string read;
  if (!GetLine(file, &read)) return false;
  for (const std::string& marker : m_commentMarkers) {
    const size_t at = read.find(marker);
    if (at != std::string::npos) read.erase(at);
  }
  line->swap(read);
  return true;
}

std::string zv_ParserBase::PopToken(std::string* line, const std::string& extra) {
  if (!line) return std::string();
  const size_t size = line->size();
  size_t begin = 0;
  while (begin < size && isStandard((*line)[begin])) ++begin;
  if (begin == size) return std::string();
  size_t end = begin + 1;
  if (extra.empty() || !inSet((*line)[begin], extra)) {
    while (end < size && !isStandard((*line)[end]) && !inSet((*line)[end], extra)) ++end;
  }
  std::string token = line->substr(begin, end - begin);
  line->erase(0, end);
  return token;
}

bool zv_ParserBase::GetToken(FILE* file, const std::string& extra, std::string* line,
                             std::string* token) const {
  if (!line || !token) return false;
  *token = PopToken(line, std::string());
  TrimSpace(token);
  while (token->empty()) {
    if (!GetLineNoComment(file, line)) return false;
    if (!extra.empty()) {
      for (char& c : *line) {
        if (inSet(c, extra)) c = ' ';
      }
    }
    *token = PopToken(line, std::string());
    TrimSpace(token);
  }
  return true;
}

int zv_ParserBase::FindWord(const std::string& text, const std::string& word, int start) {
  return FindWordIn(text, word, start, text.size() > static_cast<size_t>(INT_MAX)
                                           ? INT_MAX
                                           : static_cast<int>(text.size()));
}

int zv_ParserBase::FindWordIn(const std::string& text, const std::string& word, int start,
                              int end) {
  if (start < 0) start = 0;
  if (end < 0) return -1;
  const std::string_view view(text.data(), std::min(text.size(), static_cast<size_t>(end)));
  size_t from = static_cast<size_t>(start);
  while (from <= view.size()) {
    const size_t at = view.find(word, from);
    if (at == std::string_view::npos) return -1;
    const size_t after = at + word.size();
    const bool before = at == 0 || isWordBoundary(view[at - 1]);
    const bool behind = after >= view.size() || isWordBoundary(view[after]);
    if (before && behind) return static_cast<int>(at);
    from = at + 1;
  }
  return -1;
}

std::string zv_ParserBase::TextFrom(const std::string& text, size_t at) {
  return at >= text.size() ? std::string() : text.substr(at);
}

void zv_ParserBase::TrimSpace(std::string* text) {
  if (!text || text->empty()) return;
  const size_t first = text->find_first_not_of(kTrimmed);
  if (first == std::string::npos) {
    text->clear();
    return;
  }
  const size_t last = text->find_last_not_of(kTrimmed);
  text->erase(last + 1);
  text->erase(0, first);
}

void zv_ParserBase::LowerCase(std::string* text) {
  if (!text) return;
  for (char& c : *text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

bool zv_ParserBase::IsIntegerString(const std::string& text) {
  return text.find_first_not_of("-0123456789 \t") == std::string::npos;
}

bool zv_ParserBase::IsRealString(const std::string& text) {
  return text.find_first_not_of("-0123456789. Ee\t") == std::string::npos;
}

int zv_ParserBase::CountChars(const std::string& text, const std::string& set) {
  int count = 0;
  for (char c : text) {
    if (inSet(c, set)) ++count;
  }
  return count;
}

void zv_ParserBase::ReplaceChars(std::string* text, const std::string& set,
                                 const std::string& replacement) {
  if (!text || set.empty()) return;
  for (char c : replacement) {
    if (inSet(c, set)) return;
  }
  if (text->find_first_of(set) == std::string::npos) return;
  std::string out;
  out.reserve(text->size());
  for (char c : *text) {
    if (inSet(c, set)) {
      out += replacement;
    } else {
      out += c;
    }
  }
  text->swap(out);
}

int zv_ParserBase::StrToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float zv_ParserBase::StrToFloat(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}

double zv_ParserBase::StrToDouble(const std::string& text) {
  // The common case, a token that is one plain number, takes the fast
  // conversion; both round correctly, so the result is the same. Anything
  // else (blanks in front, a sign '+', hexadecimal, trailing text) goes
  // through the standard conversion.
  const char* begin = text.data();
  const char* end = begin + text.size();
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc() && result.ptr == end) return value;
  return std::strtod(text.c_str(), nullptr);
}

void zv_ParserBase::SwapEndian(int* value) { reverseBytes(value); }
void zv_ParserBase::SwapEndian(float* value) { reverseBytes(value); }
void zv_ParserBase::SwapEndian(double* value) { reverseBytes(value); }

bool zv_ParserBase::ReadInt(int* buffer, int count, FILE* file) {
  return readBlock(buffer, count, file);
}
bool zv_ParserBase::ReadFloat(float* buffer, int count, FILE* file) {
  return readBlock(buffer, count, file);
}
bool zv_ParserBase::ReadDouble(double* buffer, int count, FILE* file) {
  return readBlock(buffer, count, file);
}
bool zv_ParserBase::WriteInt(const int* buffer, int count, FILE* file) {
  return writeBlock(buffer, count, file);
}
bool zv_ParserBase::WriteFloat(const float* buffer, int count, FILE* file) {
  return writeBlock(buffer, count, file);
}
bool zv_ParserBase::WriteDouble(const double* buffer, int count, FILE* file) {
  return writeBlock(buffer, count, file);
}
