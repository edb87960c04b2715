#include "platform/zv_PlatformSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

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

// Creates the temporary file beside target; -1 with errno set when the
// folder refuses it.
int createTemporary(const Target& target, std::string* name) {
  const std::string folder = folderOf(target.path);
  // A new file gets what a plain open gives under the umask; the copy of an
  // older file starts private and takes its mode below.
  const mode_t mode = target.kind == Target::kRegular ? 0600 : 0666;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = temporaryName(folder, attempt);
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      if (target.kind == Target::kRegular) {
        // The copy must be the older file's in owner, group and mode, or the
        // save would take it from its owner or give it to another group: a
        // process that may not give it those (another user's file, a group
        // it is not in) is refused here. The mode comes last: a change of
        // owner clears set-id bits.
        const struct stat& old = target.status;
        if (fchown(fd, old.st_uid, old.st_gid) != 0 || fchmod(fd, old.st_mode & 07777) != 0) {
          ::close(fd);
          unlink(name->c_str());
          errno = EPERM;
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
  std::string temporary;
  const int fd = createTemporary(target, &temporary);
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
  return m_file;
}

bool zv_PlatformSaveFile::commit(bool written) {
  if (!m_file) return false;
  if (std::fflush(m_file) != 0 || std::ferror(m_file)) written = false;
  if (std::fclose(m_file) != 0) written = false;
  m_file = nullptr;
  if (!m_temporary.empty()) {
    if (written && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) written = false;
    if (!written) unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  m_target.clear();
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
}
