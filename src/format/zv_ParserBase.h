// zv_ParserBase: the common base of the model-file readers and of the native
// data file's reader and writer. It holds the shape being filled (the target,
// not owned) and a list of comment markers, and offers the small text and
// binary helpers every reader shares.
//
// A reader is created for one call, given its target, run and deleted. Its
// file operation refuses to run (false) while the target is null.
//
// The helpers report nothing: line and token reads answer false at the end
// of the file, binary reads and writes false on a short count, and number
// conversions give 0 for text that is not a number, apart from ToNumber and
// PopNumber, which answer false and leave the value alone (for them only a
// finite decimal number is one). Strings are byte
// strings; bytes above 127 are never changed or classified.
//
// Line reads follow one rule whatever their limit: a read delivers at most
// the limit's characters (a longer line arrives in pieces over several
// calls), and a last line without a line feed is never delivered. Files are
// opened in text mode; on this platform a carriage return arrives as it
// stands and counts as white space wherever blanks separate words.
#ifndef ZV_PARSERBASE_H
#define ZV_PARSERBASE_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shape/zv_ParserData.h"

class zv_ParserBase {
public:
  // The standard token delimiters: space, tab, line feed, carriage return, comma.
  static constexpr const char* kDelimiters = " \t\n\r,";
  // The longest line GetLine delivers in one call.
  static constexpr int kMaxLine = 65534;

  zv_ParserBase();
  // Releases the marker list; the target is never deleted.
  virtual ~zv_ParserBase();
  zv_ParserBase(const zv_ParserBase&) = delete;
  zv_ParserBase& operator=(const zv_ParserBase&) = delete;

  // The shape being filled or written; may be null (the reader then refuses).
  void SetTarget(zv_ParserData* target) { m_target = target; }
  zv_ParserData* GetTarget() const { return m_target; }

  // Appends a marker that starts a comment running to the end of the line,
  // unless an equal marker is listed already.
  void AddCommentMarker(const std::string& marker);
  const std::vector<std::string>& GetCommentMarkers() const { return m_commentMarkers; }

  // --- Files

  // Closes the file when the handle goes.
  struct FileCloser {
    void operator()(FILE* file) const {
      if (file) std::fclose(file);
    }
  };
  using File = std::unique_ptr<FILE, FileCloser>;
  // Opens the file for reading in text mode; null when it cannot be opened,
  // a folder included (errno then says why).
  static File OpenRead(const std::string& fileName);
  // The bytes of a regular file after where it stands (what a reader may
  // size its lists by); -1 for other streams and null.
  static long long BytesLeft(FILE* file);

  // --- Line reading

  // Reads one line, its line feed included when the read ends at one, of at
  // most maxChars characters (clamped to 1..kMaxLine). False when nothing was
  // read or the end of the file was met during the read (an unterminated last
  // line is not delivered); the line string is then left as it was. On true
  // the line replaces its contents.
  static bool GetLine(FILE* file, std::string* line, int maxChars = kMaxLine);
  // Reads the lines of an open file in large blocks, by the rules of GetLine
  // (pieces of at most maxChars characters, an unterminated last line not
  // delivered, the line ending at a zero byte as GetLine's does), for readers
  // that walk a file once from where it stands to its end. The file must not
  // be read otherwise while the reader is in use. The block holds what is
  // left of a regular file, up to 64 KiB and one line; for other streams it
  // starts small and grows up to that as lines need it. Nothing of it is
  // cleared but kPadding zero bytes past the data read, so a small file
  // costs a small read, and a reader that looks at the data itself may load
  // a few bytes past its end from any place in it.
  class LineReader {
  public:
    static constexpr size_t kPadding = 64;

    LineReader(FILE* file, int maxChars);
    // The next line as a view into the reader's buffer, valid until the next
    // call; false at the end.
    bool next(std::string_view* line);
    // The data read and not yet delivered, up to its end; kPadding zero
    // bytes follow it. Valid until the next call of next().
    const char* data() const { return m_buffer.get() + m_begin; }
    const char* end() const { return m_buffer.get() + m_end; }
    // Delivers the next length bytes as next() would have: a line the
    // caller found at data(), ending in a line feed within the piece limit
    // and holding no zero byte.
    void skip(size_t length) {
      m_begin += length;
      if (m_zero < m_begin) m_zero = findZero(m_begin);
    }

  private:
    bool fill();
    size_t findZero(size_t from) const;
    FILE* m_file;
    size_t m_max;
    size_t m_capacity;
    std::unique_ptr<char[]> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_zero = 0;  // the first zero byte at or after m_begin, or m_end
    bool m_atEnd = false;
  };

  // GetLine, then cuts the line at the first occurrence of each comment
  // marker in list order. False exactly when GetLine is.
  bool GetLineNoComment(FILE* file, std::string* line) const;

  // --- Tokens and words

  // Skips the leading standard delimiters. When only delimiters remain:
  // returns "" and leaves the line unchanged. Otherwise, when the first
  // remaining character is one of the extra delimiters, that character is the
  // token; else the token runs up to the next standard or extra delimiter or
  // the end. The token and everything before it leave the line; the delimiter
  // that ended it stays in front.
  static std::string PopToken(std::string* line, const std::string& extra);
  // PopToken from *at on, leaving the line as it is: true with the token
  // and *at moved past it; false, token and *at unchanged, when only
  // delimiters remain.
  static bool PopToken(const std::string& line, size_t* at, const std::string& extra,
                       std::string* token);
  // PopToken with no extra delimiters on a view: the token is a view into
  // the same characters, and the view keeps what follows it.
  static std::string_view PopToken(std::string_view* line);
  // The next token across lines: pops from the line as the caller left it;
  // while the token is empty reads the next line (GetLineNoComment), blanks
  // every extra character in it and pops again. False at the end of the file.
  bool GetToken(FILE* file, const std::string& extra, std::string* line,
                std::string* token) const;
  // GetToken on a line whose rest begins at *at, not at its front: a token
  // moves *at past it and a line read sets *at to 0; erasing the first *at
  // characters gives the line the form above leaves. That form moves the
  // rest of the line down for every token, so walking a line of n tokens
  // with this one costs the line's length once instead of n times.
  bool GetToken(FILE* file, const std::string& extra, std::string* line, size_t* at,
                std::string* token) const;
  // The position of the first occurrence of word at or after start that
  // stands alone: the characters on both sides are the ends of the text or
  // one of space, tab, line feed, carriage return, comma and the brackets
  // "{}[]". -1 when there is none (a start outside the text included).
  static int FindWord(const std::string& text, const std::string& word, int start);
  // The next word of the text as FindWord sees words: after any boundary
  // characters, the run up to the next boundary or the end; the view keeps
  // what follows it. Empty when only boundaries remain. A word without
  // boundary characters stands alone in a text exactly when PopWord gives
  // it, so one pass over a line's words answers any number of FindWord
  // questions about it.
  static std::string_view PopWord(std::string_view* text);
  // FindWord within [start, end) of the text, end standing for the end of
  // the text (clamped to it); -1 when the word does not stand alone there.
  static int FindWordIn(const std::string& text, const std::string& word, int start, int end);
  // The text from position at on; empty when at lies beyond its end, so a
  // value "n characters after a word" never reads past the line.
  static std::string TextFrom(const std::string& text, size_t at);

  // --- Text clean-up and tests

  // Removes leading and trailing spaces, tabs, line feeds and carriage
  // returns. Null is ignored.
  static void TrimSpace(std::string* text);
  // A to Z become a to z in place; every other byte stays. Null is ignored.
  static void LowerCase(std::string* text);
  // Every character is one of "-0123456789 \t" (true for "").
  static bool IsIntegerString(const std::string& text);
  // Every character is one of "-0123456789. Ee\t" (true for "").
  static bool IsRealString(const std::string& text);
  // How many characters of the text belong to the set.
  static int CountChars(const std::string& text, const std::string& set);
  // Every character of the text that belongs to the set becomes the whole
  // replacement. A replacement holding a character of the set is refused
  // (the text is left alone), since the replacing would never end.
  static void ReplaceChars(std::string* text, const std::string& set,
                           const std::string& replacement);

  // --- Number conversion (leading blanks skipped, trailing text ignored,
  // text that is not a number gives 0; read as the standard conversions read
  // in the "C" locale, whatever locale the program has set)

  // Decimal; values beyond the int range are clamped to it.
  static int StrToInt(const std::string& text);
  // Rounded to single precision once (out of range gives an infinity).
  static float StrToFloat(const std::string& text);
  static double StrToDouble(const std::string& text);
  // StrToDouble of the view's characters; plain decimal numbers of up to 19
  // digits convert without a copy, with the same (correctly rounded) result.
  static double ViewToDouble(std::string_view text);
  // A position from the next three tokens of the line (StrToDouble each; a
  // missing token gives 0).
  static zv_Vector PopVector(std::string* line);
  // ViewToDouble(PopToken(line)) in one pass over the characters.
  static double PopDouble(std::string_view* line);
  // The same for a field that must be a number: false, the value left
  // alone, for a token that is not a finite decimal number read whole: text
  // after the number ("1.5x"), infinities and NaNs ("inf", "nan", in any
  // case), hexadecimal forms ("0x1p0"), a decimal beyond the double range
  // ("1e999"), or a missing token. Plain numbers of up to 19 digits take
  // the fast conversion, which checks nothing more.
  static bool ToNumber(std::string_view token, double* value);
  static bool PopNumber(std::string_view* line, double* value);
  // The fast conversion at *at, up to end: [-]digits[.digits][(e|E)[+|-]
  // digits] with at most 19 digits, a mantissa up to 2^53 and a decimal
  // exponent within 10^22, correctly rounded. True with *at moved past the
  // number; false, *at unchanged, where the text does not start with one.
  static bool FastDecimal(const char** at, const char* end, double* value);

  // --- Binary helpers (counts are element counts; a negative count, a null
  // buffer or a null file with a positive count gives false and moves
  // nothing)

  // Reverses the bytes of the value in place. Null is ignored.
  static void SwapEndian(int* value);
  static void SwapEndian(float* value);
  static void SwapEndian(double* value);
  // True exactly when all count values were read with one block read.
  static bool ReadInt(int* buffer, int count, FILE* file);
  static bool ReadFloat(float* buffer, int count, FILE* file);
  static bool ReadDouble(double* buffer, int count, FILE* file);
  // True exactly when all count values were written with one block write.
  static bool WriteInt(const int* buffer, int count, FILE* file);
  static bool WriteFloat(const float* buffer, int count, FILE* file);
  static bool WriteDouble(const double* buffer, int count, FILE* file);

protected:
  std::vector<std::string> m_commentMarkers;
  zv_ParserData* m_target;  // not owned
};

#endif
