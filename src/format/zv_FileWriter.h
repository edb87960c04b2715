// zv_FileWriter: the output file of the model-file writers, saved through
// zv_PlatformSaveFile: the text takes the target's place only when commit()
// succeeds, so a writer that fails half-way (a face it cannot write, a full
// disk) leaves any older file under that name as it was and no new one (see
// that header for the files it writes into: a pipe, a device, and those a
// rename cannot replace, which take the text once it is complete). A writer
// that is destroyed without commit() drops what it wrote.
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

#include "platform/zv_PlatformSaveFile.h"

class zv_FileWriter {
public:
  zv_FileWriter();
  ~zv_FileWriter();
  zv_FileWriter(const zv_FileWriter&) = delete;
  zv_FileWriter& operator=(const zv_FileWriter&) = delete;

  // Opens the target for saving; false when it cannot be written (the
  // folder does not exist, the file or its folder refuses).
  bool open(const std::string& target);
  bool isOpen() const { return m_save.file() != nullptr; }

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

  // Flushes, closes and puts the text in the target's place. False, with
  // the text dropped, when any write failed.
  bool commit();

private:
  void flush();
  // Makes room for at least n more bytes in the buffer.
  void reserve(size_t n) {
    if (m_used + n > kBufferSize) flush();
  }
  void discard();

  static constexpr size_t kBufferSize = 1 << 16;
  zv_PlatformSaveFile m_save;
  std::unique_ptr<char[]> m_buffer;  // kBufferSize bytes
  size_t m_used = 0;
  bool m_failed = false;
};

#endif
