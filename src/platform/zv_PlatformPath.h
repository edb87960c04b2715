// Platform layer: the running program's path, the current directory, and
// files opened for reading.
//
// Supports (Linux):
//   - the program's own file, read from /proc/self/exe
//   - the current directory (getcwd) and changing it (chdir)
//   - opening a file for reading that refuses a folder, which the standard
//     open takes on Linux (only its reads fail)
// Does not support:
//   - paths that do not fit the caller's buffer: they are failures, never
//     silently truncated results
#ifndef ZV_PLATFORMPATH_H
#define ZV_PLATFORMPATH_H

#include <cstddef>
#include <cstdio>

// Size of the path buffers the toolkit uses.
constexpr std::size_t ZV_PATH_BUFFER_SIZE = 4096;

// Writes the full path of the running program into buffer (terminated) and
// returns its length; 0 on failure or when the path does not fit.
std::size_t zv_PlatformExePath(char* buffer, std::size_t size);

// Writes the current directory into buffer (terminated) and returns its
// length; 0 on failure or when it does not fit.
std::size_t zv_PlatformCurrentDirectory(char* buffer, std::size_t size);

// Makes path the current directory; true on success.
bool zv_PlatformChangeDirectory(const char* path);

// Opens the file for reading as std::fopen does with the mode ("r", "rb"),
// but gives null with errno EISDIR for a folder, so that a caller reports
// the open failure rather than a file that ends at once.
std::FILE* zv_PlatformOpenRead(const char* path, const char* mode);

#endif
