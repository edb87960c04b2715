/*
 * Collects text in a fixed buffer and passes it to a save file in blocks, formatting numbers
 * independently of the locale. A file runs from open through the put calls to commit; the puts
 * return nothing, and a failure is kept in m_failed until commit reads it. Opening again,
 * discarding or destroying the writer drops whatever is pending.
 */
#include "format/zv_FileWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The room one formatted number may need: a double in fixed form can have
// 309 digits before the point.
constexpr size_t kNumberRoom = 400;

}  // namespace

// Returns the end of the text, with no terminating zero, or nullptr when the decimals are outside
// 0 to 6 or the room is too small.
char* zv_FileWriter::formatFixed(char* first, char* last, double value, int decimals) {
  static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (decimals < 0 || decimals > 6) return nullptr;
  const auto standard = [&]() -> char* {
    const auto result = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? result.ptr : nullptr;
  };
  // The scaled value y and its rounding error make up value x 10^decimals
  // exactly; r, the integer nearest to y, is the printed digits unless the
  // exact value lies next to a tie between r and its neighbour.
  const double scale = kScale[decimals];
  const double y = value * scale;
  // Written as a negation so that NaN goes to the standard route too. Below 9e15, less than 2^53,
  // a double holds every integer exactly.
  if (!(std::fabs(y) < 9e15)) return standard();
  const double error = std::fma(value, scale, -y);
  const double r = std::nearbyint(y);
  const double offset = (y - r) + error;
  // 1.005 with two decimals scales to about 100.5, too near a tie, and takes the standard route;
  // 1.26 with one decimal gives 12.6, r = 13 and "1.3".
  if (std::fabs(offset) > 0.5 - 1e-6) return standard();

  char digits[24];
  int count = 0;
  unsigned long long u = static_cast<unsigned long long>(std::fabs(r));
  // Digits are stored last first. 0.05 with two decimals gives 5, padded to three digits and read
  // backwards as "0.05".
  do {
    digits[count++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  while (count <= decimals) digits[count++] = '0';
  const size_t length = static_cast<size_t>(count) + (decimals > 0 ? 1 : 0) +
                        (std::signbit(value) ? 1 : 0);
  if (static_cast<size_t>(last - first) < length) return nullptr;
  char* out = first;
  // The sign comes from value, not r, so -0.001 with two decimals prints "-0.00".
  if (std::signbit(value)) *out++ = '-';
  for (int i = count - 1; i >= decimals; --i) *out++ = digits[i];
  if (decimals > 0) {
    *out++ = '.';
    for (int i = decimals - 1; i >= 0; --i) *out++ = digits[i];
  }
  return out;
}

zv_FileWriter::zv_FileWriter() : m_buffer(new char[kBufferSize]) {}

zv_FileWriter::~zv_FileWriter() { discard(); }

bool zv_FileWriter::open(const std::string& target) {
  discard();
  if (target.empty()) return false;
  m_save.open(target.c_str(), "w");
  m_used = 0;
  m_failed = false;
  return isOpen();
}

void zv_FileWriter::put(std::string_view text) {
  if (text.size() > kBufferSize - m_used) {
    flush();
    if (text.size() > kBufferSize) {
      // With no file open the text is dropped; commit then returns false.
      FILE* file = m_save.file();
      if (file && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        m_failed = true;
      return;
    }
  }
  std::memcpy(m_buffer.get() + m_used, text.data(), text.size());
  m_used += text.size();
}

void zv_FileWriter::put(char c) {
  reserve(1);
  m_buffer[m_used++] = c;
}

void zv_FileWriter::putInt(long long value) {
  reserve(kNumberRoom);
  const auto result = std::to_chars(m_buffer.get() + m_used, m_buffer.get() + kBufferSize, value);
  m_used = static_cast<size_t>(result.ptr - m_buffer.get());
}

void zv_FileWriter::putUnsigned(unsigned long value) {
  reserve(kNumberRoom);
  const auto result = std::to_chars(m_buffer.get() + m_used, m_buffer.get() + kBufferSize, value);
  m_used = static_cast<size_t>(result.ptr - m_buffer.get());
}

void zv_FileWriter::putFixed(double value, int decimals) {
  reserve(kNumberRoom);
  char* end = formatFixed(m_buffer.get() + m_used, m_buffer.get() + kBufferSize, value, decimals);
  if (end) {
    m_used = static_cast<size_t>(end - m_buffer.get());
  } else {
    // The number is left out, and commit will fail the save.
    m_failed = true;
  }
}

void zv_FileWriter::putExp(double value) {
  reserve(kNumberRoom);
  const auto result = std::to_chars(m_buffer.get() + m_used, m_buffer.get() + kBufferSize, value,
                                    std::chars_format::scientific, 6);
  if (result.ec == std::errc()) {
    m_used = static_cast<size_t>(result.ptr - m_buffer.get());
  } else {
    m_failed = true;
  }
}

void zv_FileWriter::flush() {
  FILE* file = m_save.file();
  if (m_used > 0 && file && std::fwrite(m_buffer.get(), 1, m_used, file) != m_used)
    m_failed = true;
  m_used = 0;
}

bool zv_FileWriter::commit() {
  if (!isOpen()) return false;
  // The flush may itself set m_failed, so it must come before the flag is read.
  flush();
  return m_save.commit(!m_failed);
}

void zv_FileWriter::discard() {
  m_save.discard();
  m_used = 0;
}
