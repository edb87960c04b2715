#include "format/zv_NumberText.h"

#include <charconv>
#include <cstdlib>

#include <locale.h>
#include <stdlib.h>

namespace {

// Made when the library loads and never freed: the C library hands out its
// own static object for "C", so nothing is allocated. Until then (a
// conversion run by another static initializer), or should the object ever
// be refused, the conversions fall back to the process's locale rather
// than fail.
const locale_t kC = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));

}  // namespace

double zv_NumberText::ToDouble(const char* text, char** end) {
  return kC ? strtod_l(text, end, kC) : std::strtod(text, end);
}

float zv_NumberText::ToFloat(const char* text, char** end) {
  return kC ? strtof_l(text, end, kC) : std::strtof(text, end);
}

long long zv_NumberText::ToLongLong(const char* text, char** end) {
  return kC ? strtoll_l(text, end, 10, kC) : std::strtoll(text, end, 10);
}

char* zv_NumberText::FormatG(char* first, char* last, double value) {
  // The standard library's conversion with a precision is printf's in the
  // "C" locale: for "general" that is "%.6g", trailing zeros removed, at
  // least two exponent digits ("1e-05"), "inf", "nan" and "-0" as printf
  // spells them.
  const auto result = std::to_chars(first, last, value, std::chars_format::general, 6);
  return result.ec == std::errc() ? result.ptr : nullptr;
}
