#include "platform/os/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/thread_state.h"
#include "platform/user/user.h"

namespace os {

namespace {
struct ShellSettings {
  std::string opener;
};
ShellSettings& settings() { return base::thread().slot<ShellSettings>(); }

// Runs `program target` and waits for it; the target is one argument, never
// parsed by a shell. Its output goes nowhere, so it cannot mix into the
// transcript on standard output.
void run(const std::string& program, const std::string& target) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()),
                          nullptr};
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}
}  // namespace

void setOpener(std::string program) { settings().opener = std::move(program); }
const std::string& opener() { return settings().opener; }

void shellOpen(std::string_view target) {
  if (user::User* u = user::currentOrNull()) u->transcript().open(target);
  if (!settings().opener.empty()) run(settings().opener, std::string(target));
}

}  // namespace os
