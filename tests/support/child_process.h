#pragma once

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/text.h>

namespace tramoui::test {

/// A program that a test talks to in lines. It is expected to end when its input does.
class ChildProcess {
 public:
  explicit ChildProcess(const platform::Strings& command);
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  void writeLine(const std::string& line) const;
  std::string readLine() const;
  /// Gives it no chance to say goodbye.
  void kill() const;

 private:
  platform::Descriptor channel_;
  int identifier_ = 0;
};

/// Without its line break; nothing at the end of the input.
std::optional<std::string> readLine(int descriptor);

}  // namespace tramoui::test
