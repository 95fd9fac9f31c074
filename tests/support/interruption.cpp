#include "support/interruption.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tramoui::test {
namespace {

constexpr int kNotTraceable = 77;

// clang-format off
constexpr uint32_t kChanges[] = {
    SYS_write, SYS_writev, SYS_pwrite64, SYS_ftruncate, SYS_fsync, SYS_fdatasync,
    SYS_renameat, SYS_renameat2, SYS_unlinkat, SYS_mkdirat, SYS_linkat, SYS_symlinkat,
#ifdef SYS_rename
    SYS_rename, SYS_unlink, SYS_rmdir, SYS_mkdir, SYS_link, SYS_symlink,
#endif
};
// clang-format on

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "The system calls that change the disk are listed for x86-64 and AArch64 only."
#endif

// Stops the process for its tracer at each call that changes the disk, and at nothing else: a
// stop at every call made the longer saves take minutes. A call of another architecture stops too.
bool stopAtChanges() {
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const uint32_t call : kChanges) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// An exception must end the copy too, rather than let it go on with the test. The filter comes
// after the first stop, by which time the tracer has asked for its stops; without that, each call
// that it catches would fail.
[[noreturn]] void runTraced(const std::function<bool()>& work) noexcept {
  if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) _exit(kNotTraceable);
  raise(SIGSTOP);
  if (!stopAtChanges()) _exit(kNotTraceable);
  _exit(work() ? 0 : 1);
}

bool isAtChange(int status) {
  return WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8));
}

bool isRemoval(uint64_t call) {
#ifdef SYS_unlink
  if (call == SYS_unlink || call == SYS_rmdir) return true;
#endif
  return call == SYS_unlinkat;
}

// Skips the call that the child is stopped at, which then answers ENOSPC, unless it removes.
bool failUnlessRemoval(pid_t child) {
#if defined(__x86_64__)
  user_regs_struct registers{};
  if (ptrace(PTRACE_GETREGS, child, 0, &registers) != 0) return false;
  if (isRemoval(registers.orig_rax)) return true;
  registers.orig_rax = static_cast<uint64_t>(-1);
  registers.rax = static_cast<uint64_t>(-ENOSPC);
  return ptrace(PTRACE_SETREGS, child, 0, &registers) == 0;
#else
  (void)child;
  return false;
#endif
}

}  // namespace

Ending runUntilChange(int allowedChanges, const std::function<bool()>& work, Fault fault) {
  const pid_t child = fork();
  if (child == 0) runTraced(work);

  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return Ending::Failed;
  ptrace(PTRACE_SETOPTIONS, child, 0, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
  bool isFaulted = false;
  while (WIFSTOPPED(status)) {
    const bool isChange = isAtChange(status);
    const bool isDue = isChange && (isFaulted || allowedChanges-- == 0);
    const bool isKilled = isDue && fault == Fault::Kill;
    if (isKilled || (!isChange && WSTOPSIG(status) != SIGSTOP) ||
        (isDue && !failUnlessRemoval(child))) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      if (isDue && !isKilled) return Ending::NotTraceable;
      return isKilled ? Ending::Killed : Ending::Failed;
    }
    isFaulted |= isDue;
    ptrace(PTRACE_CONT, child, 0, 0);
    waitpid(child, &status, 0);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotTraceable) return Ending::NotTraceable;
  if (isFaulted && WIFEXITED(status)) return Ending::Faulted;
  return status == 0 ? Ending::Finished : Ending::Failed;
}

}  // namespace tramoui::test
