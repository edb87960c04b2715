// Platform layer: the running program's path and the current directory.
//
// Supports (Linux):
//   - the program's own file, read from /proc/self/exe
//   - the current directory (getcwd) and changing it (chdir)
// Does not support:
//   - paths that do not fit the caller's buffer: they are failures, never
//     silently truncated results
#ifndef ZV_PLATFORMPATH_H
#define ZV_PLATFORMPATH_H

#include <cstddef>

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

#endif
