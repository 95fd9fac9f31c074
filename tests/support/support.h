#pragma once

#include <atomic>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tramoui/platform/files.h>
#include <tramoui/shared/base.h>

namespace tramoui::platform {

void PrintTo(const Value& value, std::ostream* out);
void PrintTo(const Error& error, std::ostream* out);

}  // namespace tramoui::platform

/// Every test runs with a new, empty home and temporary folder, in English, and without root's
/// power to ignore permissions.
namespace tramoui::test {

// Tests reach into the platform layer as freely as the framework does.
using namespace platform;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

/// A path in this test's own folder.
std::string scratch(std::string_view name = {});
/// Writes a file there, with its folders, and answers its path.
std::string scratchFile(std::string_view name, std::string_view content = {});
std::string scratchFolder(std::string_view name);

/// Runs a shell command and answers its standard output; the test fails if the command does.
std::string run(const std::string& command);
std::string shellQuoted(std::string_view argument);

/// A third-party sample, or nothing without `TRAMO_SAMPLE_DATA`, in which case the test should
/// skip.
std::optional<std::string> sampleData(std::string_view name);

std::vector<int64_t> codes(const Errors& errors);

/// Collects the log while it lives.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();

  Strings lines() const;
  std::string text() const { return join(lines(), "\n"); }

 private:
  mutable std::mutex mutex_;
  Strings lines_;
  LogSink previous_;
};

/// Records which of an object's key paths are announced, in order.
class Notices {
 public:
  Notices(Object& object, const Strings& keyPaths);

  /// Those since the last call.
  Strings take();

 private:
  Strings keyPaths_;
  Observations observations_;
};

/// Stops the run loop's clock while it lives.
class ManualClock {
 public:
  ManualClock();
  ~ManualClock();

  /// Moves on and runs what has become due, and whatever that posts.
  void advance(double seconds);

 private:
  std::atomic<double> now_;
};

/// Pumps the run loop until `done`, for work on other threads. False after a generous time.
bool eventually(const std::function<bool()>& done);

}  // namespace tramoui::test
