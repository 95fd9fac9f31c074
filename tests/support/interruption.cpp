#include "support/interruption.h"

#include <algorithm>
#include <csignal>
#include <cstdint>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tramoui::test {
namespace {

constexpr int kNotTraceable = 77;

// clang-format off
constexpr uint64_t kChanges[] = {
    SYS_write, SYS_writev, SYS_pwrite64, SYS_ftruncate, SYS_fsync, SYS_fdatasync,
    SYS_renameat, SYS_renameat2, SYS_unlinkat, SYS_mkdirat, SYS_linkat, SYS_symlinkat,
#ifdef SYS_rename
    SYS_rename, SYS_unlink, SYS_rmdir, SYS_mkdir, SYS_link, SYS_symlink,
#endif
};
// clang-format on

bool isAboutToChangeDisk(pid_t child) {
  __ptrace_syscall_info call{};
  ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
  return call.op == PTRACE_SYSCALL_INFO_ENTRY && std::ranges::count(kChanges, call.entry.nr) > 0;
}

// An exception must end the copy too, rather than let it go on with the test.
[[noreturn]] void runTraced(const std::function<bool()>& work) noexcept {
  if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) _exit(kNotTraceable);
  raise(SIGSTOP);
  _exit(work() ? 0 : 1);
}

}  // namespace

Ending runUntilChange(int allowedChanges, const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) runTraced(work);

  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return Ending::Failed;
  ptrace(PTRACE_SETOPTIONS, child, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  while (WIFSTOPPED(status)) {
    const bool isAtCall = WSTOPSIG(status) == (SIGTRAP | 0x80);
    const bool isDue = isAtCall && isAboutToChangeDisk(child) && allowedChanges-- == 0;
    if (isDue || (!isAtCall && WSTOPSIG(status) != SIGSTOP)) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return isDue ? Ending::Killed : Ending::Failed;
    }
    ptrace(PTRACE_SYSCALL, child, 0, 0);
    waitpid(child, &status, 0);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotTraceable) return Ending::NotTraceable;
  return status == 0 ? Ending::Finished : Ending::Failed;
}

}  // namespace tramoui::test
