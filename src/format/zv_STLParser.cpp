#include "format/zv_STLParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "format/zv_ReadReport.h"
#include "math/zv_HeapBase.h"
#include "platform/zv_PlatformMemory.h"

namespace {

constexpr int kLine = 510;

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The bytes of the word that are the letter (lower case) in either case, as
// their high bits: setting bit 5 of every byte makes exactly the two cases of
// a letter equal to the lower-case one. The lowest bit set is exact (higher
// ones may be false alarms).
std::uint64_t letterBytes(std::uint64_t word, char letter) {
  const std::uint64_t w = (word | kOnes * 0x20) ^ (kOnes * static_cast<unsigned char>(letter));
  return (w - kOnes) & ~w & (kOnes * 0x80);
}

// The first position of the lower-case word in the text lower-cased; the
// search runs eight bytes at a time up to a byte that is the word's first
// letter.
size_t findLowerCase(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return std::string_view::npos;
  const size_t last = text.size() - word.size();
  size_t i = 0;
  while (i <= last) {
    if (i + 8 <= text.size()) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      const std::uint64_t candidates = letterBytes(w, word[0]);
      if (!candidates) {
        i += 8;
        continue;
      }
      i += static_cast<size_t>(__builtin_ctzll(candidates)) / 8;
      if (i > last) break;
    }
    size_t k = 0;
    while (k < word.size() && lowerCase(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return i;
    ++i;
  }
  return std::string_view::npos;
}

bool matchesAt(std::string_view text, size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (lowerCase(text[at + k]) != word[k]) return false;
  }
  return true;
}

enum class LoopWord { kNone, kOuter, kEndloop };

// Whether the text lower-cased holds "outer" (which wins) or else "endloop",
// in one pass: both hold an "o", "endloop" its first at its fifth letter, so
// only the places of an "o" are tried.
LoopWord findLoopWord(std::string_view text) {
  bool endloop = false;
  size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      const std::uint64_t candidates = letterBytes(w, 'o');
      if (!candidates) {
        i += 8;
        continue;
      }
      i += static_cast<size_t>(__builtin_ctzll(candidates)) / 8;
    }
    if (lowerCase(text[i]) == 'o') {
      if (matchesAt(text, i, "outer")) return LoopWord::kOuter;
      if (!endloop && i >= 4 && matchesAt(text, i - 4, "endloop")) endloop = true;
    }
    ++i;
  }
  return endloop ? LoopWord::kEndloop : LoopWord::kNone;
}

bool isDelimiter(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }


// The value of the word's first count (1 to 8) digits: shifted to its top,
// the places before them read as zeros, and the digits pair up in three
// steps.
std::uint64_t digitsValue(std::uint64_t word, unsigned count) {
  std::uint64_t v = (word << (8 * (8 - count))) & (kOnes * 0x0f);
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffull;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffull;
  return (v * 10000 + (v >> 32)) & 0xffffffffull;
}

bool isBlankOrComma(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

// A word of up to eight letters as the bytes of a loaded word hold it.
constexpr std::uint64_t wordBits(const char* word, size_t size) {
  std::uint64_t bits = 0;
  for (size_t i = 0; i < size; ++i) {
    bits |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  }
  return bits;
}

std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// FastDecimal at p, where 24 bytes can be loaded. The common forms, a sign,
// up to eight digits, a point and up to eight more, ended by a delimiter,
// are read from one 16-byte window: where the number ends is known after a
// few steps, and the digits are added up beside the next number's reading.
bool windowNumber(const char*& p, const char* end, double* out) {
#ifdef __SSE2__
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto mask = [](__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); };
  const unsigned digits = mask(_mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                             _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1))));
  const unsigned points = mask(_mm_cmpeq_epi8(c, _mm_set1_epi8('.')));
  const unsigned minus = mask(_mm_cmpeq_epi8(c, _mm_set1_epi8('-')));
  const unsigned length = static_cast<unsigned>(__builtin_ctz(~(digits | points | minus)));
  const unsigned within = (1u << length) - 1;
  const unsigned sign = minus & within;
  const unsigned point = points & within;
  if (length < 16 && sign <= 1 && (point & (point - 1)) == 0 && isDelimiter(p[length])) {
    const unsigned pointAt = point ? static_cast<unsigned>(__builtin_ctz(point)) : length;
    const unsigned whole = pointAt - sign;
    const unsigned fraction = point ? length - pointAt - 1 : 0;
    if (whole <= 8 && fraction <= 8 && whole + fraction > 0) {
      std::uint64_t mantissa = whole ? digitsValue(load8(p + sign), whole) : 0;
      if (fraction) {
        mantissa = mantissa * kScale[fraction] + digitsValue(load8(p + pointAt + 1), fraction);
      }
      if (mantissa <= (std::uint64_t{1} << 53)) {
        const double value = static_cast<double>(mantissa) / kPowers[fraction];
        *out = sign ? -value : value;
        p += length;
        return true;
      }
    }
  }
#endif
  return zv_ParserBase::FastDecimal(&p, end, out);
}

// A vertex line of the common form at the front of the block: blanks,
// "vertex" in lower case and a blank, three numbers FastDecimal reads, each
// ending at a blank, a comma or the line feed, and then only blanks up to
// the line feed, which lies within the piece limit. Such a line is
// delivered whole, holds no "o", so it is neither a loop's start nor its
// end, and its first "vertex" is the one read: the general reading gives the
// same three numbers. Sets the line's length, its feed included; false for
// any other line, which takes the general reading.
bool quickVertexLine(const char* start, const char* end, double xyz[3], size_t* length) {
  const char* p = start;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  constexpr std::uint64_t kVertex = wordBits("vertex", 6);
  if (end - p < 8 || (load8(p) & 0xffffffffffffull) != kVertex || (p[6] != ' ' && p[6] != '\t'))
    return false;
  p += 7;
  for (int k = 0; k < 3; ++k) {
    while (p < end && isBlankOrComma(*p)) ++p;
    if (p >= end || !windowNumber(p, end, &xyz[k]) || p >= end ||
        (!isBlankOrComma(*p) && *p != '\n'))
      return false;
  }
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  if (p >= end || *p != '\n') return false;
  *length = static_cast<size_t>(p + 1 - start);
  return *length <= static_cast<size_t>(kLine);
}

// Whether the bytes at p, in either case, are the lower-case word of size
// letters (bits as wordBits gives them); eight bytes at p can be loaded.
// Setting bit 5 makes exactly the two cases of a letter equal.
template <std::uint64_t kBits, size_t kSize>
bool sameLetters(const char* p) {
  constexpr std::uint64_t kMask = ~std::uint64_t{0} >> (8 * (8 - kSize));
  return ((load8(p) | kOnes * 0x20) & kMask) == kBits;
}

// The line at the front of the block, as next would deliver it when it ends
// in a line feed within the piece limit and holds no zero byte, and what
// findLoopWord says of it, found in one pass of 16-byte windows: the feed,
// the zero bytes and the places of an "o". False for any other line, which
// takes the general reading.
bool quickLine(const char* start, const char* end, size_t* length, LoopWord* word) {
#ifdef __SSE2__
  LoopWord found = LoopWord::kNone;
  for (const char* p = start; p < end && p - start < kLine; p += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned feed =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8('\n'))));
    const unsigned before = feed ? (feed & (0u - feed)) - 1 : 0xffffu;
    const unsigned zero =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_setzero_si128())));
    if (zero & before) return false;
    // A word found from an "o" before the feed holds no feed or zero byte,
    // so it lies within the line.
    unsigned o = static_cast<unsigned>(_mm_movemask_epi8(
                     _mm_cmpeq_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('o')))) &
                 before;
    for (; o && found != LoopWord::kOuter; o &= o - 1) {
      const char* at = p + __builtin_ctz(o);
      if (sameLetters<wordBits("outer", 5), 5>(at)) {
        found = LoopWord::kOuter;
      } else if (at - start >= 4 && sameLetters<wordBits("endloop", 7), 7>(at - 4)) {
        found = LoopWord::kEndloop;
      }
    }
    if (feed) {
      *length = static_cast<size_t>(p - start) + static_cast<size_t>(__builtin_ctz(feed)) + 1;
      *word = found;
      return *length <= static_cast<size_t>(kLine);
    }
  }
  return false;
#else
  (void)start;
  (void)end;
  (void)length;
  (void)word;
  return false;
#endif
}

// The vertices of neighbouring facets repeat exactly, so a small table of
// recent exact bit patterns answers most of them without a lookup in the set.
// That is exact: while the set uses its hashed cells it answers a vector with
// the first entered of the entries equal to it, which later entries never
// change. Its sorted tree answers by its search path instead, so the table
// is not used then, nor for vectors with a component that is not finite
// (those equal nothing, not even themselves).
//
// An entry is an id and a check of the bits it was looked up by, taken
// only when the set's vector of that id has the bits looked up: that vector
// is the first entered of those equal to itself, so it stands for its own
// id. Such entries keep the table small enough for the processor's nearer
// caches, and the check spares most misses a look at an old vector.
//
// The table grows with the vertices looked up, so a small file clears a small
// table: it doubles (starting empty again, which keeps it exact) whenever the
// lookups reach its size, up to its largest size.
class RecentIDs {
public:
  int getID(zv_HeapBase<zv_Vector>* set, const zv_Vector& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
        set->usesSortedTree()) {
      return set->getID(v);
    }
    if (++m_lookups > m_entries.size() && m_entries.size() < kSize) {
      m_entries.assign(std::max(kFirstSize, 2 * m_entries.size()), Entry{});
    }
    const std::uint64_t x = bits(v.x), y = bits(v.y), z = bits(v.z);
    std::uint64_t h = x * 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 29) ^ y) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 32) ^ z) * 0x94d049bb133111ebull;
    Entry& entry = m_entries[(h >> 40) & (m_entries.size() - 1)];
    const std::uint32_t check = static_cast<std::uint32_t>(h);
    if (entry.id && entry.check == check) {
      const zv_Vector& known = set->getVectors()[static_cast<size_t>(entry.id - 1)];
      if (bits(known.x) == x && bits(known.y) == y && bits(known.z) == z) return entry.id;
    }
    const int id = set->getID(v);
    entry = Entry{check, id};
    return id;
  }

private:
  static std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  }
  static constexpr size_t kFirstSize = 64;
  static constexpr size_t kSize = size_t{1} << 14;
  struct Entry {
    std::uint32_t check;
    int id;
  };
  std::vector<Entry> m_entries;
  size_t m_lookups = 0;
};

// Room for the lists of a large file, guessed from its size: a list that
// has filled a sample, and again whenever it is full, gets room for what the
// whole file holds at the density read so far and a sixteenth more. The
// room is never more than the file could hold (a facet takes at least 14
// bytes, its "outer" and "endloop" lines; a vertex 13, "vertex 0 0 0" and
// its line feed), nor more than 16 times what the list holds, so a guess
// proves itself as the list fills (a large file of blanks after a few facets
// gets no room for what it does not hold); and at least a quarter more, so
// that a low guess costs few moves. A list of another stream, or beyond the
// bound (a file that grew), grows by itself. The room goes with the lists at
// the end of the read; what a large guess leaves unwritten is never touched,
// so it takes address space but no memory.
class ListRoom {
public:
  // bytes: the file after the header; -1 when its size is unknown.
  explicit ListRoom(long long bytes) : m_bytes(bytes) {}
  void read(size_t bytes) { m_read += bytes; }
  template <class T>
  void before(std::vector<T>* list, unsigned long long leastBytes) const {
    const size_t size = list->size();
    if (size < kSample || size < list->capacity() || m_bytes <= 0 || m_read == 0) return;
    const double held = static_cast<double>(size);
    const double density = static_cast<double>(m_bytes) / static_cast<double>(m_read);
    const double guess = std::min(std::max(held * density * 17 / 16, held * 5 / 4), held * 16);
    const double bound = static_cast<double>(static_cast<unsigned long long>(m_bytes) / leastBytes);
    const size_t room = static_cast<size_t>(std::min(guess, bound));
    if (room <= size) return;
    std::vector<T> larger;
    // A system that refuses the address space (strict overcommit, a small
    // machine) leaves the list to grow by itself.
    try {
      larger.reserve(room);
    } catch (const std::bad_alloc&) {
      return;
    }
    // Advised only: its pages come as the list is written, so that room the
    // file turns out not to fill takes no memory.
    zv_AdviseHugePages(larger.data(), room * sizeof(T));
    larger.insert(larger.end(), std::make_move_iterator(list->begin()),
                  std::make_move_iterator(list->end()));
    list->swap(larger);
  }

private:
  static constexpr size_t kSample = 1024;
  long long m_bytes;
  unsigned long long m_read = 0;
};

constexpr unsigned long long kLeastFacetBytes = 14;
constexpr unsigned long long kLeastVertexBytes = 13;

}  // namespace

zv_STLParser::zv_STLParser() = default;

zv_STLParser::~zv_STLParser() = default;

bool zv_STLParser::ReadSTLFile(std::string fileName, bool solid, double /*unused*/) {
  const zv_ReadReport report("zv_STLParser", "ReadSTLFile");
  if (!m_target) return report.fail(zv_ReadReport::kNoTarget);
  m_target->Init();
  File file = OpenRead(fileName);
  if (!file) return report.failOpen(fileName, errno);
  if (zv_ReadReport::IsEmpty(file.get())) return report.fail(zv_ReadReport::kEmpty);
  // A binary file is refused whatever its first bytes say: binary STL files
  // often begin with "solid" too.
  int line = 1;
  if (!zv_ReadReport::IsText(file.get(), &line)) return report.fail(zv_ReadReport::kNotText, line);
  // The header: the first line holds "solid".
  zv_LineCount count;
  std::string header;
  if (!GetLine(file.get(), &header, kLine)) return report.failHeader(file.get(), false);
  count.take(header, kLine);
  LowerCase(&header);
  if (header.find("solid") == std::string::npos) return report.fail(zv_ReadReport::kHeader, 1);

  std::vector<zv_Vector> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<int> face;
  zv_HeapBase<zv_Vector> distinct;
  RecentIDs recent;
  // The faces' room, and without merging the vertices' (how many vertices
  // merging leaves the size does not tell).
  ListRoom room(BytesLeft(file.get()));
  bool inLoop = false;
  // Lines are read in blocks; this runs for every line of files of millions
  // of facets. Words are matched as in the lower-cased line without making
  // one. Inside a loop most lines are vertex lines of the common form, which
  // quickVertexLine reads from the block in one pass; every other line is
  // delivered and read the general way.
  LineReader lines(file.get(), kLine);
  std::string_view text;
  while (true) {
    double xyz[3];
    size_t length = 0;
    const bool quick = inLoop && quickVertexLine(lines.data(), lines.end(), xyz, &length);
    LoopWord loopWord = LoopWord::kNone;
    if (quick || quickLine(lines.data(), lines.end(), &length, &loopWord)) {
      text = std::string_view(lines.data(), length);
      lines.skip(length);
    } else if (lines.next(&text)) {
      loopWord = findLoopWord(text);
    } else {
      break;
    }
    count.take(text, kLine);
    room.read(text.size());
    if (!quick) {
      if (loopWord == LoopWord::kOuter) {
        if (inLoop) return report.fail(zv_ReadReport::kSyntax, count.current());
        inLoop = true;
        face.clear();
        continue;
      }
      if (loopWord == LoopWord::kEndloop) {
        if (!inLoop) return report.fail(zv_ReadReport::kSyntax, count.current());
        room.before(&faces, kLeastFacetBytes);
        faces.push_back(face);
        inLoop = false;
        continue;
      }
      if (!inLoop) continue;
      const size_t word = findLowerCase(text, "vertex");
      if (word == std::string_view::npos) continue;
      // The word and the one character after it are skipped; three numbers
      // follow.
      std::string_view rest = text.substr(std::min(text.size(), word + 7));
      if (!PopNumber(&rest, &xyz[0]) || !PopNumber(&rest, &xyz[1]) || !PopNumber(&rest, &xyz[2]))
        return report.fail(zv_ReadReport::kNumber, count.current());
    }
    const zv_Vector v(xyz[0], xyz[1], xyz[2]);
    if (solid) {
      const int id = recent.getID(&distinct, v);
      if (id > static_cast<int>(vertices.size())) vertices.push_back(v);
      face.push_back(id);
    } else {
      room.before(&vertices, kLeastVertexBytes);
      vertices.push_back(v);
      face.push_back(static_cast<int>(vertices.size()));
    }
  }
  if (inLoop) return report.fail(zv_ReadReport::kEnd, count.next());
  if (!m_target->MakeMesh(&vertices, &faces, nullptr, solid)) {
    const std::vector<int> places = zv_ReadReport::CornerPlaces(faces, vertices.size());
    return report.failMeshAt(*m_target, FacetLine(file.get(), m_target->getMeshRefusal().face),
                             &places);
  }
  return true;
}

int zv_STLParser::FacetLine(FILE* file, long long facet) {
  if (facet < 0) return 0;
  std::rewind(file);
  zv_LineCount count;
  std::string header;
  if (!GetLine(file, &header, kLine)) return 0;
  count.take(header, kLine);
  // As the read walked the lines: every line holding "outer" after the
  // header opens the next facet's loop (one inside a loop ends the read).
  LineReader lines(file, kLine);
  std::string_view text;
  long long seen = 0;
  while (lines.next(&text)) {
    count.take(text, kLine);
    if (findLoopWord(text) == LoopWord::kOuter && seen++ == facet) {
      return count.current();
    }
  }
  return 0;
}
