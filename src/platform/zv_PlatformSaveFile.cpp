#include "platform/zv_PlatformSaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the path leads to once the links of its last component are followed.
struct Target {
  enum Kind { kNew, kRegular, kOther } kind = kNew;
  std::string path;
  struct stat status = {};
};

// The folder part of path, with its last slash; empty for a bare name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The device of /proc, whose links (/dev/stdout, /dev/fd/N) name open files
// rather than paths; 0 without it.
dev_t procDevice() {
  static const dev_t device = [] {
    struct stat status;
    return stat("/proc/self", &status) == 0 ? status.st_dev : dev_t(0);
  }();
  return device;
}

// Follows the symbolic links that the last component of path names, as an
// open would (the folders before it are the kernel's to resolve). A link of
// /proc leads to an open file, which is written into as a plain open would
// (replacing it would cut a redirected output off its file). False, with
// errno set, when a link cannot be read or they loop.
bool resolve(const char* path, Target* target) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return false;
      target->kind = Target::kNew;
      target->path = current;
      return true;
    }
    if (!S_ISLNK(status.st_mode) || (procDevice() != 0 && status.st_dev == procDevice())) {
      target->kind = S_ISREG(status.st_mode) ? Target::kRegular : Target::kOther;
      target->path = current;
      target->status = status;
      return true;
    }
    // A link's size is its length, except on file systems that report 0.
    std::size_t size = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 256;
    std::string link;
    for (;;) {
      link.resize(size);
      const ssize_t n = readlink(current.c_str(), &link[0], size);
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) < size) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      if (size >= (1u << 16)) {
        errno = ENAMETOOLONG;
        return false;
      }
      size *= 2;
    }
    current = !link.empty() && link[0] == '/' ? link : folderOf(current) + link;
  }
  errno = ELOOP;
  return false;
}

// The older file, held where resolve() found it by a descriptor that reads
// and writes nothing (O_PATH): every later step that reads or writes the
// older file goes through it, never the file's name again.
struct Older {
  int fd = -1;
  std::string path;  // the name that reaches it through fd (see heldPath)
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  // Mounted on its own (a bind mount of one file, a container's volume of
  // one file): one from its folder's own file system keeps the folder's
  // device number, so only the kernel's mark tells it; without that mark
  // (an older kernel, or a file under a mount seen through another view of
  // its folder) the rename tells it at commit.
  bool mounted = false;
};

// The name through which the process reaches the file its descriptor fd
// holds, whatever has become of the file's own name; without /proc, that
// name (checked again where the file is opened through it).
std::string heldPath(int fd, const std::string& name) {
  return procDevice() != 0 ? "/proc/self/fd/" + std::to_string(fd) : name;
}

enum class Opened { kYes, kRefused, kMoved };

// Takes hold of the regular file that resolve() found, following no link
// and opening nothing (a named pipe put in its place, a device), and checks
// that it is still that file. kRefused, with errno set, when it cannot be
// held; kMoved when something else stands at the name by now, to be
// resolved again.
Opened holdOlder(const Target& target, Older* older) {
  const int fd = ::open(target.path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Opened::kMoved : Opened::kRefused;
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO,
            &status) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return Opened::kRefused;
  }
  if (!S_ISREG(status.stx_mode) || status.stx_ino != target.status.st_ino ||
      makedev(status.stx_dev_major, status.stx_dev_minor) != target.status.st_dev) {
    ::close(fd);
    return Opened::kMoved;
  }
  older->fd = fd;
  older->path = heldPath(fd, target.path);
  older->uid = status.stx_uid;
  older->gid = status.stx_gid;
  older->mode = status.stx_mode;
  older->mounted = (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return Opened::kYes;
}

// Opens the file that held holds (found at name) for writing, without
// cutting it, as a plain open would check it; only once the save writes it
// in place, so that an ordinary save neither copies a file up from an
// overlay's lower layer nor breaks another program's lease on it. Waits on
// no lease (EWOULDBLOCK). -1 with errno set when it may not be written, or
// (ESTALE) when without /proc the name leads to another file by now.
int openForWriting(int held, const std::string& name) {
  // /proc's name is a link to the file; the file's own name is followed no
  // further than it was resolved.
  const int noFollow = procDevice() != 0 ? 0 : O_NOFOLLOW;
  const int fd = ::open(heldPath(held, name).c_str(),
                        O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
  if (fd < 0) return -1;
  struct stat opened, older;
  int error = 0;
  if (procDevice() == 0 && (fstat(fd, &opened) != 0 || fstat(held, &older) != 0 ||
                            opened.st_dev != older.st_dev || opened.st_ino != older.st_ino)) {
    error = ESTALE;
  } else if (fcntl(fd, F_SETFL, 0) != 0) {
    // Not waiting is for the open alone; a file system that passes the flag
    // on to its server would have the writes refused.
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A short name that no other save of this or another process picks at the
// same moment; the exclusive create settles the rare collision.
std::string temporaryName(const std::string& folder, int attempt) {
  static std::atomic<unsigned long> counter{0};
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long mix = stamp * 6364136223846793005ULL +
                                 (static_cast<unsigned long long>(counter.fetch_add(1)) << 8) +
                                 static_cast<unsigned long long>(attempt) +
                                 static_cast<unsigned long long>(getpid()) * 40503ULL +
                                 reinterpret_cast<std::uintptr_t>(&counter);
  static const char kDigits[] = "0123456789abcdef";
  std::string name = folder + ".zv";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(mix >> shift) & 15];
  return name + ".tmp";
}

// Reads a list of attribute names or one attribute's value into out, with
// the size the kernel gives (at most 64 KiB), again while it grows between
// the two calls. False, with errno set, when it cannot be read.
template <class Read>
bool readSized(const Read& read, std::string* out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out->resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t n = read(&(*out)[0], out->size());
    if (n >= 0) {
      out->resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  errno = ERANGE;
  return false;
}

// The names of a list as the kernel gives it, each ended by a NUL.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives the copy (fd) exactly the extended attributes of the older file,
// reached by the name older (through the descriptor that holds it): its
// access list, its user attributes, and the security (but for a file
// capability) and trusted ones this process can see. One the copy
// inherited from its folder's default list is removed; one it already has
// with the same value is left alone (setting a security label, even to the
// value it has, may be refused). False, with errno set, when one cannot be
// read, set or removed.
bool copyAttributes(const std::string& older, int fd) {
  std::string list;
  if (!readSized([&](char* b, std::size_t n) { return listxattr(older.c_str(), b, n); }, &list)) {
    // A file system that keeps no attributes has none to copy.
    return errno == ENOTSUP;
  }
  const std::vector<std::string> wanted = splitNames(list);
  if (!readSized([&](char* b, std::size_t n) { return flistxattr(fd, b, n); }, &list)) {
    if (errno != ENOTSUP) return false;
    list.clear();
  }
  const std::vector<std::string> present = splitNames(list);
  // Those to go first, so that the room they take is free for the rest.
  for (const std::string& name : present) {
    if (!contains(wanted, name) && fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
      return false;
  }
  std::string value, current;
  for (const std::string& name : wanted) {
    // The kernel takes a file capability from any file written to, in place
    // or not: the copy goes without it, instead of the save going in place
    // for want of the right to set it.
    if (name == "security.capability") continue;
    const char* key = name.c_str();
    if (!readSized([&](char* b, std::size_t n) { return getxattr(older.c_str(), key, b, n); },
                   &value)) {
      if (errno == ENODATA) continue;  // removed since it was listed
      return false;
    }
    if (contains(present, name) &&
        readSized([&](char* b, std::size_t n) { return fgetxattr(fd, key, b, n); }, &current) &&
        current == value) {
      continue;
    }
    if (fsetxattr(fd, key, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Creates the temporary file beside target that a rename puts in its
// place; -1 with errno set when the folder refuses it, EPERM when the copy
// could not stand in for the older file, ENOSPC or EDQUOT when its
// attributes found no room (a copy in place would find none either).
int createTemporary(const Target& target, const Older& older, std::string* name) {
  const std::string folder = folderOf(target.path);
  // A new file gets what a plain open gives under the umask; the copy of an
  // older file starts private and takes its mode below.
  const mode_t mode = older.fd >= 0 ? 0600 : 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(folder, attempt);
    const int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The copy must be the older file's in owner, group, mode and
      // extended attributes, or the save would take it from its owner,
      // give it to another group or drop who else may use it (the access
      // list): a process that may not give it those (another user's file,
      // a group it is not in, an attribute it may not set) is refused
      // here. The mode comes last: a change of owner clears set-id bits,
      // and an access list sets the group bits to its mask, which the
      // older file's mode holds.
      if (older.fd >= 0 &&
          (fchown(fd, older.uid, older.gid) != 0 || !copyAttributes(older.path, fd) ||
           fchmod(fd, older.mode & 07777) != 0)) {
        const int error = errno == ENOSPC || errno == EDQUOT ? errno : EPERM;
        ::close(fd);
        unlink(name->c_str());
        errno = error;
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) break;
  }
  name->clear();
  return -1;
}

// Creates a temporary file that has no name at all, for new contents that
// are copied into the older file in place: in the older file's folder, else
// in the temporary folder ($TMPDIR, else /tmp; not taken from the
// environment of a set-id program), else in memory. Only a folder that
// takes no new file, is read-only or keeps no unnamed file passes it on.
int createUnnamed(const std::string& folder) {
  const char* variable = secure_getenv("TMPDIR");
  const char* places[] = {folder.empty() ? "." : folder.c_str(),
                          variable && *variable ? variable : "/tmp"};
  for (const char* place : places) {
    const int fd = ::open(place, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  return memfd_create("zv-save", MFD_CLOEXEC);
}

// File systems whose reservation over a file's own blocks may hold nothing
// for writing over them: those that write every overwritten block anew, and
// those that pass the file on to one of a kind they do not tell (an
// overlay's upper layer, a user-space or network file system's store).
bool reservationMayNotHold(unsigned long type) {
  static const unsigned long kTypes[] = {
      0x9123683e,  // btrfs
      0xca451a4e,  // bcachefs
      0x2fc12fc1,  // ZFS
      0x3434,      // NILFS
      0x794c7630,  // overlayfs
      0x65735546,  // FUSE
      0x6969,      // NFS
      0xfe534d42,  // SMB2
      0xff534d42,  // CIFS
  };
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Whether the file out has room for length bytes written over it from its
// start, checked before the first byte is: the file-size limit, then room
// reserved for them, and where a reservation may not hold them (see above,
// or a file system that cannot reserve) the free room the file system
// reports; one that reports no size and cannot reserve (ramfs) is not
// checked. False, with errno set (EFBIG, ENOSPC, EDQUOT), when they do not
// fit.
bool hasRoom(int out, off_t length) {
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(length) > limit.rlim_cur) {
    errno = EFBIG;
    return false;
  }
  if (length == 0) return true;
  // A file system that reports no size (ramfs) has no free room to check.
  struct statfs room;
  const bool sized = fstatfs(out, &room) == 0 && room.f_blocks > 0;
  const unsigned long long block = sized && room.f_frsize > 0 ? room.f_frsize : 1;
  unsigned long long available = 0;
  if (sized && __builtin_mul_overflow(room.f_bavail, block, &available)) available = ~0ULL;
  const auto roundUp = [block](unsigned long long n) { return (n + block - 1) / block * block; };
  const unsigned long long needed = roundUp(static_cast<unsigned long long>(length));
  const bool anew = sized && reservationMayNotHold(static_cast<unsigned long>(room.f_type));
  // Written anew, every byte takes new room, freed from the older ones
  // only once the copy is done.
  if (anew && available < needed) {
    errno = ENOSPC;
    return false;
  }
  while (fallocate(out, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return false;
    if (!sized || anew) return true;
    // Without a reservation, the blocks the file holds are written over and
    // the rest take free room.
    struct stat status;
    if (fstat(out, &status) != 0) return false;
    const unsigned long long held =
        std::min(static_cast<unsigned long long>(status.st_blocks) * 512,
                 roundUp(static_cast<unsigned long long>(status.st_size)));
    if (needed > held && available < needed - held) {
      errno = ENOSPC;
      return false;
    }
    return true;
  }
  return true;
}

// Takes the file's exclusive lock, so that saves through it copy one at a
// time, waiting up to ten seconds for another save's copy: a lock that
// another program keeps fails the save (EWOULDBLOCK) instead of holding it
// for good. A file system that keeps no locks is copied into without one.
bool lockForCopy(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int pause = 1;; pause = std::min(2 * pause, 100)) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
}

// Writes the finished new contents over the older file out in place, for a
// file that a rename may not replace. They are read through in, the
// descriptor they were written through, and written through out, opened
// from the descriptor that holds the older file since open(): no name is
// looked up again, which another user may have pointed elsewhere. The older
// contents are overwritten only once there is room for the new ones, and
// the file is cut to their length last. Saves through one file copy one at
// a time, so that the one that finishes last is left whole.
bool copyInto(int in, int out) {
  constexpr std::size_t kChunk = std::size_t(1) << 17;
  struct stat status;
  if (in < 0 || out < 0 || fstat(in, &status) != 0) return false;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
  if (!buffer) return false;
  bool copied = lockForCopy(out) && hasRoom(out, status.st_size);
  off_t length = 0;
  while (copied) {
    const ssize_t n = pread(in, buffer.get(), kChunk, length);
    if (n == 0) break;
    if (n < 0) {
      copied = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; done < n && copied;) {
      const ssize_t w =
          pwrite(out, buffer.get() + done, static_cast<std::size_t>(n - done), length + done);
      if (w > 0) {
        done += w;
      } else {
        if (w == 0) errno = EIO;
        copied = w < 0 && errno == EINTR;
      }
    }
    length += n;
  }
  return copied && ftruncate(out, length) == 0;
}

}  // namespace

zv_PlatformSaveFile::~zv_PlatformSaveFile() { discard(); }

std::FILE* zv_PlatformSaveFile::open(const char* path, const char* mode) {
  discard();
  if (!path || !mode || !*path) {
    errno = path && !*path ? ENOENT : EINVAL;
    return nullptr;
  }
  // A name that leads to another file between its resolution and its hold
  // (another save renaming over it, say) is resolved again.
  constexpr int kAttempts = 8;
  Target target;
  Older older;
  for (int attempt = 1;; ++attempt) {
    if (!resolve(path, &target)) return nullptr;
    if (target.kind != Target::kRegular) break;
    const Opened opened = holdOlder(target, &older);
    if (opened == Opened::kYes) break;
    if (opened == Opened::kRefused) return nullptr;
    if (attempt == kAttempts) {
      errno = EAGAIN;
      return nullptr;
    }
  }
  m_older = older.fd;
  // A pipe or a device is written into, never replaced (nor is a folder,
  // whose open fails as it would anyway).
  if (target.kind == Target::kOther) {
    m_file = std::fopen(path, (std::string(mode) + 'e').c_str());
    return m_file;
  }
  int fd = -1;
  std::string temporary;
  // The older file must be one that a plain open could write.
  bool refused = older.fd >= 0 && faccessat(AT_FDCWD, older.path.c_str(), W_OK, AT_EACCESS) != 0;
  if (!refused && !older.mounted) {
    fd = createTemporary(target, older, &temporary);
    // A folder that takes no new file, or is read-only, still lets its files
    // be written, and a file the copy could not stand in for keeps its own
    // inode: both take the new contents in place, as a mounted file does.
    refused = fd < 0 && (older.fd < 0 || (errno != EACCES && errno != EPERM && errno != EROFS));
  }
  m_inPlace = !refused && fd < 0;
  if (m_inPlace) {
    m_writing = openForWriting(older.fd, target.path);
    if (m_writing >= 0) fd = createUnnamed(folderOf(target.path));
  }
  if (fd >= 0) m_file = fdopen(fd, mode);
  if (!m_file) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    discard();
    errno = error;
    return nullptr;
  }
  m_target = target.path;
  m_temporary = temporary;
  return m_file;
}

bool zv_PlatformSaveFile::commit(bool written) {
  if (!m_file) return false;
  if (std::fflush(m_file) != 0 || std::ferror(m_file)) written = false;
  // Kept for a copy in place, which reads the new contents back through it.
  const int contents = written && m_older >= 0 ? fcntl(fileno(m_file), F_DUPFD_CLOEXEC, 0) : -1;
  if (std::fclose(m_file) != 0) written = false;
  m_file = nullptr;
  bool copied = false;
  if (written && m_inPlace) {
    written = copied = copyInto(contents, m_writing);
  } else if (!m_temporary.empty()) {
    bool renamed = false;
    if (written) {
      // A file mounted on its own that the kernel did not mark as such
      // cannot be renamed over either: it takes the new contents in place.
      renamed = std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
      if (!renamed) {
        const bool mountPoint = errno == EBUSY || errno == EXDEV;
        if (mountPoint && m_older >= 0) m_writing = openForWriting(m_older, m_target);
        written = copied = m_writing >= 0 && copyInto(contents, m_writing);
      }
    }
    if (!renamed) unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  if (contents >= 0) ::close(contents);
  // Closing what was written through reports what the writes left unsaid.
  if (m_writing >= 0 && ::close(m_writing) != 0 && copied) written = false;
  m_writing = -1;
  discard();
  return written;
}

void zv_PlatformSaveFile::discard() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_temporary.empty()) {
    unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  for (int* fd : {&m_writing, &m_older}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  m_target.clear();
  m_inPlace = false;
}
