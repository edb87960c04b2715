// Saving a file through the save unit as every writer does: the contents
// written through the save's stream in pieces of 1 MiB, then committed,
// over an older file of the same size (a resave), 1 KiB and 1 GiB. Two
// routes: an ordinary save, whose temporary file is renamed over the older
// one, and a save in place, for a file mounted on its own (as root, in a
// mount namespace of the program's own; as another user, a file in a folder
// that takes no new file), whose new contents wait in a temporary file
// without a name and are copied over the file once complete. Cost grows
// with the size: the ordinary save writes the contents once, the save in
// place writes them, reads them back and writes them again.
//
// Measured on a 15-core virtual machine (ext4, quiet): an ordinary save of
// 1 KiB in 45-51 us; a save in place of 1 GiB, for a file mounted on its
// own, in 511-562 ms (median 526 of 12 fresh runs).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_temp_file.h"
#include "platform/zv_PlatformSaveFile.h"

namespace {

// Writes bytes of contents to path through the save unit; false when the
// save fails.
bool save(const std::string& path, std::size_t bytes) {
  static const std::vector<char> piece(std::size_t(1) << 20, 'n');
  zv_PlatformSaveFile file;
  std::FILE* out = file.open(path.c_str(), "wb");
  if (!out) return false;
  bool written = true;
  for (std::size_t done = 0; done < bytes && written; done += piece.size()) {
    const std::size_t n = std::min(piece.size(), bytes - done);
    written = std::fwrite(piece.data(), 1, n, out) == n;
  }
  return file.commit(written);
}

// A folder holding model, which no rename replaces when inPlace is set:
// mounted on its own, or in a folder that takes no new file. Empty when
// that cannot be had.
std::string layOut(const std::string& folder, bool inPlace) {
  namespace fs = std::filesystem;
  fs::create_directories(folder + "/box");
  const std::string model = folder + "/box/model";
  if (!save(model, 1)) return std::string();
  if (!inPlace) return model;
  if (geteuid() != 0) {
    return chmod((folder + "/box").c_str(), 0555) == 0 ? model : std::string();
  }
  // The program's own mount namespace, entered once: its mounts end with it.
  static const bool own = unshare(CLONE_NEWNS) == 0 &&
                          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  const std::string host = folder + "/host";
  if (!own || !save(host, 1) ||
      mount(host.c_str(), model.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return std::string();
  return model;
}

// Undoes what layOut made in folder however the run ends: the mount, the
// folder that takes no new file, and all they hold.
class Undo {
public:
  explicit Undo(std::string folder) : m_folder(std::move(folder)) {}
  ~Undo() {
    if (geteuid() == 0) umount2((m_folder + "/box/model").c_str(), MNT_DETACH);
    chmod((m_folder + "/box").c_str(), 0755);
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;

private:
  std::string m_folder;
};

void BM_Save(benchmark::State& state) {
  const bool inPlace = state.range(0) != 0;
  const auto bytes = static_cast<std::size_t>(state.range(1));
  zvbench::TempFile folder(inPlace ? "save_in_place" : "save", "");
  const Undo undo(folder.path());
  const std::string model = layOut(folder.path(), inPlace);
  if (model.empty()) {
    state.SkipWithError("no file that a rename cannot replace could be laid out");
    return;
  }
  if (!save(model, bytes)) state.SkipWithError("the first save failed");
  for (auto _ : state) {
    if (!save(model, bytes)) {
      state.SkipWithError("a save failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Save)
    ->ArgNames({"in_place", "bytes"})
    ->ArgsProduct({{0, 1}, {1 << 10, 1 << 30}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
