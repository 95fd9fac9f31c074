#pragma once

#include <tramoui/jobs/job.h>

namespace tramoui::bench {

// The benchmarks reach into the platform layer as freely as the framework does.
using namespace platform;

/// A new, empty home and working directory for the process, which goes with this object.
class TemporaryHome {
 public:
  TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  ~TemporaryHome();

 private:
  std::string path_;
};

/// Empty files at these paths, which go with this object.
class ScratchFiles {
 public:
  explicit ScratchFiles(Strings paths);
  ScratchFiles(const ScratchFiles&) = delete;
  ~ScratchFiles();

 private:
  Strings paths_;
};

/// Throws `std::runtime_error` with `problem` unless `holds`.
void check(bool holds, const std::string& problem);

/// The path of what ffmpeg makes of `arguments`, which it does the first time only.
std::string media(const std::string& name, const std::string& arguments);

/// A 1080p H.264 movie with AAC sound, a fifth of a second long.
std::string smallMovie();

/// A job that has never been validated, with three targets that have built-in presets.
TramoJob::Ref makeJob(const std::string& sourcePath);
/// Such jobs, each with a source file of its own.
TramoJob::List makeJobs(int64_t count);

}  // namespace tramoui::bench
