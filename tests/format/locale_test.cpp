// Files read and write the same under a locale with a decimal comma as under
// "C": the number conversions, one file of every text format read into a
// solid (or a motion), and every writer's file and the native text file
// written byte for byte alike and read back alike.
//
// A program of its own: it sets the process's locale. The locale de_DE.UTF-8
// is made into the build folder at build time (tests/make_locale.cmake) and
// found there through LOCPATH; a test fails when it cannot be set.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "format/zv_BVHMotion.h"
#include "format/zv_FileInput.h"
#include "format/zv_FileOutput.h"
#include "format/zv_NumberText.h"
#include "format/zv_ParserBase.h"
#include "format/zv_ReadReport.h"
#include "format_test_util.h"
#include "out_test_util.h"
#include "report_capture.h"
#include "shape/zv_IndexFaceSet.h"
#include "solid/zv_Solid.h"

namespace {

constexpr const char* kComma = "de_DE.UTF-8";

// Raw bytes of values, so that a comparison is bit for bit (a NaN included).
template <class T>
void appendBits(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string fileBytes(FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  return bytes;
}

// Everything a solid holds, bit for bit: its store as the native binary
// file writes it (every position, size, link and material id) and its
// palette's materials in the same form.
std::string solidBytes(const zv_Solid& solid) {
  FILE* file = std::tmpfile();
  if (!file) return "no temporary file";
  std::string bytes = solid.writeDataFile(file, 1) ? "" : "no data";
  if (solid.getPaletteData()) {
    zv_FileOutput palette;
    palette.SetPalette(solid.getPaletteData());
    if (!palette.WritePalette(file, 1)) bytes += "no palette";
  }
  bytes += fileBytes(file);
  std::fclose(file);
  return bytes;
}

std::string motionBytes(const zv_BVHMotion& motion) {
  std::string bytes;
  appendBits(&bytes, motion.getFrameCount());
  appendBits(&bytes, motion.getFrameTime());
  for (int j = 0; j < motion.getJointCount(); ++j) {
    bytes += motion.getJointName(j) + '\n';
    appendBits(&bytes, motion.getJointKind(j));
    for (int f = 0; f < motion.getFrameCount(); ++f) {
      const zv_Vector p = motion.getJointPosition(j, f);
      const zv_Angle a = motion.getJointAngle(j, f);
      for (double v : {p.x, p.y, p.z, a.h, a.p, a.b}) appendBits(&bytes, v);
    }
  }
  return bytes;
}

// What a read left: whether it read, what it reported, and the shape's
// bytes.
struct Read {
  bool ok = false;
  std::string reports;
  std::string bytes;
};

// What a step gave under "C" and under the comma locale.
template <class T>
struct Both {
  T c, comma;
};

// Sets the comma locale for each test (LOCPATH names the build folder's
// locales) and checks that it is the comma one; puts the locale and LOCPATH
// back afterwards. Between the steps of a test the locale is "C".
class CommaLocale : public testing::Test {
protected:
  void SetUp() override {
    m_locale = std::setlocale(LC_ALL, nullptr);
    const char* path = std::getenv("LOCPATH");
    m_hadPath = path != nullptr;
    if (path) m_path = path;
    setenv("LOCPATH", ZV_TEST_LOCALE_DIR, 1);
    ASSERT_NE(std::setlocale(LC_ALL, kComma), nullptr)
        << "cannot set the locale " << kComma << " from " << ZV_TEST_LOCALE_DIR
        << " (the build makes it with localedef from Debian's locales package)";
    const std::string point = std::localeconv()->decimal_point;
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(point, ",") << kComma << " has no decimal comma";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, m_locale.c_str());
    if (m_hadPath) {
      setenv("LOCPATH", m_path.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
  }

  // What step gives under "C" and under the comma locale; the locale is "C"
  // again afterwards.
  template <class Step>
  static auto inBoth(Step step) -> Both<decltype(step())> {
    Both<decltype(step())> both;
    std::setlocale(LC_ALL, "C");
    both.c = step();
    if (std::setlocale(LC_ALL, kComma)) both.comma = step();
    std::setlocale(LC_ALL, "C");
    return both;
  }

private:
  std::string m_locale;
  std::string m_path;
  bool m_hadPath = false;
};

// Plain and long decimals, signs, exponents beyond the fast path's, blanks,
// trailing text, hexadecimal, infinities, NaNs, out of range both ways, a
// comma where a point belongs, and bytes a UTF-8 locale might call blank.
const std::vector<std::string>& numberTexts() {
  static const std::vector<std::string> texts = {
      "1.5e-30", "0.12345678901234567890123", "+2.5e+00", "-7.25E+2", "1e-310", "-.75",
      "  \t0.5x", "12345678901234567890.5", "0x1.8p3", "inf", "-NaN", "nan(12)", "1e999",
      "-1e-400", "3.4028235e38", "3.5e38", "1,5", ",5", "1.", "+", "-0", "",
      "\xc2\xa0" "1.5", "\xa0" "2.5", "99999999999", "-2147483649", "+17", "0x1A"};
  return texts;
}

// Each conversion's result, bit for bit, with how far it read and the errno
// it left.
template <class Convert>
void appendConversion(std::string* out, const std::string& text, Convert convert) {
  char* end = nullptr;
  errno = 0;
  appendBits(out, convert(text.c_str(), &end));
  appendBits(out, end - text.c_str());
  appendBits(out, errno);
}

TEST_F(CommaLocale, ConversionsReadAsTheCLibraryReadsInC) {
  std::string library;
  for (const std::string& s : numberTexts()) {
    appendConversion(&library, s, [](const char* t, char** e) { return std::strtod(t, e); });
    appendConversion(&library, s, [](const char* t, char** e) { return std::strtof(t, e); });
    appendConversion(&library, s, [](const char* t, char** e) { return std::strtoll(t, e, 10); });
  }
  const auto ours = inBoth([] {
    std::string out;
    for (const std::string& s : numberTexts()) {
      appendConversion(&out, s, zv_NumberText::ToDouble);
      appendConversion(&out, s, zv_NumberText::ToFloat);
      appendConversion(&out, s, zv_NumberText::ToLongLong);
    }
    return out;
  });
  EXPECT_TRUE(ours.c == library) << "a conversion reads otherwise than the C library in C";
  EXPECT_TRUE(ours.comma == library) << "a conversion reads otherwise under " << kComma;
  // The fault this guards against: under the comma locale the C library's
  // own conversion stops at the point.
  const auto standard = inBoth([] { return std::strtod("1.5", nullptr); });
  EXPECT_EQ(standard.c, 1.5);
  EXPECT_EQ(standard.comma, 1.0);
}

TEST_F(CommaLocale, ParserBaseAndReadReportConversionsReadAsInC) {
  const auto converted = inBoth([] {
    std::string out;
    for (const std::string& s : numberTexts()) {
      appendBits(&out, zv_ParserBase::StrToDouble(s));
      appendBits(&out, zv_ParserBase::StrToFloat(s));
      appendBits(&out, zv_ParserBase::StrToInt(s));
      appendBits(&out, zv_ParserBase::ViewToDouble(s));
      double d = -1;
      float f = -1;
      int i = -1;
      appendBits(&out, zv_ParserBase::ToNumber(s, &d));
      appendBits(&out, d);
      appendBits(&out, zv_ReadReport::ToFloat(s, &f));
      appendBits(&out, f);
      appendBits(&out, zv_ReadReport::ToInt(s, &i));
      appendBits(&out, i);
      std::string_view line(s);
      appendBits(&out, zv_ParserBase::PopDouble(&line));
    }
    return out;
  });
  EXPECT_TRUE(converted.comma == converted.c) << "a conversion reads otherwise under " << kComma;
}

// Reads into a new solid. The corner every mesh fixture holds must be
// there exactly as the literals read in C++.
template <class ReadInto>
Read readSolid(ReadInto read, bool fixture = true) {
  Read result;
  zv_Solid solid;
  zvtest::ReportCapture capture;
  result.ok = read(&solid);
  result.reports = capture.text();
  if (!result.ok) return result;
  const double corner[3] = {1.5e-30, 0.12345678901234567890123, +2.5e+00};
  bool found = false;
  for (zv_Vertex* v = solid.getNextVertex(nullptr); v; v = solid.getNextVertex(v)) {
    const zv_Vector p = v->getPosition();
    const double got[3] = {p.x, p.y, p.z};
    found = found || std::memcmp(got, corner, sizeof got) == 0;
  }
  if (fixture && !found) result.reports += "no corner (1.5e-30, 0.12345678901234567890123, 2.5)";
  result.bytes = solidBytes(solid);
  return result;
}

void expectSameRead(const char* what, const Both<Read>& read) {
  EXPECT_TRUE(read.c.ok) << what << ": " << read.c.reports;
  EXPECT_TRUE(read.comma.ok) << what << " under " << kComma << ": " << read.comma.reports;
  EXPECT_EQ(read.c.reports, "") << what;
  EXPECT_EQ(read.comma.reports, "") << what << " under " << kComma;
  EXPECT_TRUE(read.comma.bytes == read.c.bytes) << what << " reads otherwise under " << kComma;
}

// One file of every text format, each with numbers that take every path of
// the conversions as far as the format's own character tests let them
// through (long decimals, exponents, '+' where it may stand, a subnormal
// value, in MQO a value read as far as it is a number).
TEST_F(CommaLocale, EveryTextFormatReadsAsInC) {
  using File = const std::string&;
  struct Case {
    const char* format;
    const char* file;
    bool (*read)(zv_Solid*, File);
  };
  const std::vector<Case> cases = {
      {"SMF", "locale_numbers.smf", [](zv_Solid* s, File f) { return s->readSMFFile(f); }},
      {"STL", "locale_numbers.stl", [](zv_Solid* s, File f) { return s->readSTLFile(f, true, 0); }},
      {"VRML", "locale_numbers.wrl",
       [](zv_Solid* s, File f) { return s->readVRMLFile(f, true, true); }},
      {"DXF", "locale_numbers.dxf", [](zv_Solid* s, File f) { return s->readDXFFile(f, true); }},
      {"MQO", "locale_numbers.mqo",
       [](zv_Solid* s, File f) { return s->readMQOFile(f, "numbers", true, false, true); }},
      {".x", "locale_numbers.x", [](zv_Solid* s, File f) { return s->readD3DXFile(f, "", true); }},
      {"SRF", "locale_numbers.srf", [](zv_Solid* s, File f) { return s->readSRFFile(f); }},
      {"HRC", "locale_numbers.hrc", [](zv_Solid* s, File f) { return s->readHRCFile(f); }},
      {"RDS", "locale_numbers.rds", [](zv_Solid* s, File f) { return s->readRDSFile(f, true); }},
  };
  for (const Case& c : cases) {
    const std::string path = zvtest::dataPath(c.file);
    expectSameRead(c.format, inBoth([&] {
                     return readSolid([&](zv_Solid* s) { return c.read(s, path); });
                   }));
  }

  // The motion: offsets, frame time and channel values.
  expectSameRead("BVH", inBoth([] {
                   Read result;
                   zv_BVHMotion motion;
                   zvtest::ReportCapture capture;
                   result.ok = motion.ReadBVHFile(zvtest::dataPath("locale_numbers.bvh"));
                   result.reports = capture.text();
                   result.bytes = motionBytes(motion);
                   return result;
                 }));
}

// A closed tetrahedron with numbers that "%g", "%f" and "%e" write with a
// point, small and large exponents, and a palette of one material; as a
// solid and as a face set.
const std::vector<zv_Vector> kCorners = {{0.7, -1.10937e-17, 1e-5},
                                         {1.5e-30, 0.12345678901234567890123, 2.5},
                                         {-725.25, 1e-30, 0.5},
                                         {123456789.125, -0.75, 3.14159265358979323846}};
const std::vector<std::vector<int>> kFaces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};

void makeNumbers(zv_ParserData* shape, zv_Shape* palette, bool solid) {
  zv_Material m;
  m.setDiffuse(0.7, 0.1, 1.0 / 3);
  m.setAmbient(0.25, 0.5, 0.125);
  m.setShininess(12.5);
  palette->pushPalette(m);
  const std::vector<int> materials = {0, 0, 0, 0};
  ASSERT_TRUE(shape->Init());
  ASSERT_TRUE(shape->MakeMesh(&kCorners, &kFaces, &materials, solid));
}

TEST_F(CommaLocale, WrittenFilesAreTheSameBytesAndReadBackAlike) {
  zv_Solid solid;
  makeNumbers(solid.getParserData(), &solid, true);
  zv_IndexFaceSet set;
  makeNumbers(&set, &set, false);
  ASSERT_FALSE(HasFatalFailure());
  const zv_Material* material = solid.getPaletteData()->getMaterial(0);

  using Write = std::function<bool(const std::string&)>;
  struct Case {
    const char* what;
    Write write;
  };
  const std::vector<Case> cases = {
      {"native text file", [&](const std::string& f) { return solid.writeDataFile(f, 0); }},
      {"native palette file",
       [&](const std::string& f) {
         zv_FileOutput out;
         out.SetPalette(solid.getPaletteData());
         return out.WritePaletteFile(f, 0);
       }},
      {"solid VRML",
       [&](const std::string& f) { return solid.writeVRMLFile(f, material, false); }},
      {"solid STL", [&](const std::string& f) { return solid.writeSTLFile(f); }},
      {"solid DXF", [&](const std::string& f) { return solid.writeDXFFile(f, true); }},
      {"solid MQO", [&](const std::string& f) { return solid.writeMQOFile(f); }},
      {"face set VRML",
       [&](const std::string& f) { return set.writeVRMLFile(f, material, false); }},
      {"face set STL", [&](const std::string& f) { return set.writeSTLFile(f); }},
      {"face set DXF", [&](const std::string& f) { return set.writeDXFFile(f, true); }},
      {"face set MQO", [&](const std::string& f) { return set.writeMQOFile(f); }},
  };
  const std::string path = zvtest::outPath("written");
  for (const Case& c : cases) {
    const auto written = inBoth([&] {
      const bool wrote = c.write(path);
      std::string bytes = zvtest::readText(path);
      std::remove(path.c_str());
      return wrote ? bytes : std::string("not written");
    });
    EXPECT_NE(written.c, "not written") << c.what;
    EXPECT_EQ(written.comma, written.c) << c.what;
  }

  // The native text file written under the comma locale reads back there as
  // it reads under "C".
  const std::string file = zvtest::outPath("numbers.txt");
  const auto wrote = inBoth([&] { return solid.writeDataFile(file, 0); });
  ASSERT_TRUE(wrote.comma);
  expectSameRead("native text file", inBoth([&] {
                   const auto read = [&](zv_Solid* s) { return s->readDataFile(file, true); };
                   return readSolid(read, false);
                 }));
  std::remove(file.c_str());
}

}  // namespace
