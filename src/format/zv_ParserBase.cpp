#include "format/zv_ParserBase.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

#include "format/zv_NumberText.h"
#include "platform/zv_PlatformPath.h"

namespace {

constexpr const char* kWordBoundaries = " \t\n\r,{}[]";
constexpr const char* kTrimmed = " \t\n\r";

bool isWordBoundary(char c) { return std::strchr(kWordBoundaries, c) != nullptr && c != '\0'; }

bool inSet(char c, const std::string& set) { return set.find(c) != std::string::npos; }

// A set of bytes as a table, for the helpers that test every character of a
// text against a set: one look-up a character instead of a search of the set.
class ByteSet {
public:
  explicit ByteSet(const std::string& set) {
    for (char c : set) m_in[static_cast<unsigned char>(c)] = true;
  }
  bool has(char c) const { return m_in[static_cast<unsigned char>(c)]; }

private:
  bool m_in[256] = {};
};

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

// The word boundaries as a byte table, for the walk over a line's words.
struct BoundaryTable {
  bool is[256] = {};
  BoundaryTable() {
    for (const char* p = kWordBoundaries; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
const BoundaryTable kBoundaries;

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
  return File(zv_PlatformOpenRead(fileName.c_str(), "r"));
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
  // One standard line read of up to maxChars characters, made in pieces of a
  // small buffer that lives only for the call: nearly every line fits the
  // first piece, while a buffer of the whole limit would cost its size on
  // every call wherever the stack is checked. A piece that fills its buffer
  // without a line feed goes on into the next. The line ends at its first
  // zero byte, as the text of a single read does.
  constexpr int kPiece = 1024;
  char buffer[kPiece];
  std::string longer;  // the line when it takes more than one piece
  bool cut = false;    // a zero byte was met: the rest of the read is not text
  int left = maxChars;
  for (bool first = true;; first = false) {
    const int size = std::min(left, kPiece - 1) + 1;
    buffer[size - 1] = 1;  // fgets writes a zero there only when it fills the piece
    // Nothing read: the end of the file (or an error) before a line feed.
    if (!std::fgets(buffer, size, file)) return false;
    const bool full = buffer[size - 1] == '\0';
    const size_t text = std::strlen(buffer);
    if (first && !full) {
      if (std::feof(file)) return false;
      line->assign(buffer, text);
      return true;
    }
    if (!cut) {
      longer.append(buffer, text);
      cut = text < static_cast<size_t>(size - 1);
    }
    // A piece that is not full is the last one.
    left -= size - 1;
    if (!full || buffer[size - 2] == '\n' || left == 0) break;
  }
  if (std::feof(file)) return false;
  line->swap(longer);
  return true;
}

namespace {

// The largest block a line reader holds besides one line; a block starts
// with what is left of a regular file, or small for other streams. A larger
// block reads no faster, and costs first-touch faults on every read: its
// memory goes back to the system when the read ends.
constexpr size_t kLineBlock = size_t{1} << 16;
constexpr size_t kFirstUnknownBlock = 4096;

size_t firstBlock(FILE* file, size_t largest) {
  if (!file) return 1;
  const long long bytes = zv_ParserBase::BytesLeft(file);
  if (bytes < 0) return std::min(largest, kFirstUnknownBlock);
  const unsigned long long left = static_cast<unsigned long long>(bytes);
  // One byte more than the file holds, so that the read meeting its end
  // finds room and need not grow the block.
  return left + 1 < largest ? static_cast<size_t>(left + 1) : largest;
}

}  // namespace

long long zv_ParserBase::BytesLeft(FILE* file) {
  if (!file) return -1;
  const int descriptor = fileno(file);
  struct stat status;
  if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  const off_t at = ftello(file);
  return at >= 0 && status.st_size > at ? static_cast<long long>(status.st_size - at) : 0;
}

zv_ParserBase::LineReader::LineReader(FILE* file, int maxChars)
    : m_file(file),
      m_max(static_cast<size_t>(std::clamp(maxChars, 1, kMaxLine))),
      m_capacity(firstBlock(file, kLineBlock + m_max)),
      m_buffer(new char[m_capacity + kPadding]) {
  std::memset(m_buffer.get(), 0, kPadding);
}

bool zv_ParserBase::LineReader::fill() {
  if (m_atEnd || !m_file) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_zero -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_capacity) {
    // A stream longer than it seemed: the block doubles. Only fewer than a
    // line's characters are pending here, so the largest block is never full.
    const size_t grown = std::min(kLineBlock + m_max, std::max(2 * m_capacity, kFirstUnknownBlock));
    std::unique_ptr<char[]> bigger(new char[grown + kPadding]);
    std::memcpy(bigger.get(), m_buffer.get(), m_end);
    m_buffer = std::move(bigger);
    m_capacity = grown;
  }
  const size_t got = std::fread(m_buffer.get() + m_end, 1, m_capacity - m_end, m_file);
  if (got == 0) m_atEnd = true;
  m_end += got;
  std::memset(m_buffer.get() + m_end, 0, kPadding);
  if (m_zero == m_end - got) m_zero = findZero(m_zero);
  return got > 0;
}

size_t zv_ParserBase::LineReader::findZero(size_t from) const {
  const void* zero = std::memchr(m_buffer.get() + from, '\0', m_end - from);
  return zero ? static_cast<size_t>(static_cast<const char*>(zero) - m_buffer.get()) : m_end;
}

bool zv_ParserBase::LineReader::next(std::string_view* line) {
  while (true) {
    const size_t available = m_end - m_begin;
    const size_t span = std::min(available, m_max);
    const char* start = m_buffer.get() + m_begin;
    const void* feed = std::memchr(start, '\n', span);
    size_t length = 0;
    if (feed) {
      length = static_cast<size_t>(static_cast<const char*>(feed) - start) + 1;
    } else if (available >= m_max) {
      length = m_max;
    } else if (!fill()) {
      // What is left has no line feed: an unterminated last line.
      return false;
    } else {
      continue;
    }
    // As with GetLine, the line ends at a zero byte.
    const size_t shown = m_zero < m_begin + length ? m_zero - m_begin : length;
    m_begin += length;
    if (m_zero < m_begin) m_zero = findZero(m_begin);
    *line = std::string_view(start, shown);
    return true;
  }
}

bool zv_ParserBase::GetLineNoComment(FILE* file, std::string* line) const {
  // GetLine leaves the line as it was when it fails.
  if (!GetLine(file, line)) return false;
  for (const std::string& marker : m_commentMarkers) {
    const size_t at = line->find(marker);
    if (at != std::string::npos) line->erase(at);
  }
  return true;
}

bool zv_ParserBase::PopToken(const std::string& line, size_t* at, const std::string& extra,
                            std::string* token) {
  const size_t size = line.size();
  size_t begin = *at < size ? *at : size;
  while (begin < size && isStandard(line[begin])) ++begin;
  if (begin == size) return false;
  size_t end = begin + 1;
  if (extra.empty()) {
    while (end < size && !isStandard(line[end])) ++end;
  } else if (!inSet(line[begin], extra)) {
    const ByteSet extras(extra);
    while (end < size && !isStandard(line[end]) && !extras.has(line[end])) ++end;
  }
  token->assign(line, begin, end - begin);
  *at = end;
  return true;
}

std::string zv_ParserBase::PopToken(std::string* line, const std::string& extra) {
  if (!line) return std::string();
  size_t at = 0;
  std::string token;
  if (PopToken(*line, &at, extra, &token)) line->erase(0, at);
  return token;
}

std::string_view zv_ParserBase::PopToken(std::string_view* line) {
  if (!line) return std::string_view();
  const size_t size = line->size();
  size_t begin = 0;
  while (begin < size && isStandard((*line)[begin])) ++begin;
  if (begin == size) return std::string_view();
  size_t end = begin + 1;
  while (end < size && !isStandard((*line)[end])) ++end;
  const std::string_view token = line->substr(begin, end - begin);
  line->remove_prefix(end);
  return token;
}

bool zv_ParserBase::GetToken(FILE* file, const std::string& extra, std::string* line,
                             std::string* token) const {
  if (!line || !token) return false;
  size_t at = 0;
  const bool found = GetToken(file, extra, line, &at, token);
  line->erase(0, at);
  return found;
}

bool zv_ParserBase::GetToken(FILE* file, const std::string& extra, std::string* line, size_t* at,
                             std::string* token) const {
  if (!line || !at || !token) return false;
  if (*at > line->size()) *at = line->size();
  // PopToken with no extra delimiters from *at on, into the token's own
  // storage. A token cut at the standard delimiters holds no blank, so
  // trimming it changes nothing.
  while (!PopToken(*line, at, std::string(), token)) {
    if (!GetLineNoComment(file, line)) {
      token->clear();
      return false;
    }
    *at = 0;
    if (!extra.empty()) {
      const ByteSet extras(extra);
      for (char& c : *line) {
        if (extras.has(c)) c = ' ';
      }
    }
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

std::string_view zv_ParserBase::PopWord(std::string_view* text) {
  if (!text) return std::string_view();
  const char* p = text->data();
  const char* const end = p + text->size();
  while (p < end && kBoundaries.is[static_cast<unsigned char>(*p)]) ++p;
  const char* const word = p;
  while (p < end && !kBoundaries.is[static_cast<unsigned char>(*p)]) ++p;
  text->remove_prefix(static_cast<size_t>(p - text->data()));
  return std::string_view(word, static_cast<size_t>(p - word));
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
  if (set.size() == 1) return static_cast<int>(std::count(text.begin(), text.end(), set[0]));
  const ByteSet in(set);
  int count = 0;
  for (char c : text) {
    if (in.has(c)) ++count;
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
  const ByteSet in(set);
  std::string out;
  out.reserve(text->size());
  for (char c : *text) {
    if (in.has(c)) {
      out += replacement;
    } else {
      out += c;
    }
  }
  text->swap(out);
}

int zv_ParserBase::StrToInt(const std::string& text) {
  // Digits with an optional '-' in front take the fast conversion, which
  // reads them as the standard one does; blanks in front, a '+' and values
  // beyond its range go through the standard conversion.
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) value = zv_NumberText::ToLongLong(text.c_str(), nullptr);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float zv_ParserBase::StrToFloat(const std::string& text) {
  return zv_NumberText::ToFloat(text.c_str(), nullptr);
}

double zv_ParserBase::StrToDouble(const std::string& text) {
  // The common case, a token that is one plain number, takes the fast
  // conversion; both round correctly, so the result is the same. Anything
  // else (blanks in front, a sign '+', hexadecimal, trailing text) goes
  // through the standard conversion, as it reads in the "C" locale.
  const char* begin = text.data();
  const char* end = begin + text.size();
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc() && result.ptr == end) return value;
  return zv_NumberText::ToDouble(text.c_str(), nullptr);
}

namespace {

bool isDigitChar(char c) { return static_cast<unsigned>(c - '0') < 10; }

// Appends the digits from p on to the mantissa (wrapping beyond 19 digits,
// which the caller refuses) and gives the first non-digit. Two digits a step
// halve the chain of multiplications.
const char* digitRun(const char* p, const char* end, unsigned long long* mantissa) {
  unsigned long long m = *mantissa;
  while (end - p >= 2 && isDigitChar(p[0]) && isDigitChar(p[1])) {
    m = m * 100 + static_cast<unsigned>((p[0] - '0') * 10 + (p[1] - '0'));
    p += 2;
  }
  if (p < end && isDigitChar(*p)) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  *mantissa = m;
  return p;
}

// [-]digits[.digits][(e|E)[+|-]digits] with at most 19 digits and a decimal
// exponent within 10^22, read from p on: mantissa and power of ten are exact
// doubles, so one multiplication or division rounds as the standard
// conversion does. False when the text does not start with such a number;
// otherwise p is left behind it.
bool fastDecimal(const char*& p, const char* end, double* out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  unsigned long long mantissa = 0;
  const char* const digitsStart = q;
  q = digitRun(q, end, &mantissa);
  long long digits = q - digitsStart;
  long long exponent = 0;
  if (q < end && *q == '.') {
    const char* const fraction = ++q;
    q = digitRun(q, end, &mantissa);
    exponent = -(q - fraction);
    digits += q - fraction;
  }
  if (digits == 0 || digits > 19) return false;
  if (q < end && (*q == 'e' || *q == 'E')) {
    ++q;
    bool expNegative = false;
    if (q < end && (*q == '-' || *q == '+')) expNegative = *q++ == '-';
    const char* const expStart = q;
    long long value = 0;
    while (q < end && static_cast<unsigned>(*q - '0') < 10 && value < 1000) {
      value = value * 10 + (*q++ - '0');
    }
    if (q == expStart) return false;
    exponent += expNegative ? -value : value;
  }
  if (mantissa > (1ull << 53) || exponent < -22 || exponent > 22) return false;
  const double value = exponent < 0 ? static_cast<double>(mantissa) / kPowers[-exponent]
                                     : static_cast<double>(mantissa) * kPowers[exponent];
  *out = negative ? -value : value;
  p = q;
  return true;
}

// Whether every character is one a decimal number can hold: digits, signs,
// the point and the exponent's letter.
bool decimalChars(std::string_view token) {
  for (char c : token) {
    if (!isDigitChar(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
  }
  return true;
}

// Takes the next token off the line: true with *value when the fast
// conversion reads all of it, else false with *token the token.
bool popFastNumber(std::string_view* line, double* value, std::string_view* token) {
  const char* p = line->data();
  const char* const end = p + line->size();
  while (p < end && isStandard(*p)) ++p;
  const char* const start = p;
  if (fastDecimal(p, end, value) && (p == end || isStandard(*p))) {
    line->remove_prefix(static_cast<size_t>(p - line->data()));
    return true;
  }
  p = start;
  while (p < end && !isStandard(*p)) ++p;
  line->remove_prefix(static_cast<size_t>(p - line->data()));
  *token = std::string_view(start, static_cast<size_t>(p - start));
  return false;
}

}  // namespace

double zv_ParserBase::ViewToDouble(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  double value = 0.0;
  if (fastDecimal(p, end, &value) && p == end) return value;
  return StrToDouble(std::string(text));
}

zv_Vector zv_ParserBase::PopVector(std::string* line) {
  const double x = StrToDouble(PopToken(line, std::string()));
  const double y = StrToDouble(PopToken(line, std::string()));
  const double z = StrToDouble(PopToken(line, std::string()));
  return zv_Vector(x, y, z);
}

double zv_ParserBase::PopDouble(std::string_view* line) {
  if (!line) return 0.0;
  double value = 0.0;
  std::string_view token;
  return popFastNumber(line, &value, &token) ? value : ViewToDouble(token);
}

namespace {

// What the fast path leaves (a "+", long or huge numbers) goes to the
// standard conversion, which must use it all. That conversion also reads
// infinities, NaNs and hexadecimal forms, and gives an infinity for a
// decimal beyond the double range: none of them is a number a shape can
// hold (a NaN equals nothing, so it even defeats the sharing of equal
// vertices), so only the characters of decimal numbers go to it and its
// result must be finite. Kept out of line: the fast path runs for nearly
// every number of every file.
[[gnu::noinline]] bool standardNumber(std::string_view token, double* value) {
  if (!decimalChars(token)) return false;
  const std::string text(token);
  char* stop = nullptr;
  const double v = zv_NumberText::ToDouble(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace

bool zv_ParserBase::ToNumber(std::string_view token, double* value) {
  if (token.empty()) return false;
  const char* p = token.data();
  const char* const end = p + token.size();
  double v = 0.0;
  if (!fastDecimal(p, end, &v) || p != end) return standardNumber(token, value);
  *value = v;
  return true;
}

bool zv_ParserBase::FastDecimal(const char** at, const char* end, double* value) {
  return at && *at && fastDecimal(*at, end, value);
}

bool zv_ParserBase::PopNumber(std::string_view* line, double* value) {
  if (!line) return false;
  double v = 0.0;
  std::string_view token;
  if (!popFastNumber(line, &v, &token)) return ToNumber(token, value);
  *value = v;
  return true;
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
