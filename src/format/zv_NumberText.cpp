#include "format/zv_NumberText.h"

#include <charconv>

#include <locale.h>
#include <stdlib.h>

namespace {

// Made at the first conversion, whenever that runs (another static
// initializer included), and never freed: the C library hands out its own
// static object for "C", so nothing is allocated.
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Should "C" ever be refused, nothing is read, rather than a number read
// under the process's locale: end stays at text and the value is 0.
template <typename T>
T nothingRead(const char* text, char** end) {
  if (end) *end = const_cast<char*>(text);
  return T(0);
}

}  // namespace

double zv_NumberText::ToDouble(const char* text, char** end) {
  const locale_t c = cLocale();
  return c ? strtod_l(text, end, c) : nothingRead<double>(text, end);
}

float zv_NumberText::ToFloat(const char* text, char** end) {
  const locale_t c = cLocale();
  return c ? strtof_l(text, end, c) : nothingRead<float>(text, end);
}

long long zv_NumberText::ToLongLong(const char* text, char** end) {
  const locale_t c = cLocale();
  return c ? strtoll_l(text, end, 10, c) : nothingRead<long long>(text, end);
}

char* zv_NumberText::FormatG(char* first, char* last, double value) {
  // The standard library's conversion with a precision is printf's in the
  // "C" locale: for "general" that is "%.6g", trailing zeros removed, at
  // least two exponent digits ("1e-05"), "inf", "nan" and "-0" as printf
  // spells them.
  const auto result = std::to_chars(first, last, value, std::chars_format::general, 6);
  return result.ec == std::errc() ? result.ptr : nullptr;
}
