/*
 * Hands each line to one sink for the process, or to standard error while none is set, under a
 * mutex that keeps lines from different threads apart.
 */
#include <cstdio>
#include <mutex>
#include <utility>

#include <tramoui/platform/log.h>

namespace tramoui::platform {
namespace {

struct Log {
  std::recursive_mutex mutex;  // A sink may call code that logs.
  LogSink sink;
};

Log& sharedLog() {
  static Log& log = *new Log;
  return log;
}

}  // namespace

LogSink setLogSink(LogSink sink) {
  const std::lock_guard lock(sharedLog().mutex);
  return std::exchange(sharedLog().sink, std::move(sink));
}

void logLine(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  const std::lock_guard lock(sharedLog().mutex);
  // The copy keeps the running sink alive if it calls setLogSink itself.
  if (const LogSink sink = sharedLog().sink) {
    sink(line);
  } else {
    std::fprintf(stderr, "TramoUI: %.*s\n", saturate<int>(line.size()), line.data());
  }
}

}  // namespace tramoui::platform
