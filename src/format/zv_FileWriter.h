// zv_FileWriter: the output file of the model-file writers. The text goes to
// a temporary file beside the target and takes the target's name only when
// commit() succeeds, so a writer that fails half-way (a face it cannot
// write, a full disk) leaves no partial file behind and any older file under
// that name untouched. A writer that is destroyed without commit() removes
// its temporary file.
//
// Numbers are formatted into a block buffer with the standard library's
// shortest-path conversions; put("%f") and putE("%e") write exactly what
// printf writes for those formats, six decimals, in the "C" locale.
#ifndef ZV_FILEWRITER_H
#define ZV_FILEWRITER_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class zv_FileWriter {
public:
  zv_FileWriter();
  ~zv_FileWriter();
  zv_FileWriter(const zv_FileWriter&) = delete;
  zv_FileWriter& operator=(const zv_FileWriter&) = delete;

  // Creates the temporary file in the target's folder; false when it cannot
  // be created (the folder does not exist or cannot be written).
  bool open(const std::string& target);
  bool isOpen() const { return m_file != nullptr; }

  void put(std::string_view text);
  void put(char c);
  // "%d" and "%lu".
  void putInt(long long value);
  void putUnsigned(unsigned long value);
  // "%f", "%e", or a given number of decimals in fixed form ("%.4f").
  void putFixed(double value, int decimals = 6);
  void putExp(double value);

  // Writes value in fixed form with 0 to 6 decimals, exactly as printf's
  // "%.<decimals>f" does, into [first, last); returns the end of the text,
  // or null when it does not fit. Ordinary values take a short integer path
  // that is exact by construction; the rest (huge values, infinities, NaNs,
  // values next to a rounding tie) go through the standard conversion.
  static char* formatFixed(char* first, char* last, double value, int decimals);

  // Flushes, closes and renames the temporary file to the target. False,
  // with the temporary file removed, when any write failed.
  bool commit();

private:
  void flush();
  // Makes room for at least n more bytes in the buffer.
  void reserve(size_t n) {
    if (m_used + n > kBufferSize) flush();
  }
  void discard();

  static constexpr size_t kBufferSize = 1 << 16;
  FILE* m_file = nullptr;
  std::string m_target;
  std::string m_temporary;
  std::unique_ptr<char[]> m_buffer;  // kBufferSize bytes
  size_t m_used = 0;
  bool m_failed = false;
};

#endif
