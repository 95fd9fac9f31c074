#pragma once

#include <functional>

#include <tramoui/platform/format.h>

namespace tramoui::platform {

/// Receives one line at a time, without its line break, on the thread that logged it.
using LogSink = std::function<void(std::string_view line)>;

/// Replaces the sink and answers the one before. An empty sink stands for standard error.
LogSink setLogSink(LogSink sink);

void logLine(std::string_view line);

template <class... Arguments>
void logFormat(std::string_view format, const Arguments&... arguments) {
  logLine(formatString(format, arguments...));
}

}  // namespace tramoui::platform
