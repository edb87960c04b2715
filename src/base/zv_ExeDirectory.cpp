/*
 * Fetches paths from the platform layer into a stack buffer and turns a result of 0 into an empty
 * string, which the switch to the program's folder checks before it changes anything.
 */
#include "base/zv_ExeDirectory.h"

#include "platform/zv_PlatformPath.h"

std::string zv_DirectoryOfPath(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  // For "/prog" the slash is at 0 and substr would give an empty string, the sign of failure.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string zv_GetExeDirectory() {
  char buffer[ZV_PATH_BUFFER_SIZE];
  if (zv_PlatformExePath(buffer, sizeof buffer) == 0) return std::string();
  return zv_DirectoryOfPath(buffer);
}

std::string zv_GetCurrentDirectory() {
  char buffer[ZV_PATH_BUFFER_SIZE];
  if (zv_PlatformCurrentDirectory(buffer, sizeof buffer) == 0) return std::string();
  return buffer;
}

bool zv_SetCurrentDirectoryToExe() {
  const std::string folder = zv_GetExeDirectory();
  if (folder.empty()) return false;
  return zv_PlatformChangeDirectory(folder.c_str());
}
