/*
 * Gives tests their scratch files, shell commands, log capture and control of the main run loop.
 * The capturing and clock objects install callbacks that point back at themselves, and their
 * destructors take these out again, so their scope decides how long the replacement lasts.
 */
#include "support/support.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/run_loop.h>

namespace tramoui::platform {

// GoogleTest finds this by the argument's namespace, so it has to stay in that of `Value`.
void PrintTo(const Value& value, std::ostream* out) {
  *out << value.description();
}

void PrintTo(const Error& error, std::ostream* out) {
  *out << error.description();
}

}  // namespace tramoui::platform

namespace tramoui::test {

std::string scratch(std::string_view name) {
  // A sibling of the home folder: with a home of /t/home, "a.txt" becomes /t/scratch/a.txt.
  return appendingPathComponent(deletingLastPathComponent(homeDirectory()) + "/scratch", name);
}

std::string scratchFile(std::string_view name, std::string_view content) {
  const std::string path = scratch(name);
  EXPECT_TRUE(createDirectory(deletingLastPathComponent(path)) && writeFile(path, content)) << path;
  return path;
}

std::string scratchFolder(std::string_view name) {
  EXPECT_TRUE(createDirectory(scratch(name))) << name;
  return scratch(name);
}

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // An `int` keeps the byte 0xFF distinct from `EOF`.
  for (int byte; pipe && (byte = std::fgetc(pipe)) != EOF;) output += static_cast<char>(byte);
  EXPECT_TRUE(pipe && pclose(pipe) == 0) << command << "\n" << output;
  return output;
}

std::string shellQuoted(std::string_view argument) {
  // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  return "'" + replaceAll(argument, "'", "'\\''") + "'";
}

std::optional<std::string> sampleData(std::string_view name) {
  const char* folder = std::getenv("TRAMO_SAMPLE_DATA");
  // An empty variable counts as unset.
  if (!folder || !*folder) return std::nullopt;
  return appendingPathComponent(folder, name);
}

std::vector<int64_t> codes(const Errors& errors) {
  std::vector<int64_t> codes;
  for (const Error& error : errors) codes.push_back(error.code());
  return codes;
}

CapturedLog::CapturedLog() {
  // Lines may arrive from other threads, hence the lock. The former sink is kept for the
  // destructor, so nested captures must end in reverse order.
  previous_ = setLogSink([this](std::string_view line) {
    const std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  });
}

CapturedLog::~CapturedLog() {
  setLogSink(previous_);
}

Strings CapturedLog::lines() const {
  const std::lock_guard lock(mutex_);
  return lines_;
}

Notices::Notices(Object& object, const Strings& keyPaths) {
  for (const std::string& keyPath : keyPaths) {
    // The key path is captured by value because the callback outlives the loop.
    observations_.push_back(
        object.observe(keyPath, [this, keyPath] { keyPaths_.push_back(keyPath); }));
  }
}

Strings Notices::take() {
  return std::exchange(keyPaths_, {});
}

// Starts from the loop's present time, so installing the clock causes no jump.
ManualClock::ManualClock() : now_(RunLoop::main().now()) {
  RunLoop::main().setClock([this] { return now_.load(); });
}

ManualClock::~ManualClock() {
  RunLoop::main().setClock({});
}

void ManualClock::advance(double seconds) {
  now_ = now_ + seconds;
  // Repeats until a pass runs nothing, because work that ran may have posted more.
  while (RunLoop::main().runPending() > 0) {
  }
}

bool eventually(const std::function<bool()>& done) {
  return RunLoop::main().runUntil(done, 60);
}

}  // namespace tramoui::test
