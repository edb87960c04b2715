// Every writer that takes a file name saves so that the user keeps what he
// had: a failure leaves the older file byte for byte (and the disk its free
// room), a file keeps its mode, access list and attributes, a link stays a
// link, a pipe stays a pipe, a file mounted on its own is saved and any name
// can be saved. A save goes only where a plain open of its path would go,
// and finishes in the folder it opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/zv_Palette.h"
#include "format/zv_FileOutput.h"
#include "image/zv_Image.h"
#include "out_test_util.h"
#include "start_program.h"
#include "platform/zv_PlatformSaveFile.h"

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

// Whether the file holds bytes and no more; quicker than readText on large
// contents.
bool holds(const std::string& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string got(bytes.size() + 1, '\0');
  in.read(&got[0], static_cast<std::streamsize>(got.size()));
  return static_cast<std::size_t>(in.gcount()) == bytes.size() &&
         got.compare(0, bytes.size(), bytes) == 0;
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

// An access list as the kernel keeps it in system.posix_acl_access (and
// _default): a version word, then entries of tag, rights and id, ordered by
// tag and id, all little-endian.
struct AclEntry {
  std::uint16_t tag;  // 1 owner, 2 a user, 4 group, 8 a group, 16 mask, 32 others
  std::uint16_t rights;
  std::uint32_t id;
};
constexpr std::uint32_t kNoId = 0xffffffffu;

std::string aclValue(const std::vector<AclEntry>& entries) {
  std::string value;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>((v >> (8 * i)) & 255);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.rights, 2);
    put(e.id, 4);
  }
  return value;
}

// An attribute's value; "(none)" when the file has none.
std::string attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// The file's access list as getfacl writes it on one line
// ("user::rw-,user:65534:rw-,group::---,mask::rw-,other::---"); "(none)"
// when it has none.
std::string aclText(const std::string& path, const char* name = "system.posix_acl_access") {
  const std::string value = attribute(path, name);
  if (value == "(none)") return value;
  auto get = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value[at + i]);
    return v;
  };
  std::string text;
  for (std::size_t at = 4; at + 8 <= value.size(); at += 8) {
    const std::uint32_t tag = get(at, 2), rights = get(at + 2, 2), id = get(at + 4, 4);
    const char* kind = tag <= 2 ? "user" : tag <= 8 ? "group" : tag == 16 ? "mask" : "other";
    if (!text.empty()) text += ',';
    text += std::string(kind) + ':' + (tag == 2 || tag == 8 ? std::to_string(id) : "") + ':';
    text += rights & 4 ? 'r' : '-';
    text += rights & 2 ? 'w' : '-';
    text += rights & 1 ? 'x' : '-';
  }
  return text;
}

bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && written;
}

// The ordinary user the tests that run as root save as.
constexpr uid_t kNobody = 65534;

// Makes the calling process (a child of the test) the ordinary user nobody,
// with no groups of its own; false when it may not.
bool becomeNobody() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// A fresh folder under /tmp, which any user may reach, unlike the build
// folder's parents; empty when none can be made.
std::string folderAnyUserReaches() {
  char pattern[] = "/tmp/zv_save_XXXXXX";
  return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// Puts the calling process (a child of the test) in a mount namespace of
// its own whose mounts reach no other; one that is not root first enters a
// user namespace of its own in which it is. False when the kernel refuses.
bool enterOwnMountNamespace() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
             !writeProcFile("/proc/self/setgroups", "deny") ||
             !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
             !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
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

// A private file shared with one more user through its access list, with an
// attribute of its own: the copy that replaces it has the same list entry
// for entry (the group gains no right, the named user keeps his) and the
// attribute. One the copy inherits from its folder's default list is taken
// off again when the older file had none.
TEST(Save, AFileKeepsItsAccessListAndAttributes) {
  const std::string shared = "user::rw-,user:65534:rw-,group::---,mask::rw-,other::---";
  const std::string sharedList =
      aclValue({{1, 6, kNoId}, {2, 6, 65534}, {4, 0, kNoId}, {16, 6, kNoId}, {32, 0, kNoId}});
  // A default list that gives the group and one more user rights.
  const std::string folderDefault =
      aclValue({{1, 6, kNoId}, {2, 6, 65534}, {4, 6, kNoId}, {16, 6, kNoId}, {32, 0, kNoId}});
  for (const Writer& w : writers()) {
    const std::string folder = freshFolder(std::string("acl_") + w.name);
    const std::string expected = expectedBytes(w, folder);
    const std::string path = folder + "/model";
    writeText(path, "older");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(setAttribute(path, "system.posix_acl_access", sharedList));
    ASSERT_TRUE(setAttribute(path, "user.note", "shared for review"));
    ASSERT_EQ(aclText(path), shared);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(w.write(path)) << w.name;
    EXPECT_TRUE(readText(path) == expected) << w.name;
    EXPECT_EQ(aclText(path), shared) << w.name;
    EXPECT_EQ(attribute(path, "user.note"), "shared for review") << w.name;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0660u) << w.name;  // the group bits are the mask
    EXPECT_NE(after.st_ino, before.st_ino) << w.name << " was not replaced by a copy";

    const std::string inherit = folder + "/inherit";
    fs::create_directories(inherit);
    writeText(inherit + "/model", "older");
    ASSERT_EQ(chmod((inherit + "/model").c_str(), 0600), 0);
    ASSERT_TRUE(setAttribute(inherit, "system.posix_acl_default", folderDefault));
    ASSERT_TRUE(w.write(inherit + "/model")) << w.name;
    EXPECT_EQ(aclText(inherit + "/model"), "(none)") << w.name;
    ASSERT_EQ(stat((inherit + "/model").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0600u) << w.name;
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"inherit", "model"})) << w.name;
    EXPECT_EQ(folderNames(inherit), std::vector<std::string>{"model"}) << w.name;
  }
}

// The ends of the pipes through which a child of inMountNamespace asks the
// test for its outside step and learns how it went.
int gAskOutside = -1, gOutsideDone = -1;

// In a child of inMountNamespace: has the test run the outside step it was
// given, in the namespace the tests run in; true once that step succeeded.
bool runOutside() {
  char byte = 0;
  return write(gAskOutside, &byte, 1) == 1 && read(gOutsideDone, &byte, 1) == 1 && byte == 1;
}

// Makes the calling process (a child of the test) an ordinary user: when
// the tests run as root, the user nobody, with no groups of its own; in the
// user namespace that an ordinary user's child enters, one without the
// capabilities that namespace gave it. False when it may not.
bool becomeOrdinary(bool root) {
  if (root) return becomeNobody();
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return syscall(SYS_capset, &header, none) == 0;
}

// Runs step in a child of a mount namespace of its own, in which prepare
// has run and then host is bind-mounted over box (nothing is when host is
// empty); as an ordinary user when asked. The child may ask for outside to
// run in the test's own namespace (runOutside). The child's exit status: 0
// when step succeeded, 1 when it failed, 10 when the namespace, the
// preparation, the mount or the user could not be had; -1 when it did not
// end by itself within the given seconds.
int inMountNamespace(const std::string& host, const std::string& box, bool ordinaryUser,
                     const std::function<bool()>& step,
                     const std::function<bool()>& prepare = nullptr,
                     const std::function<bool()>& outside = nullptr, int seconds = 60) {
  int ask[2], done[2];
  if (pipe2(ask, O_CLOEXEC) != 0) return -1;
  if (pipe2(done, O_CLOEXEC) != 0) {
    close(ask[0]);
    close(ask[1]);
    return -1;
  }
  const bool root = geteuid() == 0;
  const pid_t child = fork();
  if (child == 0) {
    close(ask[0]);
    close(done[1]);
    gAskOutside = ask[1];
    gOutsideDone = done[0];
    if (!enterOwnMountNamespace() || (prepare && !prepare()) ||
        (!host.empty() && mount(host.c_str(), box.c_str(), nullptr, MS_BIND, nullptr) != 0))
      _exit(10);
    if (ordinaryUser && !becomeOrdinary(root)) _exit(10);
    _exit(step() ? 0 : 1);
  }
  close(ask[1]);
  close(done[0]);
  const int ended = child > 0 ? static_cast<int>(syscall(SYS_pidfd_open, child, 0)) : -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool asking = true;
  int status = -1;
  while (ended >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waits[2] = {{ended, POLLIN, 0}, {ask[0], POLLIN, 0}};
    const int ready =
        left.count() > 0 ? poll(waits, asking ? 2 : 1, static_cast<int>(left.count())) : 0;
    if (ready == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      status = -1;
      break;
    }
    if (ready < 0) continue;
    if (waits[0].revents != 0) {
      if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) status = -1;
      else status = WEXITSTATUS(status);
      break;
    }
    char byte = 0;
    if (read(ask[0], &byte, 1) != 1) {
      asking = false;
      continue;
    }
    byte = outside && outside() ? 1 : 0;
    if (write(done[1], &byte, 1) != 1) asking = false;
  }
  if (ended >= 0) close(ended);
  close(ask[0]);
  close(done[1]);
  return status;
}

// Lays out host/model holding older and box/model to be mounted over it in
// folder.
void layOutMountedModel(const std::string& folder, const std::string& older) {
  fs::create_directories(folder + "/host");
  fs::create_directories(folder + "/box");
  writeText(folder + "/host/model", older);
  writeText(folder + "/box/model", "under the mount");
}

// A folder any user reaches, laid out as above; empty when none can be made.
std::string mountedModelFolder(const std::string& older) {
  const std::string folder = folderAnyUserReaches();
  if (folder.empty()) return folder;
  layOutMountedModel(folder, older);
  chmod(folder.c_str(), 0755);
  return folder;
}

// Gives path a file capability (revision 2, effective, permitting
// CAP_NET_BIND_SERVICE); one that is not root sets it from a user namespace
// of its own, in which it may. False when it cannot.
bool setCapability(const std::string& path) {
  const char value[20] = {1, 0, 0, 2, 0, 4};
  const std::string capability(value, sizeof value);
  if (geteuid() == 0) return setAttribute(path, "security.capability", capability);
  return inMountNamespace("", "", false,
                          [&] { return setAttribute(path, "security.capability", capability); }) ==
         0;
}

// Saves bytes through the save unit's stream as a writer does, running
// between once they are written and before commit(); commit()'s result.
bool saveThroughStream(const std::string& path, const std::string& bytes,
                       const std::function<void()>& between) {
  zv_PlatformSaveFile save;
  std::FILE* file = save.open(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  between();
  return save.commit(written);
}

// A file mounted on its own (a bind mount here) cannot be renamed over: it
// takes the new contents in place once they are complete, and keeps the
// older ones when they never are. Also for a file that its owner, an
// ordinary user, may write but not read.
TEST(Save, AFileMountedOnItsOwnIsWrittenInPlaceOnceComplete) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;
    bool ordinaryUser;
  };
  const Case cases[] = {{"readable", 0644, false}, {"write-only", 0200, true}};
  for (const Writer& w : writers()) {
    for (const Case& c : cases) {
      const std::string folder = folderAnyUserReaches();
      ASSERT_FALSE(folder.empty());
      const std::string expected = expectedBytes(w, folder);
      const std::string host = folder + "/host", box = folder + "/box";
      fs::create_directories(host);
      fs::create_directories(box);
      const std::string older(3000, 'o');
      writeText(host + "/model", older);
      writeText(box + "/model", "under the mount");
      ASSERT_EQ(chmod((host + "/model").c_str(), c.mode), 0);
      ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
      if (root && c.ordinaryUser) {
        ASSERT_EQ(chown((host + "/model").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(box.c_str(), kNobody, kNobody), 0);
      }
      const std::string saved = box + "/model";
      // What the file holds, read by its owner where no one else may.
      const auto contents = [&] {
        if (root) return readText(host + "/model");
        chmod((host + "/model").c_str(), 0600);
        const std::string text = readText(host + "/model");
        chmod((host + "/model").c_str(), c.mode);
        return text;
      };
      EXPECT_EQ(inMountNamespace(host + "/model", saved, c.ordinaryUser,
                                 [&] { return !writeUnderSizeLimit(w, saved, 2048); }),
                0)
          << w.name << " " << c.name << ": a save cut short succeeded";
      EXPECT_EQ(contents(), older) << w.name << " " << c.name;
      EXPECT_EQ(inMountNamespace(host + "/model", saved, c.ordinaryUser,
                                 [&] { return w.write(saved); }),
                0)
          << w.name << " " << c.name << ": the save failed";
      EXPECT_TRUE(contents() == expected) << w.name << " " << c.name;
      EXPECT_EQ(readText(saved), "under the mount") << w.name << " " << c.name;
      EXPECT_EQ(folderNames(host), std::vector<std::string>{"model"}) << w.name << " " << c.name;
      EXPECT_EQ(folderNames(box), std::vector<std::string>{"model"}) << w.name << " " << c.name;
      struct stat status;
      ASSERT_EQ(stat((host + "/model").c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, c.mode) << w.name << " " << c.name;
      fs::remove_all(folder);
    }
  }
}

// The new contents of a mounted file wait in a temporary file that has no
// name, so that no other user can put a link to another file (one the
// saver may read and others may not) in its place before commit(): the
// folder shows no name but the mounted one while the save is under way.
TEST(Save, AMountedFileIsSavedThroughATemporaryFileWithoutAName) {
  for (const Writer& w : writers()) {
    const std::string older(3000, 'o');
    const std::string folder = mountedModelFolder(older);
    ASSERT_FALSE(folder.empty());
    const std::string expected = expectedBytes(w, folder);
    const std::string box = folder + "/box", saved = box + "/model";
    const auto save = [&] {
      std::vector<std::string> during;
      const bool committed = saveThroughStream(saved, expected, [&] { during = folderNames(box); });
      return committed && during == std::vector<std::string>{"model"} &&
             readText(saved) == expected;
    };
    EXPECT_EQ(inMountNamespace(folder + "/host/model", saved, false, save), 0) << w.name;
    EXPECT_EQ(folderNames(box), std::vector<std::string>{"model"}) << w.name;
    fs::remove_all(folder);
  }
}

// Room for the new contents is reserved before the first byte of the older
// ones is overwritten: a mounted file on a file system without that room
// keeps them byte for byte.
TEST(Save, AMountedFileWithoutRoomForTheNewContentsKeepsTheOlder) {
  for (const Writer& w : writers()) {
    const std::string older(1000, 'o');
    const std::string folder = mountedModelFolder("");
    ASSERT_FALSE(folder.empty());
    const std::string host = folder + "/host", saved = folder + "/box/model";
    // One page, which the older file takes; every writer writes more.
    const auto smallDisk = [&] {
      if (mount("zv", host.c_str(), "tmpfs", 0, "size=4k") != 0) return false;
      writeText(host + "/model", older);
      return readText(host + "/model") == older;
    };
    const auto save = [&] { return !w.write(saved) && readText(saved) == older; };
    EXPECT_EQ(inMountNamespace(host + "/model", saved, false, save, smallDisk), 0) << w.name;
    fs::remove_all(folder);
  }
}

// A mounted file is saved through its temporary file whatever attributes it
// carries: here a user attribute, which the temporary file could not take
// in a folder whose file system keeps none (ramfs). A save cut short keeps
// the older file byte for byte; a whole one leaves the new bytes, and the
// attribute stays with the file.
TEST(Save, AMountedFileWithAttributesItsFolderCannotKeepIsSavedThroughTheTemporary) {
  for (const Writer& w : writers()) {
    const std::string older(3000, 'o');
    const std::string folder = mountedModelFolder(older);
    ASSERT_FALSE(folder.empty());
    const std::string expected = expectedBytes(w, folder);
    const std::string host = folder + "/host/model", box = folder + "/box";
    const std::string saved = box + "/model";
    ASSERT_TRUE(setAttribute(host, "user.note", "stays"));
    const auto keepsNoAttributes = [&] {
      if (mount("zv", box.c_str(), "ramfs", 0, nullptr) != 0) return false;
      writeText(saved, "under the mount");
      return readText(saved) == "under the mount" && !setAttribute(saved, "user.note", "x");
    };
    const auto cutShort = [&] { return !writeUnderSizeLimit(w, saved, 2048); };
    EXPECT_EQ(inMountNamespace(host, saved, false, cutShort, keepsNoAttributes), 0) << w.name;
    EXPECT_EQ(readText(host), older) << w.name;
    const auto save = [&] {
      return w.write(saved) && folderNames(box) == std::vector<std::string>{"model"};
    };
    EXPECT_EQ(inMountNamespace(host, saved, false, save, keepsNoAttributes), 0) << w.name;
    EXPECT_TRUE(readText(host) == expected) << w.name;
    EXPECT_EQ(attribute(host, "user.note"), "stays") << w.name;
    fs::remove_all(folder);
  }
}

// A save that cannot rename goes through the descriptor it opened the older
// file with, never its name again: pointing a link on the path elsewhere
// between open() and commit(), or putting a link or a named pipe in the
// mounted name's place from another namespace (where the name is no mount),
// neither lands the new contents in another file (here one only the saver
// may touch) nor keeps the save waiting. The mounted file takes them.
TEST(Save, ASaveThatCannotRenameFollowsNoNameAfterItsOpen) {
  struct Case {
    const char* name;
    const char* saved;  // the path saved to, under the folder
    bool outside;       // the change comes from the test's own namespace
    std::function<bool(const std::string&)> change;
    std::function<bool(const std::string&)> left;  // what the change left, seen from outside
  };
  const auto isLink = [](const std::string& path) { return fs::is_symlink(path); };
  const Case cases[] = {
      {"a link to its folder pointed at another folder", "/user/link/model", false,
       [](const std::string& f) {
         return symlink("own", (f + "/user/new").c_str()) == 0 &&
                rename((f + "/user/new").c_str(), (f + "/user/link").c_str()) == 0;
       },
       [&](const std::string& f) { return isLink(f + "/user/own/model"); }},
      {"its name swapped for a link", "/box/model", true,
       [](const std::string& f) {
         return rename((f + "/box/model").c_str(), (f + "/box/away").c_str()) == 0 &&
                symlink((f + "/secret").c_str(), (f + "/box/model").c_str()) == 0;
       },
       [&](const std::string& f) { return isLink(f + "/box/model"); }},
      {"its name swapped for a named pipe", "/box/model", true,
       [](const std::string& f) {
         return rename((f + "/box/model").c_str(), (f + "/box/away").c_str()) == 0 &&
                mkfifo((f + "/box/model").c_str(), 0666) == 0;
       },
       [](const std::string& f) { return fs::is_fifo(f + "/box/model"); }},
  };
  for (const Writer& w : writers()) {
    for (const Case& c : cases) {
      const std::string f = mountedModelFolder(std::string(3000, 'o'));
      ASSERT_FALSE(f.empty());
      const std::string expected = expectedBytes(w, f);
      fs::create_directories(f + "/user/own");
      fs::create_symlink("../box", f + "/user/link");
      fs::create_symlink(f + "/secret", f + "/user/own/model");
      writeText(f + "/secret", "for the saver only");
      ASSERT_EQ(chmod((f + "/secret").c_str(), 0600), 0);
      const std::string saved = f + c.saved;
      const auto save = [&] {
        bool changed = false;
        const bool committed = saveThroughStream(saved, expected, [&] {
          changed = c.outside ? runOutside() : c.change(f);
        });
        return changed && committed;
      };
      // A save waiting on the pipe would wait for good.
      EXPECT_EQ(inMountNamespace(f + "/host/model", f + "/box/model", false, save, nullptr,
                                 [&] { return c.change(f); }, 10),
                0)
          << w.name << ", " << c.name << ": the save failed, or did not end";
      EXPECT_TRUE(readText(f + "/host/model") == expected) << w.name << ", " << c.name;
      EXPECT_EQ(readText(f + "/secret"), "for the saver only") << w.name << ", " << c.name;
      EXPECT_TRUE(c.left(f)) << w.name << ", " << c.name;
      EXPECT_EQ(folderNames(f + "/host"), std::vector<std::string>{"model"})
          << w.name << ", " << c.name;
      fs::remove_all(f);
    }
  }
}

// A save that cannot rename keeps the older file byte for byte until the
// new contents are complete, wherever the folder refuses their temporary
// file: they wait in the temporary folder, or in memory where that refuses
// it too. Saved as an ordinary user who owns the file but not the folder
// (or, where the folder takes new files, as one who may write it), cut
// short by a size limit and then whole; the file keeps its inode, the
// folders their names. A file under a mount, saved through another view of
// its folder where the kernel marks no mount, is found out by its rename.
TEST(Save, ASaveThatCannotRenameKeepsTheOlderFileUntilItIsComplete) {
  enum Folder { kTakesNoNewFile, kReadOnly, kOpen };
  struct Route {
    const char* name;
    bool mounted;       // host/model is mounted over box/model
    const char* saved;  // the path saved to, under the test's folder
    const char* file;   // where the test sees the file saved
    Folder folder;      // what box is
    bool noTemporary;   // the temporary folder takes no new file either
  };
  const Route routes[] = {
      {"an ordinary file in a folder that takes no new file", false, "/box/model", "/box/model",
       kTakesNoNewFile, false},
      {"a mounted file in a folder that takes no new file", true, "/box/model", "/host/model",
       kTakesNoNewFile, false},
      {"a mounted file where no folder takes a new file", true, "/box/model", "/host/model",
       kTakesNoNewFile, true},
      {"a writable mounted file in a read-only folder", true, "/box/model", "/host/model",
       kReadOnly, false},
      {"a file under a mount, through another view of its folder", true, "/view/model",
       "/box/model", kOpen, false},
  };
  const bool root = geteuid() == 0;
  for (const Writer& w : writers()) {
    for (const Route& r : routes) {
      const std::string older(3000, 'o');
      const std::string f = mountedModelFolder(older);
      ASSERT_FALSE(f.empty());
      const std::string expected = expectedBytes(w, f);
      const std::string box = f + "/box", saved = f + r.saved, file = f + r.file;
      writeText(file, older);
      fs::create_directories(f + "/locked");
      fs::create_directories(f + "/view");
      if (root) {
        ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
      }
      // Not even the folders' owner may add a file, once no capability
      // overrides the mode.
      ASSERT_EQ(chmod(box.c_str(), r.folder == kTakesNoNewFile ? 0555 : 0755), 0);
      ASSERT_EQ(chmod((f + "/locked").c_str(), 0555), 0);
      struct stat before, after;
      ASSERT_EQ(stat(file.c_str(), &before), 0);
      const auto prepare = [&] {
        if (r.noTemporary && setenv("TMPDIR", (f + "/locked").c_str(), 1) != 0) return false;
        if (r.folder == kReadOnly) {
          return mount(box.c_str(), box.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                 mount(nullptr, box.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
        }
        // A view made before the mount, which it does not see.
        return mount(box.c_str(), (f + "/view").c_str(), nullptr, MS_BIND, nullptr) == 0;
      };
      const std::string host = r.mounted ? f + "/host/model" : std::string();
      const bool ordinary = r.folder == kTakesNoNewFile;
      const auto cutShort = [&] { return !writeUnderSizeLimit(w, saved, 2048); };
      EXPECT_EQ(inMountNamespace(host, box + "/model", ordinary, cutShort, prepare), 0)
          << w.name << ", " << r.name << ": a save cut short succeeded";
      EXPECT_EQ(readText(file), older) << w.name << ", " << r.name;
      const auto save = [&] { return w.write(saved); };
      EXPECT_EQ(inMountNamespace(host, box + "/model", ordinary, save, prepare), 0)
          << w.name << ", " << r.name << ": the save failed";
      EXPECT_TRUE(readText(file) == expected) << w.name << ", " << r.name;
      ASSERT_EQ(stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << w.name << ", " << r.name;
      EXPECT_EQ(after.st_mode, before.st_mode) << w.name << ", " << r.name;
      EXPECT_EQ(folderNames(box), std::vector<std::string>{"model"}) << w.name << ", " << r.name;
      EXPECT_TRUE(fs::is_empty(f + "/locked")) << w.name << ", " << r.name;
      chmod(box.c_str(), 0755);
      chmod((f + "/locked").c_str(), 0755);
      fs::remove_all(f);
    }
  }
}

// Makes a new file system in the image file, truncated to size ("114M") and
// given last to the mkfs command; false when that fails, as it does without
// the program that makes it.
bool makeDiskImage(const std::string& image, const std::string& size, const std::string& mkfs) {
  return zvtest::runCommand("truncate -s " + size + " " + image + " && " + mkfs + " " + image +
                            " > /dev/null 2>&1") == 0;
}

// In a child of inMountNamespace: mounts the image at folder through a loop
// device. The device is let go with its last mount, which the namespace
// takes with it however the child ends: no mount or loop device outlives
// the test.
bool mountDiskImage(const std::string& image, const std::string& folder) {
  return zvtest::runCommand("mount -o loop " + image + " " + folder) == 0;
}

// On a file system that writes every overwritten block anew (btrfs), room
// reserved over a file's own blocks holds nothing for the copy: a mounted
// file there, or on an overlay whose upper layer is there, on a disk with
// less free room than the new contents, keeps the older ones byte for byte,
// and takes new ones that fit. Only root gets a loop device to put btrfs on.
TEST(Save, AMountedFileOnACopyOnWriteDiskWithoutRoomKeepsTheOlder) {
  if (geteuid() != 0) {
    std::printf("not a case for an ordinary user, who gets no loop device: btrfs without room\n");
    return;
  }
  const std::string older(std::size_t(1) << 20, 'o');
  for (const Writer& w : writers()) {
    for (const bool overlay : {false, true}) {
      const char* disk = overlay ? "an overlay on btrfs" : "btrfs";
      const std::string f = mountedModelFolder("");
      ASSERT_FALSE(f.empty());
      const std::string expected = expectedBytes(w, f);
      std::string large = expected;
      while (large.size() <= older.size()) large += expected;
      const std::string image = f + "/disk", btrfs = f + "/btrfs", saved = f + "/box/model";
      const std::string host = (overlay ? f + "/host" : btrfs) + "/model";
      fs::create_directories(btrfs);
      ASSERT_TRUE(makeDiskImage(image, "114M", "mkfs.btrfs -q")) << "btrfs-progs are needed";
      // The older file, then a disk filled but for 768 KiB, less than the
      // large contents take.
      const auto fullDisk = [&] {
        if (!mountDiskImage(image, btrfs)) return false;
        if (overlay) {
          for (const char* layer : {"/lower", "/upper", "/work"}) {
            fs::create_directories(btrfs + layer);
          }
          const std::string layers = "lowerdir=" + btrfs + "/lower,upperdir=" + btrfs +
                                     "/upper,workdir=" + btrfs + "/work";
          if (mount("zv", (f + "/host").c_str(), "overlay", 0, layers.c_str()) != 0) return false;
        }
        const int mounted = ::open(btrfs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        writeText(host, older);
        writeText(btrfs + "/slack", std::string(768 << 10, 's'));
        const int filler =
            ::open((btrfs + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        bool full = mounted >= 0 && filler >= 0 && syncfs(mounted) == 0;
        const std::string zeros(1 << 20, '\0');
        for (std::size_t chunk : {std::size_t(1) << 20, std::size_t(1) << 16, std::size_t(4096)}) {
          while (full && write(filler, zeros.data(), chunk) > 0) {
          }
        }
        // What the slack took is free once the deletion is on the disk.
        full = full && syncfs(mounted) == 0 && unlink((btrfs + "/slack").c_str()) == 0 &&
               syncfs(mounted) == 0 && readText(host) == older;
        if (filler >= 0) close(filler);
        if (mounted >= 0) close(mounted);
        return full;
      };
      const auto save = [&] {
        const bool refused = !saveThroughStream(saved, large, [] {}) && holds(saved, older);
        return refused && saveThroughStream(saved, expected, [] {}) && holds(saved, expected);
      };
      EXPECT_EQ(inMountNamespace(host, saved, false, save, fullDisk), 0)
          << w.name << ", " << disk
          << ": the save without room lost the older file, or the one with room failed";
      fs::remove_all(f);
    }
  }
}

// The room the file system holding path leaves an ordinary user, in bytes
// (f_bavail), with its block size; -1 when it cannot be told. Synced first,
// so that what its log still holds is counted.
long long freeRoom(const std::string& path, long long* block = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct statfs room;
  const bool told = fd >= 0 && syncfs(fd) == 0 && fstatfs(fd, &room) == 0;
  if (fd >= 0) close(fd);
  if (!told) return -1;
  if (block) *block = static_cast<long long>(room.f_bsize);
  return static_cast<long long>(room.f_bavail) * static_cast<long long>(room.f_bsize);
}

// What a file holds, told against the older and the new contents, for a
// failure's message.
std::string whatItHolds(const std::string& path, const std::string& older,
                        const std::string& fresh) {
  const std::string got = readText(path);
  if (got == older) return "the older contents";
  if (got == fresh) return "the new contents whole";
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.end(), fresh.begin(), fresh.end()).first - got.begin());
  return std::to_string(got.size()) + " bytes, the first " + std::to_string(same) +
         " of them the new contents'";
}

// In a child of inMountNamespace: the mounted model (see layOutMountedModel)
// laid out in a tmpfs over folder, its host/ a new file system of the given
// size that mkfs makes in an image beside it, and host/model holding older.
// All in memory, so that the disk under the tests does not set their pace,
// and gone with the child's namespace.
bool modelOnNewDisk(const std::string& folder, const std::string& size, const std::string& mkfs,
                    const std::string& older) {
  if (mount("zv", folder.c_str(), "tmpfs", 0, nullptr) != 0) return false;
  layOutMountedModel(folder, "");
  const std::string image = folder + "/image";
  if (!makeDiskImage(image, size, mkfs) || !mountDiskImage(image, folder + "/host")) {
    std::fprintf(stderr, "%s made no disk to mount: e2fsprogs and a loop device are needed\n",
                 mkfs.c_str());
    return false;
  }
  writeText(folder + "/host/model", older);
  return holds(folder + "/host/model", older);
}

// A copy in place that finds no room gives back what it reserved for the
// new contents: a mounted file on ext4 with about 100 MiB free, saved with
// half again as much, keeps the older contents byte for byte, and the disk
// has the free room it had before, within a few blocks, both at once and
// after a remount (which shows what is on the disk itself).
TEST(Save, AMountedFileWithoutRoomGivesBackTheRoomItReserved) {
  ASSERT_EQ(geteuid(), 0u) << "only root gets a loop device to put ext4 on";
  const std::string older(std::size_t(1) << 20, 'o');
  const std::string f = folderAnyUserReaches();
  ASSERT_FALSE(f.empty());
  const std::string disk = f + "/host", host = disk + "/model", saved = f + "/box/model";
  const auto onExt4 = [&] { return modelOnNewDisk(f, "112M", "mkfs.ext4 -q -m 0 -b 4096", older); };
  const auto save = [&] {
    long long block = 0;
    const long long before = freeRoom(disk, &block);
    if (before <= 0) return false;
    const bool refused = !saveThroughStream(saved, std::string(before + before / 2, 'n'), [] {});
    const bool kept = holds(saved, older);
    const long long after = freeRoom(disk);
    // The remount needs the file's own mount gone too, which holds the disk.
    const bool remounted = umount(saved.c_str()) == 0 && umount(disk.c_str()) == 0 &&
                           mountDiskImage(f + "/image", disk);
    const bool keptOnDisk = remounted && holds(host, older);
    const long long afterRemount = remounted ? freeRoom(disk) : -1;
    const auto near = [&](long long room) { return std::llabs(room - before) <= 8 * block; };
    if (!refused || !kept || !keptOnDisk || !near(after) || !near(afterRemount)) {
      std::fprintf(stderr,
                   "the save %s, the file %s; free room before %lld bytes, after %lld, after a "
                   "remount %lld\n",
                   refused ? "failed" : "said true", kept && keptOnDisk ? "kept" : "lost",
                   before, after, afterRemount);
    }
    return refused && kept && keptOnDisk && near(after) && near(afterRemount);
  };
  EXPECT_EQ(inMountNamespace(host, saved, false, save, onExt4, nullptr, 90), 0)
      << "the save without room said true, lost the older file or kept room (10: no disk)";
  fs::remove_all(f);
}

// Where nothing can be reserved (ext2), the data of new contents also takes
// the blocks that map it, which room counted by data blocks misses: a
// mounted 1 MiB file on a disk with about 100 MiB free, saved with new
// contents of sizes across the edge of what its data blocks leave room for,
// either takes them whole or keeps the older contents byte for byte. One
// well within the room is saved.
TEST(Save, AMountedFileOnADiskThatCannotReserveIsSavedWholeOrNotAtTheEdgeOfItsRoom) {
  ASSERT_EQ(geteuid(), 0u) << "only root gets a loop device to put ext2 on";
  struct Size {
    long long offset;  // KiB past the room that free and held data blocks leave
    bool mustSave;
  };
  // From a block past the room to a few hundred KiB short of it: the blocks
  // that map the data take about one in a thousand.
  const Size sizes[] = {{4, false},   {0, false},    {-8, false},  {-32, false},
                        {-64, false}, {-200, false}, {-4096, true}};
  const std::string older(std::size_t(1) << 20, 'o');
  const std::string f = folderAnyUserReaches();
  ASSERT_FALSE(f.empty());
  const std::string disk = f + "/host", host = disk + "/model", saved = f + "/box/model";
  const auto onExt2 = [&] { return modelOnNewDisk(f, "104M", "mkfs.ext2 -q -m 0 -b 4096", older); };
  const auto saveEach = [&] {
    bool all = true;
    for (const Size& size : sizes) {
      writeText(saved, older);
      long long block = 0;
      const long long freeBytes = freeRoom(disk, &block);
      struct stat status;
      if (freeBytes <= 0 || !holds(saved, older) || stat(saved.c_str(), &status) != 0) return false;
      const long long held = std::min(static_cast<long long>(status.st_blocks) * 512,
                                      (status.st_size + block - 1) / block * block);
      const std::string fresh(static_cast<std::size_t>(freeBytes + held + size.offset * 1024), 'n');
      const bool done = saveThroughStream(saved, fresh, [] {});
      const bool whole = done ? holds(saved, fresh) : holds(saved, older);
      if (!whole || (size.mustSave && !done)) {
        std::fprintf(stderr,
                     "%lld KiB past the room (%lld KiB): the save said %s, the file holds %s\n",
                     size.offset, (freeBytes + held) >> 10, done ? "true" : "false",
                     whatItHolds(saved, older, fresh).c_str());
        all = false;
      }
    }
    return all;
  };
  EXPECT_EQ(inMountNamespace(host, saved, false, saveEach, onExt2, nullptr, 90), 0)
      << "a save at the edge of the room lost the older file, or one within it failed (10: no "
         "disk)";
  fs::remove_all(f);
}

// Every descriptor a save opens is closed to the programs that another
// thread starts meanwhile: each program lists its own, and none leads to
// the folder of the saves (the older file, a temporary file) or to memory
// of theirs. Saves through a mounted file and an ordinary one, until 40
// programs have started.
TEST(Save, NoProgramStartedDuringASaveGetsItsDescriptors) {
  const std::string f = mountedModelFolder("older");
  ASSERT_FALSE(f.empty());
  std::string bytes = expectedBytes(writers().front(), f);
  while (bytes.size() < (std::size_t(4) << 20)) bytes += bytes;
  const auto saveWhileProgramsStart = [&] {
    std::atomic<int> started{0}, leaked{0};
    std::atomic<bool> stop{false};
    std::thread starter([&] {
      while (!stop) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        char ls[] = "ls", longForm[] = "-l", fds[] = "/proc/self/fd";
        char* argv[] = {ls, longForm, fds, nullptr};
        char* envp[] = {nullptr};
        pid_t program = -1;
        const int spawned = posix_spawn(&program, "/bin/ls", &actions,
                                        zvtest::defaultSignalAttributes(), argv, envp);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string listing;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) listing.append(buffer, n);
        close(out[0]);
        if (spawned != 0) break;
        waitpid(program, nullptr, 0);
        if (listing.find(f) != std::string::npos || listing.find("memfd:") != std::string::npos)
          ++leaked;
        ++started;
      }
    });
    bool saved = true;
    for (int round = 0; started < 40 && round < 10000 && saved; ++round) {
      saved = saveThroughStream(f + "/box/model", bytes, [] {}) &&
              saveThroughStream(f + "/plain", bytes, [] {});
    }
    stop = true;
    starter.join();
    if (leaked > 0) std::fprintf(stderr, "%d of %d programs held a save's descriptor\n",
                                 leaked.load(), started.load());
    return saved && started >= 40 && leaked == 0;
  };
  EXPECT_EQ(inMountNamespace(f + "/host/model", f + "/box/model", false, saveWhileProgramsStart),
            0);
  fs::remove_all(f);
}

// An ordinary save never opens the older file for writing, which the
// rename that replaces it does not need: a file that another program holds
// a lease on is replaced without breaking the lease, and the file of a
// program while it runs (which may not be written) is replaced too.
TEST(Save, AnOrdinarySaveReplacesAFileThatMayNotBeOpenedForWriting) {
  for (const Writer& w : writers()) {
    const std::string f = freshFolder(std::string("unwritable_") + w.name);
    const std::string expected = expectedBytes(w, f);
    const std::string leased = f + "/leased", running = f + "/running";
    writeText(leased, "older");
    fs::copy_file("/bin/sleep", running);
    ASSERT_EQ(chmod(running.c_str(), 0755), 0);

    // The lease's holder tells that it holds it, and at the end whether it
    // still does; a broken lease's signal would end it.
    int ready[2], end[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(end, O_CLOEXEC), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      close(ready[0]);
      close(end[1]);
      const int fd = ::open(leased.c_str(), O_RDONLY | O_CLOEXEC);
      char byte = fd >= 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 1 : 0;
      if (write(ready[1], &byte, 1) != 1 || !byte) _exit(10);
      while (read(end[0], &byte, 1) > 0) {
      }
      _exit(fcntl(fd, F_GETLEASE) == F_RDLCK ? 0 : 1);
    }
    close(ready[1]);
    close(end[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the lease could not be taken";
    close(ready[0]);
    char sleep[] = "sleep", seconds[] = "60";
    char* argv[] = {sleep, seconds, nullptr};
    pid_t program = -1;
    ASSERT_EQ(posix_spawn(&program, running.c_str(), nullptr, zvtest::defaultSignalAttributes(),
                          argv, environ),
              0);
    const int busy = ::open(running.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_TRUE(busy < 0 && errno == ETXTBSY) << "the program's file could be written";
    if (busy >= 0) close(busy);

    EXPECT_TRUE(w.write(leased)) << w.name << ": the leased file";
    EXPECT_TRUE(w.write(running)) << w.name << ": the running program's file";
    close(end[1]);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << w.name << ": the lease broke";
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(readText(leased) == expected) << w.name;
    EXPECT_TRUE(readText(running) == expected) << w.name;
    EXPECT_EQ(folderNames(f), (std::vector<std::string>{"leased", "running"})) << w.name;
  }
}

// A save in place takes the file's lock, so that saves through it copy one
// at a time, but waits only so long for another program's: one that keeps
// a lock on the file fails the save, with the older file byte for byte, and
// once that program lets go the save goes through.
TEST(Save, ASaveInPlaceWaitsForAnotherProgramsLockOnlySoLong) {
  const Writer& w = writers().front();
  const std::string older(3000, 'o');
  const std::string f = mountedModelFolder(older);
  ASSERT_FALSE(f.empty());
  const std::string expected = expectedBytes(w, f);
  const std::string host = f + "/host/model", saved = f + "/box/model";
  const int locked = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(locked, 0);
  ASSERT_EQ(flock(locked, LOCK_SH), 0);
  EXPECT_EQ(inMountNamespace(host, saved, false, [&] { return !w.write(saved); }), 0)
      << "the save went through the other program's lock";
  EXPECT_EQ(readText(host), older);
  close(locked);
  EXPECT_EQ(inMountNamespace(host, saved, false, [&] { return w.write(saved); }), 0);
  EXPECT_TRUE(readText(host) == expected);
  fs::remove_all(f);
}

// Two saves through one mounted file copy into it one at a time, so that it
// holds one of them whole. Each is large enough that the copies would
// overlap, one twice as long as the other (so that a copy trailing the
// other does not hide the mix by overwriting all of it), and both are let
// go at one moment once they are written; all in memory (a tmpfs over the
// folder), so that the disk does not set the pace.
TEST(Save, TwoSavesThroughOneMountedFileAtOnceLeaveOneWhole) {
  for (const Writer& w : writers()) {
    const std::string folder = folderAnyUserReaches();
    ASSERT_FALSE(folder.empty());
    const std::string host = folder + "/host/model", saved = folder + "/box/model";
    std::string first = expectedBytes(w, folder);
    while (first.size() < (std::size_t(4) << 20)) first += first;
    const std::string second(2 * first.size(), 'b');
    const auto inMemory = [&] {
      if (mount("zv", folder.c_str(), "tmpfs", 0, nullptr) != 0) return false;
      layOutMountedModel(folder, "older");
      return readText(host) == "older";
    };
    const auto saveTwice = [&] {
      int ready[2], go[2];
      if (pipe(ready) != 0 || pipe(go) != 0) return false;
      char byte = 0;
      const pid_t other = fork();
      if (other < 0) return false;
      if (other == 0) {
        close(ready[0]);
        close(go[1]);
        bool waited = false;
        const bool done = saveThroughStream(saved, second, [&] {
          waited = write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 0;
        });
        _exit(done && waited ? 0 : 1);
      }
      close(ready[1]);
      close(go[0]);
      bool waiting = true;
      const auto letGo = [&] {
        if (waiting) close(go[1]);
        waiting = false;
      };
      bool bothReady = false;
      const bool done = saveThroughStream(saved, first, [&] {
        bothReady = read(ready[0], &byte, 1) == 1;
        letGo();
      });
      letGo();
      int status = 0;
      const bool both = waitpid(other, &status, 0) == other && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0 && done && bothReady;
      return both && (holds(host, first) || holds(host, second));
    };
    EXPECT_EQ(inMountNamespace(host, saved, false, saveTwice, inMemory), 0)
        << w.name << ": a save failed or the file mixes both";
    fs::remove_all(folder);
  }
}

// A file capability is never copied, as the kernel takes it from any file
// written to: a file that carries one, which its owner (an ordinary user)
// may not set, is replaced through the temporary file rather than written
// in place. A save cut short keeps the older file byte for byte; a whole
// one replaces it.
TEST(Save, AFileWithACapabilityIsReplacedByACopyWithoutIt) {
  const bool root = geteuid() == 0;
  for (const Writer& w : writers()) {
    const std::string folder = folderAnyUserReaches();
    ASSERT_FALSE(folder.empty());
    const std::string expected = expectedBytes(w, folder);
    const std::string path = folder + "/capable";
    const std::string older(3000, 'o');
    writeText(path, older);
    if (root) {
      // The saver's own file, in its own folder.
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_TRUE(setCapability(path)) << w.name;
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const auto cutShort = [&] { return !writeUnderSizeLimit(w, path, 2048); };
    EXPECT_EQ(inMountNamespace("", "", true, cutShort), 0) << w.name;
    EXPECT_EQ(readText(path), older) << w.name;
    EXPECT_NE(attribute(path, "security.capability"), "(none)") << w.name;
    EXPECT_EQ(inMountNamespace("", "", true, [&] { return w.write(path); }), 0) << w.name;
    EXPECT_TRUE(readText(path) == expected) << w.name;
    EXPECT_EQ(attribute(path, "security.capability"), "(none)") << w.name;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << w.name << " was written in place";
    EXPECT_EQ(after.st_uid, before.st_uid) << w.name;
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"capable"}) << w.name;
    fs::remove_all(folder);
  }
}

// A file that may be written but not replaced by a copy is written in place:
// in a folder that takes no new file, and where the copy could not have the
// file's owner and group (another user's file, here in a sticky folder,
// which would refuse the rename too; a group the saver is not in) or an
// attribute (a security one, which only a privileged process sets). One that
// may not be written is refused as a plain open refuses it, although its
// folder would take its replacement. Root may write anything, so when the
// tests run as root the writes run in a child that has become an ordinary
// user, and the files of other owners are made for it.
TEST(Save, AFileThatCannotBeReplacedIsWrittenInPlace) {
  const bool root = geteuid() == 0;
  for (const Writer& w : writers()) {
    const std::string folder = folderAnyUserReaches();
    ASSERT_FALSE(folder.empty());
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
      ASSERT_EQ(chown((open + "/group").c_str(), kNobody, 0), 0);
      ASSERT_EQ(chmod((open + "/group").c_str(), 0660), 0);
      // The saver's own file, of its own group, with a security attribute.
      writeText(open + "/labelled", "older");
      ASSERT_EQ(chown((open + "/labelled").c_str(), kNobody, kNobody), 0);
      ASSERT_TRUE(setAttribute(open + "/labelled", "security.zv", "label"));
    }
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    struct stat labelledBefore = {};
    if (root) {
      ASSERT_EQ(stat((open + "/labelled").c_str(), &labelledBefore), 0);
    }

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && !becomeNobody()) _exit(10);
      if (!w.write(locked + "/model")) _exit(11);
      if (w.write(open + "/readonly")) _exit(12);
      if (w.write(locked + "/new")) _exit(13);
      if (root && !w.write(sticky + "/theirs")) _exit(14);
      if (root && !w.write(open + "/group")) _exit(15);
      if (root && !w.write(open + "/labelled")) _exit(16);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << w.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << w.name;
    EXPECT_TRUE(readText(locked + "/model") == expected) << w.name;
    EXPECT_EQ(readText(open + "/readonly"), "older") << w.name;
    EXPECT_EQ(folderNames(locked), std::vector<std::string>{"model"}) << w.name;
    EXPECT_EQ(folderNames(open), root ? (std::vector<std::string>{"group", "labelled", "readonly"})
                                      : (std::vector<std::string>{"group", "readonly"}))
        << w.name;
    EXPECT_EQ(folderNames(sticky), std::vector<std::string>{"theirs"}) << w.name;
    if (root) {
      struct stat theirs, group;
      ASSERT_EQ(stat((sticky + "/theirs").c_str(), &theirs), 0);
      ASSERT_EQ(stat((open + "/group").c_str(), &group), 0);
      EXPECT_TRUE(readText(sticky + "/theirs") == expected) << w.name;
      EXPECT_EQ(theirs.st_uid, 0u) << w.name;
      EXPECT_TRUE(readText(open + "/group") == expected) << w.name;
      EXPECT_EQ(group.st_uid, kNobody) << w.name;
      EXPECT_EQ(group.st_gid, 0u) << w.name;
      EXPECT_EQ(group.st_mode & 07777, 0660u) << w.name;
      struct stat labelled;
      ASSERT_EQ(stat((open + "/labelled").c_str(), &labelled), 0);
      EXPECT_TRUE(readText(open + "/labelled") == expected) << w.name;
      EXPECT_EQ(labelled.st_ino, labelledBefore.st_ino) << w.name << " replaced the file";
      EXPECT_EQ(attribute(open + "/labelled", "security.zv"), "label") << w.name;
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

namespace {

// Runs step in a child of the test (see inMountNamespace) that first sets
// each of the kernel's settings (a file under /proc/sys) to its value. They
// are the machine's, not the child's: once the child has ended, however it
// ended (it is killed after the given seconds), the test puts back the
// values it read before, and so does a guard process where the test itself
// is killed first. Other runs of such tests on the machine wait for
// this one, so that none takes another's values for the machine's own: each
// holds a lock on the settings' own files (in the order of their names),
// which leaves nothing behind. The child's status; 10 also when a setting
// cannot be locked, read, set or put back.
int withKernelSettings(std::vector<std::pair<std::string, std::string>> settings,
                       const std::function<bool()>& step, int seconds = 30) {
  std::sort(settings.begin(), settings.end());
  std::vector<int> locks;
  const auto unlock = [&] {
    for (int lock : locks) close(lock);
  };
  // Another holder lets go within its own bound.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * seconds + 10);
  for (const auto& setting : settings) {
    locks.push_back(::open(setting.first.c_str(), O_RDONLY | O_CLOEXEC));
    while (locks.back() < 0 || flock(locks.back(), LOCK_EX | LOCK_NB) != 0) {
      if (locks.back() < 0 || errno != EWOULDBLOCK ||
          std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr, "%s could not be locked\n", setting.first.c_str());
        unlock();
        return 10;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::vector<std::string> before;
  for (const auto& setting : settings) before.push_back(readText(setting.first));
  int status = 10;
  if (std::none_of(before.begin(), before.end(), [](const std::string& v) { return v.empty(); })) {
    // A guard puts the values back too once this process's end of its pipe
    // closes, which also happens where the test is killed (at its time
    // limit, say) before it can; it holds the locks until then. It leaves
    // the test's process group, so as to outlive a kill of the whole group.
    int guard[2];
    pid_t guardian = -1;
    if (pipe2(guard, O_CLOEXEC) == 0) {
      guardian = fork();
      if (guardian < 0) {
        close(guard[0]);
        close(guard[1]);
      }
    }
    if (guardian == 0) {
      close(guard[1]);
      setsid();
      char byte;
      while (read(guard[0], &byte, 1) < 0 && errno == EINTR) {
      }
      for (std::size_t i = 0; i < settings.size(); ++i) {
        writeProcFile(settings[i].first.c_str(), before[i]);
      }
      _exit(0);
    }
    if (guardian > 0) {
      close(guard[0]);
      const auto set = [&] {
        close(guard[1]);  // the child's copy, which would keep the guard waiting
        for (const auto& setting : settings) {
          if (!writeProcFile(setting.first.c_str(), setting.second)) return false;
        }
        return true;
      };
      status = inMountNamespace("", "", false, step, set, nullptr, seconds);
    } else {
      std::fprintf(stderr, "no guard for the kernel's settings could be started\n");
    }
    for (std::size_t i = 0; i < settings.size(); ++i) {
      if (!writeProcFile(settings[i].first.c_str(), before[i])) {
        std::fprintf(stderr, "%s could not be put back to %s\n", settings[i].first.c_str(),
                     before[i].c_str());
        status = 10;
      }
    }
    if (guardian > 0) {
      close(guard[1]);
      waitpid(guardian, nullptr, 0);
    }
  }
  unlock();
  return status;
}

// A plain open's outcome as a message's words.
std::string outcome(bool done, int error) {
  return done ? std::string("succeeds") : std::string("is refused (") + std::strerror(error) + ")";
}

}  // namespace

// A save goes only where a plain open(O_WRONLY | O_CREAT | O_TRUNC) of its
// path would, and is refused as it is, with its errno: the kernel's rules
// for another user's link (protected_symlinks), file (protected_regular)
// and named pipe (protected_fifos) in a sticky folder anyone may write,
// saved by root, are kept both when they are on, and the save is refused
// with nothing changed, and when they are off, and the save reaches what
// the open reaches.
TEST(Save, ASaveGoesOnlyWhereAPlainOpenGoesUnderTheKernelsProtections) {
  ASSERT_EQ(geteuid(), 0u) << "root is needed to set the kernel's protections and to be refused";
  const std::string f = folderAnyUserReaches();
  ASSERT_FALSE(f.empty());
  ASSERT_EQ(chmod(f.c_str(), 0755), 0);
  struct Case {
    const char* name;
    const char* saved;    // the path saved, under the folder
    const char* reached;  // the file it leads to; null for the pipe
  };
  const Case cases[] = {
      {"another user's link to a root-only file", "/sticky/out", "/rootonly/secret"},
      {"another user's dangling link into a root-only folder", "/sticky/dangling",
       "/rootonly/made"},
      {"another user's file", "/sticky/theirs", "/sticky/theirs"},
      {"another user's named pipe", "/sticky/pipe", nullptr},
  };
  const std::string bytes = "new contents\n";
  const std::string rootOnly = f + "/rootonly", sticky = f + "/sticky";
  // Laid out anew for every case: the links, the file and the pipe are
  // nobody's, the sticky folder root's.
  const auto layOut = [&] {
    fs::remove_all(rootOnly);
    fs::remove_all(sticky);
    fs::create_directories(rootOnly);
    fs::create_directories(sticky);
    writeText(rootOnly + "/secret", "for root only");
    const std::string theirs = sticky + "/theirs", pipe = sticky + "/pipe";
    writeText(theirs, "theirs");
    return chmod(rootOnly.c_str(), 0700) == 0 && chmod(sticky.c_str(), 01777) == 0 &&
           symlink((rootOnly + "/secret").c_str(), (sticky + "/out").c_str()) == 0 &&
           symlink((rootOnly + "/made").c_str(), (sticky + "/dangling").c_str()) == 0 &&
           lchown((sticky + "/out").c_str(), kNobody, kNobody) == 0 &&
           lchown((sticky + "/dangling").c_str(), kNobody, kNobody) == 0 &&
           chown(theirs.c_str(), kNobody, kNobody) == 0 && chmod(theirs.c_str(), 0666) == 0 &&
           mkfifo(pipe.c_str(), 0666) == 0 && chown(pipe.c_str(), kNobody, kNobody) == 0;
  };
  const auto names = [&] {
    std::vector<std::string> all = folderNames(rootOnly);
    for (const std::string& name : folderNames(sticky)) all.push_back("sticky/" + name);
    return all;
  };
  const auto contents = [](const std::string& path) {
    return fs::exists(path) ? readText(path) : std::string("(none)");
  };
  // Saves the case's path, then opens it plainly (which cuts what it
  // reaches, so only after the save's outcome is seen).
  const auto judge = [&](const Case& c, const char* protections) {
    if (!layOut()) return false;
    const std::string path = f + c.saved, reached = c.reached ? f + c.reached : std::string();
    // The pipe's reader, so that no open of it waits.
    const int reader = ::open((sticky + "/pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) return false;
    const std::string before = c.reached ? contents(reached) : std::string();
    const std::vector<std::string> namesBefore = names();
    bool saved = false;
    int saveError = 0;
    {
      zv_PlatformSaveFile save;
      errno = 0;
      std::FILE* file = save.open(path.c_str(), "wb");
      saveError = errno;
      saved = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              save.commit(true);
      if (file) saveError = 0;
    }
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    const std::string after = c.reached ? contents(reached) : got;
    const std::vector<std::string> namesAfter = names();
    const int plain = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int plainError = plain < 0 ? errno : 0;
    if (plain >= 0) close(plain);
    close(reader);
    const bool hidden = std::any_of(namesAfter.begin(), namesAfter.end(), [](const std::string& n) {
      return n.find('.') == 0 || n.find("sticky/.") == 0;
    });
    const bool same = plain < 0 ? !saved && saveError == plainError && after == before &&
                                      namesAfter == namesBefore
                                : saved && after == bytes && !hidden;
    if (!same) {
      std::fprintf(stderr,
                   "%s, protections at %s: a plain open %s; the save %s, and the file it leads "
                   "to holds \"%s\" (before: \"%s\")\n",
                   c.name, protections, outcome(plain >= 0, plainError).c_str(),
                   saved ? "succeeds" : outcome(false, saveError).c_str(), after.c_str(),
                   before.c_str());
    }
    return same;
  };
  std::vector<std::string> before;
  const char* kSettings[] = {"/proc/sys/fs/protected_symlinks", "/proc/sys/fs/protected_regular",
                             "/proc/sys/fs/protected_fifos"};
  for (const char* setting : kSettings) before.push_back(readText(setting));
  for (const char* value : {"1", "0"}) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const char* setting : kSettings) settings.emplace_back(setting, value);
    const auto judgeAll = [&] {
      bool all = true;
      for (const Case& c : cases) all = judge(c, value) && all;
      return all;
    };
    EXPECT_EQ(withKernelSettings(settings, judgeAll), 0)
        << "with the protections at " << value
        << ", a save went where a plain open does not, or not where it does";
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(readText(kSettings[i]), before[i]) << kSettings[i] << " was not put back";
    }
  }
  fs::remove_all(f);
}

// An ordinary save finishes in the folder that it opened, by the
// descriptor it holds, never by the path's names again: root saves
// att/d/conf, where att is nobody's folder and d his link to a folder only
// root may write. Once the save is open, nobody plants a file of each name
// that has appeared there into a sticky folder holding root's conf, and
// points d at that folder. The save then replaces the root-only conf, and
// leaves the sticky folder's alone, his planted files as they were, and no
// name of its own behind.
TEST(Save, AnOrdinarySaveFinishesInTheFolderItOpened) {
  ASSERT_EQ(geteuid(), 0u) << "root is needed to save beside another user";
  const std::string f = folderAnyUserReaches();
  ASSERT_FALSE(f.empty());
  const std::string rootOnly = f + "/rootonly", sticky = f + "/sticky", att = f + "/att";
  for (const std::string& folder : {rootOnly, sticky, att}) fs::create_directories(folder);
  writeText(rootOnly + "/conf", "root's settings");
  writeText(sticky + "/conf", "root's other settings");
  ASSERT_EQ(symlink("../rootonly", (att + "/d").c_str()), 0);
  ASSERT_EQ(lchown((att + "/d").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(att.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(rootOnly.c_str(), 0755), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(chmod(f.c_str(), 0755), 0);
  const std::string bytes = "root's new settings";
  std::vector<std::string> planted;
  const auto plant = [&] {
    int names[2];
    if (pipe2(names, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      close(names[0]);
      if (!becomeNobody()) _exit(10);
      for (const std::string& name : folderNames(rootOnly)) {
        if (name == "conf") continue;
        const int fd =
            ::open((sticky + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) _exit(11);
        close(fd);
        const std::string line = name + "\n";
        if (write(names[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
          _exit(12);
      }
      const bool pointed = symlink("../sticky", (att + "/new").c_str()) == 0 &&
                           rename((att + "/new").c_str(), (att + "/d").c_str()) == 0;
      _exit(pointed ? 0 : 13);
    }
    close(names[1]);
    std::string lines;
    char buffer[256];
    for (ssize_t n; (n = read(names[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, n);
    close(names[0]);
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
      planted.push_back(lines.substr(at, end - at));
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  bool changed = false;
  EXPECT_TRUE(saveThroughStream(att + "/d/conf", bytes, [&] { changed = plant(); }))
      << "the save failed";
  ASSERT_TRUE(changed) << "nobody could not plant the names or point the link";
  EXPECT_EQ(readText(rootOnly + "/conf"), bytes);
  EXPECT_EQ(readText(sticky + "/conf"), "root's other settings");
  struct stat status;
  EXPECT_TRUE(stat((sticky + "/conf").c_str(), &status) == 0 && status.st_uid == 0)
      << "the sticky folder's conf is no longer root's";
  EXPECT_EQ(folderNames(rootOnly), std::vector<std::string>{"conf"});
  std::vector<std::string> stickyNames = planted;
  stickyNames.push_back("conf");
  std::sort(stickyNames.begin(), stickyNames.end());
  EXPECT_EQ(folderNames(sticky), stickyNames);
  for (const std::string& name : planted) {
    EXPECT_TRUE(stat((sticky + "/" + name).c_str(), &status) == 0 && status.st_uid == kNobody &&
                status.st_size == 0)
        << "the planted " << name << " is not as nobody left it";
  }
  EXPECT_EQ(folderNames(att), std::vector<std::string>{"d"});
  fs::remove_all(f);
}

// A thread that has a descriptor table of its own (after
// unshare(CLONE_FILES)) saves through its own descriptors, whose numbers
// name unrelated files in the main thread's table: the main thread holds
// them at the lowest free numbers, which the thread frees in its own. The
// saved file takes the new contents and keeps its own access list and
// attributes, by either route, and the unrelated files stay as they were.
TEST(Save, AThreadWithADescriptorTableOfItsOwnSavesThroughItsOwnDescriptors) {
  const std::string shared = "user::rw-,user:65534:rw-,group::---,mask::rw-,other::---";
  const std::string sharedList =
      aclValue({{1, 6, kNoId}, {2, 6, 65534}, {4, 0, kNoId}, {16, 6, kNoId}, {32, 0, kNoId}});
  constexpr int kUnrelated = 10;
  for (const Writer& w : writers()) {
    for (const bool mounted : {false, true}) {
      const char* route = mounted ? "in place" : "by rename";
      const std::string f = mountedModelFolder(std::string(3000, 'o'));
      ASSERT_FALSE(f.empty());
      const std::string expected = expectedBytes(w, f);
      const std::string file = f + "/host/model", saved = mounted ? f + "/box/model" : file;
      ASSERT_EQ(chmod(file.c_str(), 0600), 0);
      ASSERT_TRUE(setAttribute(file, "system.posix_acl_access", sharedList));
      ASSERT_TRUE(setAttribute(file, "user.note", "its own"));
      fs::create_directories(f + "/unrelated");
      const auto unrelated = [&](int k) { return f + "/unrelated/" + std::to_string(k); };
      for (int k = 0; k < kUnrelated; ++k) {
        writeText(unrelated(k), "unrelated " + std::to_string(k));
        ASSERT_TRUE(setAttribute(unrelated(k), "user.note", "unrelated"));
      }
      const auto save = [&] {
        std::vector<int> held;
        for (int k = 0; k < kUnrelated; ++k) {
          held.push_back(::open(unrelated(k).c_str(), O_RDONLY | O_CLOEXEC));
        }
        bool unshared = false, done = false;
        std::thread saver([&] {
          unshared = unshare(CLONE_FILES) == 0;
          if (!unshared) return;
          for (int fd : held) close(fd);
          done = w.write(saved);
        });
        saver.join();
        bool stillHeld = true;
        for (int fd : held) stillHeld = fd >= 0 && close(fd) == 0 && stillHeld;
        return unshared && stillHeld && done;
      };
      EXPECT_EQ(inMountNamespace(mounted ? file : std::string(), saved, false, save), 0)
          << w.name << " " << route << ": the save failed";
      EXPECT_TRUE(readText(file) == expected) << w.name << " " << route;
      EXPECT_EQ(aclText(file), shared) << w.name << " " << route;
      EXPECT_EQ(attribute(file, "user.note"), "its own") << w.name << " " << route;
      for (int k = 0; k < kUnrelated; ++k) {
        EXPECT_TRUE(readText(unrelated(k)) == "unrelated " + std::to_string(k))
            << w.name << " " << route << ": unrelated file " << k << " was written";
        EXPECT_EQ(attribute(unrelated(k), "user.note"), "unrelated") << w.name << " " << route;
      }
      EXPECT_EQ(folderNames(f + "/host"), std::vector<std::string>{"model"})
          << w.name << " " << route;
      fs::remove_all(f);
    }
  }
}

// A name that is a named pipe at the save's first look may be another file
// once it is opened: while another thread swaps the pipe and a link to a
// regular file between the name and another, saves of it that then fail
// (commit(false)) never cut or write the regular file. The pipe's reader
// stays open, so that no open waits for one. Bounded in rounds and time;
// the rounds that the race was won in are counted.
TEST(Save, ANamedPipeReplacedByALinkDuringTheOpenLeavesTheLinkedFileAlone) {
  const std::string f = freshFolder("pipe_race");
  const std::string precious = f + "/real/precious", name = f + "/name", other = f + "/other";
  const std::string kept = "the regular file's contents";
  fs::create_directories(f + "/real");
  writeText(precious, kept);
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  ASSERT_EQ(symlink("real/precious", other.c_str()), 0);
  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::atomic<bool> stop{false}, swapFailed{false};
  std::atomic<long> swaps{0};
  // One call a swap, so that the name changes as often as it can.
  std::thread swapper([&] {
    while (!stop) {
      if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
        swapFailed = true;
        break;
      }
      ++swaps;
    }
  });
  constexpr int kRounds = 5000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int rounds = 0, harmed = 0;
  char buffer[4096];
  for (; rounds < kRounds && std::chrono::steady_clock::now() < deadline; ++rounds) {
    {
      zv_PlatformSaveFile save;
      if (std::FILE* file = save.open(name.c_str(), "wb")) {
        std::fputs("new contents of a failed save", file);
        save.commit(false);
      }
    }
    while (read(reader, buffer, sizeof buffer) > 0) {
    }
    if (!holds(precious, kept)) {
      ++harmed;
      writeText(precious, kept);
    }
  }
  stop = true;
  swapper.join();
  close(reader);
  std::printf("the regular file was cut or written in %d of %d rounds (%ld swaps)\n", harmed,
              rounds, swaps.load());
  EXPECT_FALSE(swapFailed) << "the name could not be swapped";
  EXPECT_EQ(harmed, 0) << "the regular file was cut or written in " << harmed << " of " << rounds
                       << " rounds";
  EXPECT_EQ(folderNames(f + "/real"), std::vector<std::string>{"precious"});
}
