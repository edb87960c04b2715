#include "platform/zv_PlatformSaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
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

// Whether path (not a link) is mounted on its own: a bind mount of one file,
// a container's volume of one file. One from its folder's own file system
// keeps the folder's device number, so only the kernel's mark tells it;
// without that mark (an older kernel) the rename tells it at commit.
bool isMountRoot(const std::string& path) {
  struct statx status;
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) == 0 &&
         (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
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

// Gives the copy (fd) exactly the extended attributes of the older file: its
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

// Creates the temporary file beside target; -1 with errno set when the
// folder refuses it, EPERM when the copy could not stand in for the older
// file, ENOSPC or EDQUOT when its attributes found no room (in place, the
// save would then risk the older file for want of room too). For a file
// mounted on its own (copied into, never replaced) it stays the saver's
// private file with none of the older file's attributes, which stay with
// that file.
int createTemporary(const Target& target, bool mounted, std::string* name) {
  const std::string folder = folderOf(target.path);
  // A new file gets what a plain open gives under the umask; the copy of an
  // older file starts private and takes its mode below.
  const mode_t mode = target.kind == Target::kRegular ? 0600 : 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(folder, attempt);
    const int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (target.kind == Target::kRegular && !mounted) {
        // The copy must be the older file's in owner, group, mode and
        // extended attributes, or the save would take it from its owner,
        // give it to another group or drop who else may use it (the access
        // list): a process that may not give it those (another user's file,
        // a group it is not in, an attribute it may not set) is refused
        // here. The mode comes last: a change of owner clears set-id bits,
        // and an access list sets the group bits to its mask, which the
        // older file's mode holds.
        const struct stat& old = target.status;
        if (fchown(fd, old.st_uid, old.st_gid) != 0 || !copyAttributes(target.path, fd) ||
            fchmod(fd, old.st_mode & 07777) != 0) {
          const int error = errno == ENOSPC || errno == EDQUOT ? errno : EPERM;
          ::close(fd);
          unlink(name->c_str());
          errno = error;
          return -1;
        }
      }
      return fd;
    }
    if (errno != EEXIST) break;
  }
  name->clear();
  return -1;
}

// Reserves the first length bytes of the file fd, so that writing them
// takes no more room; the file's length and contents stay as they are.
// False only for want of room: a file system that cannot reserve
// (EOPNOTSUPP) is written into all the same.
bool reserveRoom(int fd, off_t length) {
  if (length == 0) return true;
  while (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
    if (errno != EINTR) return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
  }
  return true;
}

// Writes the finished new contents over the file to in place, for a file
// that a rename may not replace: one mounted on its own. They are read
// through in, the descriptor they were written through, never by the
// temporary file's name, which another user may have replaced by a link.
// The older contents are overwritten only once the new length is reserved,
// and the file is cut to it last. Saves through one file copy one at a
// time, so that the one that finishes last is left whole.
bool copyInto(int in, const std::string& to) {
  constexpr std::size_t kChunk = std::size_t(1) << 17;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunk]);
  struct stat status;
  if (!buffer || in < 0 || fstat(in, &status) != 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return false;
  // A file system that keeps no locks is copied into without one.
  while (flock(out, LOCK_EX) != 0 && errno == EINTR) {
  }
  bool copied = reserveRoom(out, status.st_size);
  off_t length = 0;
  while (copied) {
    const ssize_t n = pread(in, buffer.get(), kChunk, length);
    if (n == 0) break;
    if (n < 0) {
      copied = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; done < n && copied;) {
      const ssize_t w = write(out, buffer.get() + done, static_cast<std::size_t>(n - done));
      if (w > 0) done += w;
      else copied = w < 0 && errno == EINTR;
    }
    length += n;
  }
  if (copied && ftruncate(out, length) != 0) copied = false;
  if (::close(out) != 0) copied = false;
  return copied;
}

}  // namespace

zv_PlatformSaveFile::~zv_PlatformSaveFile() { discard(); }

std::FILE* zv_PlatformSaveFile::open(const char* path, const char* mode) {
  discard();
  if (!path || !mode || !*path) {
    errno = path && !*path ? ENOENT : EINVAL;
    return nullptr;
  }
  Target target;
  if (!resolve(path, &target)) return nullptr;
  // A pipe or a device is written into, never replaced (nor is a folder,
  // whose open fails as it would anyway).
  if (target.kind == Target::kOther) {
    m_file = std::fopen(path, mode);
    return m_file;
  }
  // The older file must be one that a plain open could write.
  if (target.kind == Target::kRegular && faccessat(AT_FDCWD, target.path.c_str(), W_OK,
                                                   AT_EACCESS) != 0) {
    return nullptr;
  }
  const bool mounted = target.kind == Target::kRegular && isMountRoot(target.path);
  std::string temporary;
  const int fd = createTemporary(target, mounted, &temporary);
  if (fd < 0) {
    // A folder that takes no new file still lets its files be written, and
    // a file the copy could not stand in for is written as it is.
    if (target.kind == Target::kRegular && (errno == EACCES || errno == EPERM)) {
      m_file = std::fopen(target.path.c_str(), mode);
    }
    return m_file;
  }
  m_file = fdopen(fd, mode);
  if (!m_file) {
    const int error = errno;
    ::close(fd);
    unlink(temporary.c_str());
    errno = error;
    return nullptr;
  }
  m_target = target.path;
  m_temporary = temporary;
  m_mounted = mounted;
  return m_file;
}

bool zv_PlatformSaveFile::commit(bool written) {
  if (!m_file) return false;
  if (std::fflush(m_file) != 0 || std::ferror(m_file)) written = false;
  // Kept for a copy in place, which reads the new contents back through it.
  const int contents = written && !m_temporary.empty() ? dup(fileno(m_file)) : -1;
  if (std::fclose(m_file) != 0) written = false;
  m_file = nullptr;
  if (!m_temporary.empty()) {
    bool renamed = false;
    if (written) {
      // A file mounted on its own (a bind mount, a container's volume of
      // one file) cannot be renamed over: it takes the new contents in
      // place, now that they are complete, as does one that the rename
      // finds to be such a file.
      renamed = !m_mounted && std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
      if (!renamed) {
        written = (m_mounted || errno == EBUSY || errno == EXDEV) && copyInto(contents, m_target);
      }
    }
    if (!renamed) unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  if (contents >= 0) ::close(contents);
  m_target.clear();
  m_mounted = false;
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
  m_target.clear();
  m_mounted = false;
}
