// The running program's folder and the current directory.
#ifndef ZV_EXEDIRECTORY_H
#define ZV_EXEDIRECTORY_H

#include <string>

// The folder of the running program's file, without a trailing separator
// ("/" for a program in the root); empty on failure.
std::string zv_GetExeDirectory();
// The current directory; empty on failure.
std::string zv_GetCurrentDirectory();
// Makes the program's folder the current directory; true when it now is.
bool zv_SetCurrentDirectoryToExe();

// The folder part of a program path: everything before the last '/', "/"
// when that is the only one, the path itself when it has none.
std::string zv_DirectoryOfPath(const std::string& path);

#endif
