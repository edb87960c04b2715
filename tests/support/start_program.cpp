/*
 * Starts programs with default signal actions and an empty mask, by two routes: defaultSignals()
 * resets a child already forked, while runCommand() hands posix_spawn the shared attributes.
 */
#include "start_program.h"

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zvtest {

void defaultSignals() {
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);  // SIGKILL, SIGSTOP: refused, as they may be
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

const posix_spawnattr_t* defaultSignalAttributes() {
  struct Attributes {
    Attributes() {
      posix_spawnattr_init(&value);
      sigset_t all, none;
      sigfillset(&all);
      sigemptyset(&none);
      posix_spawnattr_setsigdefault(&value, &all);
      posix_spawnattr_setsigmask(&value, &none);
      // Without these flags posix_spawn ignores the set and mask stored above.
      posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    posix_spawnattr_t value;
  };
  static const Attributes attributes;
  return &attributes.value;
}

int runCommand(const std::string& command) {
  char sh[] = "sh", dashC[] = "-c";
  char* argv[] = {sh, dashC, const_cast<char*>(command.c_str()), nullptr};
  pid_t shell = -1;
  if (posix_spawn(&shell, "/bin/sh", nullptr, defaultSignalAttributes(), argv, environ) != 0) {
    return -1;
  }
  int status = -1;
  while (waitpid(shell, &status, 0) < 0) {
    // A handled signal can interrupt the wait; giving up then would leave the shell unreaped.
    if (errno != EINTR) return -1;
  }
  // The raw wait status: on Linux, exit code 1 arrives as 256.
  return status;
}

}  // namespace zvtest
