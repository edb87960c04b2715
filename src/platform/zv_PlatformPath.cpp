/*
 * Wraps Linux path and file calls so that failure comes back as 0, false or null, with a usable
 * buffer left as an empty string.
 */
#include "platform/zv_PlatformPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::size_t zv_PlatformExePath(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  ssize_t n = readlink("/proc/self/exe", buffer, size);
  // readlink neither terminates nor reports truncation: a result that fills
  // the whole buffer may have been cut.
  if (n <= 0 || static_cast<std::size_t>(n) >= size) {
    buffer[0] = '\0';
    return 0;
  }
  // Here n is at most size - 1, so the terminator fits: 4096 bytes take a path of up to 4095.
  buffer[n] = '\0';
  return static_cast<std::size_t>(n);
}

std::size_t zv_PlatformCurrentDirectory(char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  if (!getcwd(buffer, size)) {
    // After a failed getcwd the buffer's contents are undefined.
    buffer[0] = '\0';
    return 0;
  }
  return std::strlen(buffer);
}

bool zv_PlatformChangeDirectory(const char* path) { return path && chdir(path) == 0; }

std::FILE* zv_PlatformOpenRead(const char* path, const char* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* file = std::fopen(path, mode);
  if (!file) return nullptr;
  struct stat status;
  // Asks the open stream, not the path, which could lead elsewhere by now.
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself.
    errno = EISDIR;
    return nullptr;
  }
  return file;
}
