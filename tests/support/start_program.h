// Every program a test starts (an X server, a window manager, a client such
// as xdotool or xrandr, this test program again) begins as a shell at a
// terminal starts it: each signal at its default action, none blocked. A
// program keeps the signals its parent ignored and blocked across exec, and
// a test may itself have been started with some ignored (a background job
// of a script ignores SIGINT and SIGQUIT): a program started from it would
// then outlive the signals the test sends it.
#ifndef ZV_TESTS_START_PROGRAM_H
#define ZV_TESTS_START_PROGRAM_H

#include <spawn.h>

#include <string>

namespace zvtest {

// In a child between fork and exec: every signal back to its default
// action, the signal mask empty. Async-signal-safe.
void defaultSignals();

// posix_spawn attributes that start the program so. Made once; shared.
const posix_spawnattr_t* defaultSignalAttributes();

// Stands in for std::system: runs command with /bin/sh -c, started so. Its
// wait status; -1 when the shell could not be started.
int runCommand(const std::string& command);

}  // namespace zvtest

#endif
