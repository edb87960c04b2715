// Files the benchmarks write into the temporary folder. Each is an object
// that removes its file when it ends, so that a run leaves nothing behind:
// a benchmark owns the file it needs for one case, and the files kept for
// the whole run belong to one function-local map, which ends at exit after
// every benchmark has run.
#ifndef ZV_BENCH_TEMP_FILE_H
#define ZV_BENCH_TEMP_FILE_H

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

namespace zvbench {

class TempFile {
public:
  // <temporary folder>/zv_<name>_<process id><suffix>; nothing is written.
  TempFile(const std::string& name, const std::string& suffix) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
    m_path = (folder / ("zv_" + name + "_" + std::to_string(::getpid()) + suffix)).string();
  }
  ~TempFile() { std::remove(m_path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return m_path; }

private:
  std::string m_path;
};

// The run's file of this name and suffix, kept until exit; write (may be
// null) fills it when it is first asked for.
inline const std::string& keptFile(const std::string& name, const std::string& suffix,
                                   const std::function<void(const std::string&)>& write) {
  static std::map<std::string, TempFile> files;
  const auto [entry, made] = files.try_emplace(name + suffix, name, suffix);
  if (made && write) write(entry->second.path());
  return entry->second.path();
}

}  // namespace zvbench

#endif
