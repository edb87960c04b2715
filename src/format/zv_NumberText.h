// zv_NumberText: numbers to and from text the same way in every locale. The
// model files and the native data file hold numbers with a decimal point and
// blanks of plain ASCII; a program that sets a locale of its own (a decimal
// comma, other blanks) must still read and write them as they stand.
//
// The conversions read exactly as strtod, strtof and strtoll read in the "C"
// locale (leading blanks skipped, a sign '+' or '-', hexadecimal forms,
// infinities and NaNs, the end pointer behind what was read, errno set to
// ERANGE out of range), through an explicit "C" locale object, never the
// process's locale (were "C" ever refused, nothing would be read). FormatG
// writes exactly what printf's "%g" writes in the "C" locale.
#ifndef ZV_NUMBERTEXT_H
#define ZV_NUMBERTEXT_H

namespace zv_NumberText {

// strtod, strtof and strtoll (base 10) in the "C" locale; end may be null.
double ToDouble(const char* text, char** end);
float ToFloat(const char* text, char** end);
long long ToLongLong(const char* text, char** end);

// The longest text FormatG writes ("-2.22507e-308").
constexpr int kMaxG = 13;
// printf's "%g" of value into [first, last), without a terminating zero;
// the end of the text, or null when it does not fit.
char* FormatG(char* first, char* last, double value);

}  // namespace zv_NumberText

#endif
