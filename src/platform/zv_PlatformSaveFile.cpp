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

// A descriptor closed when it goes out of scope, keeping errno.
class Descriptor {
public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }
  int release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (m_fd >= 0) {
      const int error = errno;
      ::close(m_fd);
      errno = error;
    }
    m_fd = fd;
  }

private:
  int m_fd;
};

// The device of /proc, whose links (/dev/stdout, /dev/fd/N) name open files
// rather than paths; 0 without it.
dev_t procDevice() {
  static const dev_t device = [] {
    struct stat status;
    return stat("/proc/self", &status) == 0 ? status.st_dev : dev_t(0);
  }();
  return device;
}

// Whether /proc names the calling thread's own descriptors: a thread with a
// table of its own (unshare(CLONE_FILES)) finds its descriptor N under
// /proc/thread-self/fd, while /proc/self/fd/N is the process's.
bool threadDescriptors() {
  static const bool has = [] {
    struct stat status;
    return stat("/proc/thread-self/fd", &status) == 0;
  }();
  return has;
}

// The name through which the calling thread reaches the file its
// descriptor fd holds, whatever has become of the file's own name; without
// /proc, text, the file's name (checked again where it is opened).
std::string heldPath(int fd, const std::string& text) {
  return threadDescriptors() ? "/proc/thread-self/fd/" + std::to_string(fd) : text;
}

dev_t deviceOf(const struct statx& status) {
  return makedev(status.stx_dev_major, status.stx_dev_minor);
}

// The text of path before its last component (with its last slash; empty
// for a bare name) and that component.
void splitPath(const std::string& path, std::string* folder, std::string* name) {
  const std::size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a plain open of the path writes, as the kernel resolves it: the
// folder that holds the file and the file's name in it, and what stands at
// that name. Descriptors that open nothing (O_PATH) hold the folder and the
// file from then on.
struct Place {
  enum Kind {
    kNew,      // nothing is there yet: a file of that name is made
    kRegular,  // a regular file, replaced
    kOther,    // written into, never replaced: a named pipe, a device, a
               // folder (whose open fails as it would anyway), or an open
               // file reached through a link of /proc (/dev/stdout)
  } kind = kNew;
  Descriptor folder;
  std::string name;
  Descriptor file;  // -1 when kind is kNew
  struct statx status = {};
  bool throughProc = false;
  std::string text;  // the file's path as text, for a system without /proc
};

constexpr unsigned kStatusMask =
    STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO;

enum class Opened { kYes, kRefused, kMoved };

// Finds the place of path as the kernel would, following the links of its
// last component one at a time from the folder that holds each (those of
// its folders are the kernel's to follow). Whether each such link may be
// followed is the kernel's verdict too (fs.protected_symlinks, a loop): a
// link it refuses refuses the save, with the errno a plain open gets.
// kRefused, with errno set, when the path leads nowhere a plain open could
// write; kMoved when a link changed while it was followed, to be resolved
// again.
Opened resolve(const char* path, Place* place) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::string folderText;
  splitPath(path, &folderText, &place->name);
  place->text = path;
  place->folder.reset(::open(folderText.empty() ? "." : folderText.c_str(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (place->folder.get() < 0) return Opened::kRefused;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    const int folder = place->folder.get();
    const char* name = place->name.c_str();
    // A name that ended in a slash stands for the folder itself.
    place->file.reset(::openat(folder, *name ? name : ".", O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (place->file.get() < 0) {
      if (errno != ENOENT) return Opened::kRefused;
      place->kind = Place::kNew;
      return Opened::kYes;
    }
    struct statx& status = place->status;
    if (statx(place->file.get(), "", AT_EMPTY_PATH, kStatusMask, &status) != 0)
      return Opened::kRefused;
    const bool link = S_ISLNK(status.stx_mode);
    // A link of /proc leads to an open file, which is written into as a
    // plain open would (replacing it would cut a redirected output off its
    // file).
    place->throughProc = link && procDevice() != 0 && deviceOf(status) == procDevice();
    if (place->throughProc) {
      place->file.reset(::openat(folder, name, O_PATH | O_CLOEXEC));
      if (place->file.get() < 0 ||
          statx(place->file.get(), "", AT_EMPTY_PATH, kStatusMask, &status) != 0)
        return Opened::kRefused;
    }
    if (!link || place->throughProc) {
      place->kind = S_ISREG(status.stx_mode) && !place->throughProc ? Place::kRegular
                                                                     : Place::kOther;
      return Opened::kYes;
    }
    // The kernel's verdict on following the link (and those it leads to),
    // taken by its name: the link held must still be the one there.
    Descriptor followed(::openat(folder, name, O_PATH | O_CLOEXEC));
    if (followed.get() < 0 && errno != ENOENT) return Opened::kRefused;
    struct statx there;
    if (statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_INO, &there) != 0 ||
        there.stx_ino != status.stx_ino || deviceOf(there) != deviceOf(status))
      return Opened::kMoved;
    char target[4096];
    const ssize_t n = readlinkat(place->file.get(), "", target, sizeof target);
    if (n <= 0) {
      if (n == 0) errno = ENOENT;  // a link names something
      return Opened::kRefused;
    }
    if (static_cast<std::size_t>(n) == sizeof target) {
      errno = ENAMETOOLONG;
      return Opened::kRefused;
    }
    const std::string body(target, static_cast<std::size_t>(n));
    std::string bodyFolder;
    splitPath(body, &bodyFolder, &place->name);
    place->text = body[0] == '/' ? body : folderText + body;
    folderText = place->text.substr(0, place->text.size() - place->name.size());
    if (!bodyFolder.empty()) {
      place->folder.reset(::openat(folder, bodyFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (place->folder.get() < 0) return Opened::kRefused;
    }
  }
  errno = ELOOP;
  return Opened::kRefused;
}

// A setting of the kernel's under /proc/sys, as a number; 0 when it cannot
// be read (the kernel's default).
int kernelSetting(const char* path) {
  Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
  char text[16] = {};
  if (fd.get() < 0 || read(fd.get(), text, sizeof text - 1) <= 0) return 0;
  return std::atoi(text);
}

// Whether the kernel refuses a plain open(O_CREAT) of the existing file
// status found in folder by its rule for sticky folders: another user's
// file, one the folder's owner does not own either, in a sticky folder
// that anyone may write (or, at level 2, its group), is opened only by its
// owner; for a regular file or a named pipe only while fs.protected_regular
// or fs.protected_fifos asks for it. A folder fails such an open anyway.
bool refusedInStickyFolder(int folder, const struct statx& status) {
  const uid_t uid = status.stx_uid;
  if (S_ISDIR(status.stx_mode) || uid == geteuid()) return false;
  struct stat owner;
  if (fstat(folder, &owner) != 0 || !(owner.st_mode & S_ISVTX) || owner.st_uid == uid)
    return false;
  const bool regular = S_ISREG(status.stx_mode), fifo = S_ISFIFO(status.stx_mode);
  const int level = regular ? kernelSetting("/proc/sys/fs/protected_regular")
                    : fifo  ? kernelSetting("/proc/sys/fs/protected_fifos")
                            : 1;
  if (level == 0) return false;
  return (owner.st_mode & S_IWOTH) != 0 || (level >= 2 && (owner.st_mode & S_IWGRP) != 0);
}

// Opens the file that held holds, named name in folder, with flags, as a
// plain open would check it, and checks that it is that file: -1 with
// errno set when it may not be opened, or (ESTALE) when without /proc the
// name leads to another file by now.
int reopen(int held, int folder, const std::string& name, int flags) {
  // /proc's name is a link to the file; the file's own name is followed no
  // further than it was resolved.
  Descriptor fd(threadDescriptors() ? ::open(heldPath(held, name).c_str(), flags)
                                    : ::openat(folder, name.c_str(), flags | O_NOFOLLOW));
  if (fd.get() < 0) return -1;
  struct stat opened, older;
  if (fstat(fd.get(), &opened) != 0 || fstat(held, &older) != 0 ||
      opened.st_dev != older.st_dev || opened.st_ino != older.st_ino) {
    errno = ESTALE;
    return -1;
  }
  return fd.release();
}

// Opens the older file for writing, without cutting it; only once the save
// writes it in place, so that an ordinary save neither copies a file up
// from an overlay's lower layer nor breaks another program's lease on it.
// Waits on no lease (EWOULDBLOCK).
int openForWriting(int held, int folder, const std::string& name) {
  Descriptor fd(reopen(held, folder, name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // Not waiting is for the open alone; a file system that passes the flag
  // on to its server would have the writes refused.
  if (fd.get() < 0 || fcntl(fd.get(), F_SETFL, 0) != 0) return -1;
  return fd.release();
}

// A short name that no other save of this or another process picks at the
// same moment; the exclusive create settles the rare collision.
std::string temporaryName(int attempt) {
  static std::atomic<unsigned long> counter{0};
  const auto stamp =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long mix = stamp * 6364136223846793005ULL +
                                 (static_cast<unsigned long long>(counter.fetch_add(1)) << 8) +
                                 static_cast<unsigned long long>(attempt) +
                                 static_cast<unsigned long long>(getpid()) * 40503ULL +
                                 reinterpret_cast<std::uintptr_t>(&counter);
  static const char kDigits[] = "0123456789abcdef";
  std::string name = ".zv";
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

// Creates the temporary file in folder that a rename puts in the place of
// the older file; -1 with errno set when the folder refuses it, EPERM when
// the copy could not stand in for the older file, ENOSPC or EDQUOT when its
// attributes found no room (a copy in place would find none either). older
// is -1 when there is no older file, else its status and attributes' name.
int createTemporary(int folder, int older, const struct statx& status,
                    const std::string& attributes, std::string* name) {
  // A new file gets what a plain open gives under the umask; the copy of an
  // older file starts private and takes its mode below.
  const mode_t mode = older >= 0 ? 0600 : 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(attempt);
    const int fd = ::openat(folder, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The copy must be the older file's in owner, group, mode and
      // extended attributes, or the save would take it from its owner,
      // give it to another group or drop who else may use it (the access
      // list): a process that may not give it those (another user's file,
      // a group it is not in, an attribute it may not set) is refused
      // here. The mode comes last: a change of owner clears set-id bits,
      // and an access list sets the group bits to its mask, which the
      // older file's mode holds.
      if (older >= 0 && (fchown(fd, status.stx_uid, status.stx_gid) != 0 ||
                         !copyAttributes(attributes, fd) ||
                         fchmod(fd, status.stx_mode & 07777) != 0)) {
        const int error = errno == ENOSPC || errno == EDQUOT ? errno : EPERM;
        ::close(fd);
        unlinkat(folder, name->c_str(), 0);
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
int createUnnamed(int folder) {
  const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  const char* variable = secure_getenv("TMPDIR");
  const int other = ::open(variable && *variable ? variable : "/tmp",
                           O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return other >= 0 ? other : memfd_create("zv-save", MFD_CLOEXEC);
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
// fit. reserved tells whether a reservation was asked for, which may hold
// blocks past the file's end even where it failed.
bool hasRoom(int out, off_t length, bool* reserved) {
  *reserved = false;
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
  *reserved = true;
  while (fallocate(out, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return false;
    *reserved = false;
    if (!sized || anew) return true;
    // Without a reservation, the blocks the file holds are written over and
    // the rest take free room, and so do the blocks that map them: on a
    // file system without extents (ext2, ext3) an indirect block for every
    // block's worth of block numbers, counted twice, and a few more for the
    // blocks that map those.
    struct stat status;
    if (fstat(out, &status) != 0) return false;
    const unsigned long long held =
        std::min(static_cast<unsigned long long>(status.st_blocks) * 512,
                 roundUp(static_cast<unsigned long long>(status.st_size)));
    if (needed <= held) return true;
    const unsigned long long added = needed - held;
    const unsigned long long numbersPerBlock = std::max(block / 4, 1ULL);
    const unsigned long long mapping = (2 * (added / block / numbersPerBlock) + 4) * block;
    if (available < added || available - added < mapping) {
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

// Writes bytes [from, to) of in over the same bytes of out: within the
// kernel where it copies between the two (copy_file_range), else through
// buffer. False, with errno set, when a read or write fails.
bool copyRange(int in, int out, off_t from, off_t to, char* buffer, std::size_t size) {
  bool inKernel = true;
  for (off_t at = from; at < to;) {
    if (inKernel) {
      loff_t source = at, target = at;
      const ssize_t n = copy_file_range(in, &source, out, &target,
                                        static_cast<std::size_t>(to - at), 0);
      if (n > 0) {
        at += n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Another file system, or one that cannot: the rest goes through the
      // buffer.
      inKernel = n < 0 && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP &&
                 errno != ENOSYS && errno != EBADF;
      if (inKernel) return false;
    }
    const ssize_t n = pread(in, buffer, std::min(size, static_cast<std::size_t>(to - at)), at);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = EIO;  // the new contents are the save's own: none vanish
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = pwrite(out, buffer + done, static_cast<std::size_t>(n - done), at + done);
      if (w > 0) {
        done += w;
      } else if (w == 0 || errno != EINTR) {
        if (w == 0) errno = EIO;
        return false;
      }
    }
    at += n;
  }
  return true;
}

// Cuts the file fd to length, keeping errno: after a failed copy, which
// reports its own error.
void cutTo(int fd, off_t length) {
  const int error = errno;
  const int cut = ftruncate(fd, length);
  static_cast<void>(cut);
  errno = error;
}

// Writes the finished new contents over the older file out in place, for a
// file that a rename may not replace. They are read through in, the
// descriptor they were written through, and written through out, opened
// from the descriptor that holds the older file since open(): no name is
// looked up again, which another user may have pointed elsewhere. The older
// contents are overwritten only once there is room for the new ones, and
// then only once the part past their end is written, which takes the new
// room where none could be reserved: a failure up to then cuts the file
// back to its older length, which leaves it byte for byte and gives back
// the room reserved for the save. The file is cut to the new length last.
// Saves through one file copy one at a time, so that the one that finishes
// last is left whole.
bool copyInto(int in, int out) {
  constexpr std::size_t kChunk = std::size_t(1) << 17;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
  struct stat contents, older;
  // The older length as the save before this one left it.
  if (!buffer || in < 0 || out < 0 || !lockForCopy(out) || fstat(in, &contents) != 0 ||
      fstat(out, &older) != 0)
    return false;
  const off_t length = contents.st_size;
  const off_t overwritten = std::min(length, older.st_size);
  bool reserved = false;
  const bool fits = hasRoom(out, length, &reserved);
  // A failure before the older bytes are written over cuts the file back
  // to its older length: what was written or reserved past it goes back.
  if (!fits || !copyRange(in, out, overwritten, length, buffer.get(), kChunk)) {
    if (reserved || length > overwritten) cutTo(out, older.st_size);
    return false;
  }
  if (!copyRange(in, out, 0, overwritten, buffer.get(), kChunk)) {
    // What was reserved past what is written goes back.
    struct stat now;
    if (reserved && fstat(out, &now) == 0) cutTo(out, now.st_size);
    return false;
  }
  return ftruncate(out, length) == 0;
}

}  // namespace

zv_PlatformSaveFile::~zv_PlatformSaveFile() { discard(); }

std::FILE* zv_PlatformSaveFile::open(const char* path, const char* mode) {
  discard();
  if (!path || !mode || !*path) {
    errno = path && !*path ? ENOENT : EINVAL;
    return nullptr;
  }
  // A link that changes while it is followed (another save renaming over
  // it, say) is followed again.
  constexpr int kAttempts = 8;
  Place place;
  for (int attempt = 1;; ++attempt) {
    const Opened opened = resolve(path, &place);
    if (opened == Opened::kYes) break;
    if (opened == Opened::kRefused) return nullptr;
    if (attempt == kAttempts) {
      errno = EAGAIN;
      return nullptr;
    }
  }
  const int folder = place.folder.get();
  if (place.kind != Place::kNew && !place.throughProc &&
      refusedInStickyFolder(folder, place.status)) {
    errno = EACCES;
    return nullptr;
  }
  if (place.kind == Place::kOther) {
    // Written into, never replaced, and opened through what holds it: a
    // pipe waits for its reader, and an open file of /proc is cut, as a
    // plain open would.
    const int flags =
        O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(place.status.stx_mode) ? O_TRUNC : 0);
    Descriptor fd(reopen(place.file.get(), folder, place.name, flags));
    if (fd.get() >= 0) m_file = fdopen(fd.get(), mode);
    if (m_file) fd.release();
    return m_file;
  }
  const int older = place.kind == Place::kRegular ? place.file.get() : -1;
  const std::string attributes = older >= 0 ? heldPath(older, place.text) : std::string();
  // The older file must be one that a plain open could write.
  bool refused = older >= 0 && faccessat(AT_FDCWD, attributes.c_str(), W_OK, AT_EACCESS) != 0;
  // Mounted on its own (a bind mount of one file, a container's volume of
  // one file): one from its folder's own file system keeps the folder's
  // device number, so only the kernel's mark tells it; without that mark
  // (an older kernel, or a file under a mount seen through another view of
  // its folder) the rename tells it at commit.
  const bool mounted = older >= 0 && (place.status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  Descriptor fd;
  std::string temporary;
  if (!refused && !mounted) {
    fd.reset(createTemporary(folder, older, place.status, attributes, &temporary));
    // A folder that takes no new file, or is read-only, still lets its files
    // be written, and a file the copy could not stand in for keeps its own
    // inode: both take the new contents in place, as a mounted file does.
    refused = fd.get() < 0 && (older < 0 || (errno != EACCES && errno != EPERM && errno != EROFS));
  }
  m_inPlace = !refused && fd.get() < 0;
  if (m_inPlace) {
    m_writing = openForWriting(older, folder, place.name);
    if (m_writing >= 0) fd.reset(createUnnamed(folder));
  }
  if (fd.get() >= 0) m_file = fdopen(fd.get(), mode);
  if (!m_file) {
    const int error = errno;
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    discard();
    errno = error;
    return nullptr;
  }
  fd.release();
  m_folder = place.folder.release();
  m_name = place.name;
  m_older = place.file.release();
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
      renamed = renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) == 0;
      if (!renamed) {
        const bool mountPoint = errno == EBUSY || errno == EXDEV;
        if (mountPoint && m_older >= 0) m_writing = openForWriting(m_older, m_folder, m_name);
        written = copied = m_writing >= 0 && copyInto(contents, m_writing);
      }
    }
    if (!renamed) unlinkat(m_folder, m_temporary.c_str(), 0);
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
    unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
  }
  for (int* fd : {&m_writing, &m_older, &m_folder}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  m_name.clear();
  m_inPlace = false;
}
