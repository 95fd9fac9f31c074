/*
 * Runs a program with its standard input and output joined to one socket, over which the test
 * exchanges lines with it. Destruction ends the program's input and then waits for it to exit.
 */
#include "support/child_process.h"

#include <csignal>
#include <stdexcept>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tramoui::test {

ChildProcess::ChildProcess(const platform::Strings& command) {
  int ends[2] = {-1, -1};
  // A socket carries both directions over one descriptor. Close-on-exec keeps our end out of the
  // child, which would otherwise hold its own input open and never see it end.
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  channel_ = platform::Descriptor(ends[0]);
  const platform::Descriptor theirs(ends[1]);

  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDOUT_FILENO);
  const int failure =
      posix_spawnp(&identifier_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure) throw std::runtime_error("cannot run " + command[0]);
}

ChildProcess::~ChildProcess() {
  // Only the writing side is shut, which the child reads as the end of its input. A child that
  // ignores this blocks the wait below.
  shutdown(channel_.get(), SHUT_WR);
  waitpid(identifier_, nullptr, 0);
}

void ChildProcess::writeLine(const std::string& line) const {
  // Without MSG_NOSIGNAL, writing to a child that has died would raise SIGPIPE and end the test
  // program.
  send(channel_.get(), (line + "\n").data(), line.size() + 1, MSG_NOSIGNAL);
}

std::string ChildProcess::readLine() const {
  return test::readLine(channel_.get()).value_or("");
}

void ChildProcess::kill() const {
  ::kill(identifier_, SIGKILL);
  siginfo_t ending{};
  // WNOWAIT waits for the death but leaves the child to be reaped, so the destructor's waitpid()
  // still finds it.
  waitid(P_PID, identifier_, &ending, WEXITED | WNOWAIT);
}

std::optional<std::string> readLine(int descriptor) {
  std::string line;
  // Reading single bytes takes nothing beyond the line break, so the next call starts at the next
  // line. Text without a final break is dropped.
  for (char byte = 0; read(descriptor, &byte, 1) == 1; line += byte) {
    if (byte == '\n') return line;
  }
  return std::nullopt;
}

}  // namespace tramoui::test
