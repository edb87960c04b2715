// Every writer that takes a file name saves so that the user keeps what he
// had: a failure leaves the older file byte for byte, a file keeps its mode,
// a link stays a link, a pipe stays a pipe and any name can be saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/zv_Palette.h"
#include "format/zv_FileOutput.h"
#include "image/zv_Image.h"
#include "out_test_util.h"

namespace fs = std::filesystem;
using zvtest::readText;

namespace {

struct Writer {
  const char* name;
  std::function<bool(const std::string&)> write;
};

zv_IndexFaceSet& sphereSet() {
  static zv_IndexFaceSet* set = [] {
    auto* s = new zv_IndexFaceSet;
    s->makeSphere(3, 1.0);
    return s;
  }();
  return *set;
}

zv_Solid& sphereSolid() {
  static zv_Solid* solid = [] {
    auto* s = new zv_Solid;
    s->makeSphere(3, 1.0);
    return s;
  }();
  return *solid;
}

zv_Image& noiseImage() {
  static zv_Image* image = [] {
    auto* im = new zv_Image(96, 64);
    unsigned state = 12345;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) {
        state = state * 1103515245u + 12345u;
        im->setRGBA(x, y, state >> 24, (state >> 16) & 255, (state >> 8) & 255, 255);
      }
    }
    return im;
  }();
  return *image;
}

// Each writer on content of over 4 KiB, so that a 2 KiB size limit
// stops it part-way.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"STL", [](const std::string& p) { return sphereSet().writeSTLFile(p); }},
      {"VRML",
       [](const std::string& p) {
         return sphereSet().writeVRMLFile(p, nullptr, false);
       }},
      {"animated VRML",
       [](const std::string& p) {
         const std::vector<double> times = {0.0, 1.0};
         std::vector<zv_Vector> keys;
         const zv_IndexFaceSet& set = sphereSet();
         for (int k = 0; k < 2; ++k) {
           for (int i = 0; i < set.getPosSize(); ++i) keys.push_back(set.getPosVec(i));
         }
         return sphereSet().writeVRMLFile(p, &times, &keys, nullptr, false);
       }},
      {"DXF", [](const std::string& p) { return sphereSet().writeDXFFile(p, true); }},
      {"MQO", [](const std::string& p) { return sphereSet().writeMQOFile(p); }},
      {"native text", [](const std::string& p) { return sphereSolid().writeDataFile(p, 0); }},
      {"native binary", [](const std::string& p) { return sphereSolid().writeDataFile(p, 1); }},
      {"palette",
       [](const std::string& p) {
         zv_Palette palette;
         for (int i = 0; i < 64; ++i) palette.pushPalette(zv_Material());
         zv_FileOutput out;
         out.SetPalette(&palette);
         return out.WritePaletteFile(p, 0);
       }},
      {"BMP", [](const std::string& p) { return noiseImage().saveBMPFile(p, false); }},
      {"PNG", [](const std::string& p) { return noiseImage().savePNGFile(p, true); }},
      {"JPEG", [](const std::string& p) { return noiseImage().saveJPEGFile(p, 95); }},
  };
  return all;
}

// A fresh folder of the test's own.
std::string freshFolder(const std::string& name) {
  const std::string folder = fs::path(zvtest::outPath(name)).string();
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder);
  return folder;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// What the writer writes into a plain new file.
std::string expectedBytes(const Writer& w, const std::string& folder) {
  const std::string path = folder + "/expected";
  EXPECT_TRUE(w.write(path)) << w.name;
  std::string bytes = readText(path);
  std::remove(path.c_str());
  EXPECT_GT(bytes.size(), 4096u) << w.name;
  return bytes;
}

// Runs the write with the soft file-size limit at limit bytes and SIGXFSZ
// ignored, so that a write past it fails with EFBIG.
bool writeUnderSizeLimit(const Writer& w, const std::string& path, rlim_t limit) {
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = limit;
  struct sigaction ignore = {}, before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = w.write(path);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  return written;
}

}  // namespace

TEST(Save, AFailurePartWayKeepsTheOlderFileAndLeavesNothingNew) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("part_way_") + w.name);
    const std::string path = folder + "/model";
    const std::string older(3000, 'o');
    writeText(path, older);
    EXPECT_FALSE(writeUnderSizeLimit(w, path, 2048)) << w.name;
    EXPECT_EQ(readText(path), older) << w.name;
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"model"}) << w.name;

    // Where there was no file, none is left.
    std::remove(path.c_str());
    EXPECT_FALSE(writeUnderSizeLimit(w, path, 2048)) << w.name;
    EXPECT_TRUE(folderNames(folder).empty()) << w.name;
  }
}

TEST(Save, AFileKeepsItsModeAndANewOneFollowsTheUmask) {
  const mode_t mask = umask(022);
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("mode_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    const std::string path = folder + "/model";
    writeText(path, "older");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(w.write(path)) << w.name;
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << w.name;
    EXPECT_TRUE(readText(path) == expected) << w.name;

    const std::string fresh = folder + "/new";
    ASSERT_TRUE(w.write(fresh)) << w.name;
    ASSERT_EQ(stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << w.name;
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"model", "new"})) << w.name;
  }
  umask(mask);
}

TEST(Save, ALinkStaysALinkAndTheFileItNamesIsWritten) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("links_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    fs::create_directories(folder + "/real");
    writeText(folder + "/real/model", "older");
    // A relative link in another folder, and a link to that link.
    fs::create_symlink("real/model", folder + "/link");
    fs::create_symlink("../link", folder + "/real/link2");
    for (const char* name : {"/link", "/real/link2"}) {
      writeText(folder + "/real/model", "older");
      ASSERT_TRUE(w.write(folder + name)) << w.name << name;
      EXPECT_TRUE(fs::is_symlink(folder + "/link")) << w.name << name;
      EXPECT_TRUE(fs::is_symlink(folder + "/real/link2")) << w.name << name;
      EXPECT_TRUE(readText(folder + "/real/model") == expected) << w.name << name;
    }
    // A dangling link makes the file it names.
    fs::create_symlink("made", folder + "/dangling");
    ASSERT_TRUE(w.write(folder + "/dangling")) << w.name;
    EXPECT_TRUE(fs::is_symlink(folder + "/dangling")) << w.name;
    EXPECT_TRUE(readText(folder + "/made") == expected) << w.name;
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{"dangling", "link", "made", "real"})) << w.name;
    EXPECT_EQ(folderNames(folder + "/real"), (std::vector<std::string>{"link2", "model"}))
        << w.name;
  }
}

TEST(Save, ANameOf250CharactersSavesTwice) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("long_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    const std::string path = folder + "/" + std::string(250, 'n');
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(w.write(path)) << w.name << " round " << round;
      EXPECT_TRUE(readText(path) == expected) << w.name;
    }
    EXPECT_EQ(folderNames(folder).size(), 1u) << w.name;
  }
}

TEST(Save, APipeIsWrittenIntoAndStaysAPipe) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("pipe_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    ASSERT_LT(expected.size(), 60000u) << w.name;  // under the pipe's buffer
    const std::string path = folder + "/pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(w.write(path)) << w.name;
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    close(reader);
    EXPECT_TRUE(got == expected) << w.name;
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << w.name;
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"pipe"}) << w.name;
  }
}

// A file that may be written but not replaced by a copy is written in place:
// in a folder that takes no new file, and where the copy could not have the
// file's owner and group (another user's file, here in a sticky folder,
// which would refuse the rename too; a group the saver is not in). One that
// may not be written is refused as a plain open refuses it, although its
// folder would take its replacement. Root may write anything, so when the
// tests run as root the writes run in a child that has become an ordinary
// user, and the files of other owners are made for it.
TEST(Save, AFileThatCannotBeReplacedIsWrittenInPlace) {
  const uid_t nobody = 65534;
  const bool root = geteuid() == 0;
  for (const Writer& w : writers()) {
    // Under /tmp, which any user may reach, unlike the build folder's parents.
    char pattern[] = "/tmp/zv_save_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string expected = expectedBytes(w, folder);
    const std::string locked = folder + "/locked";
    const std::string open = folder + "/open";
    const std::string sticky = folder + "/sticky";
    for (const std::string& f : {locked, open, sticky}) fs::create_directories(f);
    writeText(locked + "/model", "older");
    writeText(open + "/readonly", "older");
    writeText(open + "/group", "older");
    writeText(sticky + "/theirs", "older");
    ASSERT_EQ(chmod((locked + "/model").c_str(), 0666), 0);
    ASSERT_EQ(chmod((open + "/readonly").c_str(), 0444), 0);
    ASSERT_EQ(chmod((sticky + "/theirs").c_str(), 0666), 0);
    if (root) {
      // The saver's own file, of a group it is not in.
      ASSERT_EQ(chown((open + "/group").c_str(), nobody, 0), 0);
      ASSERT_EQ(chmod((open + "/group").c_str(), 0660), 0);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
        _exit(10);
      if (!w.write(locked + "/model")) _exit(11);
      if (w.write(open + "/readonly")) _exit(12);
      if (w.write(locked + "/new")) _exit(13);
      if (root && !w.write(sticky + "/theirs")) _exit(14);
      if (root && !w.write(open + "/group")) _exit(15);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << w.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << w.name;
    EXPECT_TRUE(readText(locked + "/model") == expected) << w.name;
    EXPECT_EQ(readText(open + "/readonly"), "older") << w.name;
    EXPECT_EQ(folderNames(locked), std::vector<std::string>{"model"}) << w.name;
    EXPECT_EQ(folderNames(open), (std::vector<std::string>{"group", "readonly"})) << w.name;
    EXPECT_EQ(folderNames(sticky), std::vector<std::string>{"theirs"}) << w.name;
    if (root) {
      struct stat theirs, group;
      ASSERT_EQ(stat((sticky + "/theirs").c_str(), &theirs), 0);
      ASSERT_EQ(stat((open + "/group").c_str(), &group), 0);
      EXPECT_TRUE(readText(sticky + "/theirs") == expected) << w.name;
      EXPECT_EQ(theirs.st_uid, 0u) << w.name;
      EXPECT_TRUE(readText(open + "/group") == expected) << w.name;
      EXPECT_EQ(group.st_uid, nobody) << w.name;
      EXPECT_EQ(group.st_gid, 0u) << w.name;
      EXPECT_EQ(group.st_mode & 07777, 0660u) << w.name;
    }
    chmod(locked.c_str(), 0755);
    fs::remove_all(folder);
  }
}

// /dev/stdout names the program's open output: it is written into, whether
// that is a pipe or a file, and a file it names is never replaced (the
// program's later output would go to the replaced one).
TEST(Save, TheStandardOutputIsWrittenIntoAndNeverReplaced) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("stdout_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string file = folder + "/out";
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    struct stat before;
    ASSERT_EQ(fstat(out, &before), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // First into the pipe, then into the file, each as standard output.
      close(pipeEnds[0]);
      if (dup2(pipeEnds[1], 1) < 0 || !w.write("/dev/stdout")) _exit(11);
      close(1);
      // The save opens the file anew; the program's own output goes on at
      // its end.
      if (dup2(out, 1) < 0 || !w.write("/dev/stdout") || lseek(1, 0, SEEK_END) < 0 ||
          write(1, "tail", 4) != 4)
        _exit(12);
      _exit(0);
    }
    close(pipeEnds[1]);
    close(out);
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) got.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << w.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << w.name;
    EXPECT_TRUE(got == expected) << w.name;
    EXPECT_TRUE(readText(file) == expected + "tail") << w.name;
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << w.name;
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"out"}) << w.name;
  }
}

// A second name of the file keeps the old contents.
TEST(Save, OnlyTheSavedNameOfAHardLinkedFileChanges) {
  const Writer& w = writers().front();
  const std::string folder = freshFolder("hard_link");
  writeText(folder + "/model", "older");
  ASSERT_EQ(link((folder + "/model").c_str(), (folder + "/other").c_str()), 0);
  ASSERT_TRUE(w.write(folder + "/model"));
  EXPECT_NE(readText(folder + "/model"), "older");
  EXPECT_EQ(readText(folder + "/other"), "older");
}

TEST(Save, PathsThatNameNoWritableFileFailAndChangeNothing) {
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("refused_") + w.name);
    fs::create_directories(folder + "/sub");
    fs::create_symlink("loop_b", folder + "/loop_a");
    fs::create_symlink("loop_a", folder + "/loop_b");
    for (const std::string& path : {folder + "/sub", folder + "/loop_a",
                                    folder + "/missing/model", std::string()}) {
      EXPECT_FALSE(w.write(path)) << w.name << " " << path;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/sub"));
    EXPECT_TRUE(fs::is_empty(folder + "/sub"));
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"loop_a", "loop_b", "sub"}))
        << w.name;
  }
}
