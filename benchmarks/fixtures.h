#pragma once

#include <tramoui/jobs/job.h>

namespace tramoui::bench {

/// A new, empty home and working directory for the process, which goes with this object.
class TemporaryHome {
 public:
  TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  ~TemporaryHome();

 private:
  std::string path_;
};

/// Throws `std::runtime_error` with `problem` unless `holds`.
void check(bool holds, const std::string& problem);

/// The path of what ffmpeg makes of `arguments`, which it does the first time only.
std::string media(const std::string& name, const std::string& arguments);

/// Jobs that have never been validated. Each has a source file of its own, and three targets with
/// built-in presets.
TramoJob::List makeJobs(int64_t count);

}  // namespace tramoui::bench
