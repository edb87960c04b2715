// The native text file's "%g" numbers: FormatG writes exactly what printf's
// "%g" writes in the "C" locale, for the values where the two conversions
// could part (rounding ties at the sixth digit, the switch between fixed and
// exponent form, exponents of one and three digits, subnormals, infinities,
// NaNs, negative zero) and for a sweep of doubles and floats of every
// exponent. (The same under a decimal-comma locale: locale_test.cpp.)
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/zv_NumberText.h"

namespace {

std::string printfG(double value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%g", value);
  return std::string(text, static_cast<size_t>(length));
}

std::string formatG(double value) {
  char text[zv_NumberText::kMaxG];
  char* end = zv_NumberText::FormatG(text, text + sizeof text, value);
  return end ? std::string(text, static_cast<size_t>(end - text)) : "(does not fit)";
}

TEST(NumberText, FormatGIsPrintfG) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  using limits = std::numeric_limits<double>;
  std::vector<double> values = {
      0.0, 1e-5, 1.10937e-17, 0.7, 1e5, 1e6, 999999.5, 999999.4, 9999995, 999995, 0.0001,
      0.00001, 123456, 1234567, 9.999995e-5, 9.9999949e-5, 1e100, 1e-100, 0.5, 2.5, 1e21,
      1e-310, 1.0 / 3, 2.0 / 3, 100000.5, limits::infinity(), limits::quiet_NaN(),
      limits::denorm_min(), limits::max(), limits::min(), limits::epsilon(),
      std::numeric_limits<float>::max(), std::numeric_limits<float>::min()};
  // Ties and their neighbours at the sixth digit, at many exponents.
  std::mt19937_64 random(37);
  for (int i = 0; i < 20000; ++i) {
    const double tie = (static_cast<double>(random() % 2000000) + 0.5) *
                       std::pow(10.0, static_cast<int>(random() % 40) - 26);
    values.insert(values.end(),
                  {tie, std::nextafter(tie, 0.0), std::nextafter(tie, limits::max())});
  }
  // Every bit pattern of a double or a float is as likely.
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    const std::uint32_t low = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &low, sizeof f);
    values.insert(values.end(), {d, static_cast<double>(f)});
  }
  int differ = 0;
  for (double v : values) {
    for (double signed_ : {v, -v}) {
      const std::string want = printfG(signed_);
      EXPECT_LE(want.size(), static_cast<size_t>(zv_NumberText::kMaxG)) << want;
      if (formatG(signed_) != want && ++differ <= 10) {
        ADD_FAILURE() << "FormatG gives " << formatG(signed_) << ", printf " << want;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(NumberText, FormatGRefusesTooSmallARoom) {
  char text[4];
  EXPECT_EQ(zv_NumberText::FormatG(text, text + sizeof text, 1.10937e-17), nullptr);
  char* end = zv_NumberText::FormatG(text, text + sizeof text, 0.7);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(text, static_cast<size_t>(end - text)), "0.7");
}

}  // namespace
