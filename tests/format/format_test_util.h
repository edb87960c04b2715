// Helpers shared by the reader tests: text in a temporary stream or file,
// and the fixture folder.
#ifndef ZV_TESTS_FORMAT_TEST_UTIL_H
#define ZV_TESTS_FORMAT_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zvtest {

// An open temporary stream holding the text, positioned at its start.
class MemoryFile {
public:
  explicit MemoryFile(const std::string& text) : m_file(std::tmpfile()) {
    if (m_file) {
      std::fwrite(text.data(), 1, text.size(), m_file);
      std::rewind(m_file);
    }
  }
  ~MemoryFile() {
    if (m_file) std::fclose(m_file);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  FILE* get() const { return m_file; }

private:
  FILE* m_file;
};

// A fixture of tests/format/data.
inline std::string dataPath(const std::string& name) {
  return std::string(ZV_TEST_SOURCE_DIR) + "/format/data/" + name;
}

// Writes the text into a file of the test build folder (one per test name,
// so tests running at the same time never share one) and gives its path.
inline std::string writeTemp(const std::string& name, const std::string& text) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = std::string(ZV_TEST_BINARY_DIR) + "/format_tmp_";
  if (info) path += std::string(info->test_suite_name()) + "_" + info->name() + "_";
  path += name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace zvtest

#endif
