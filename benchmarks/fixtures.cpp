/*
 * Gives the benchmarks a throwaway home, generated media, jobs built on that media and a check
 * that throws. Media and clips are looked up by name in the working directory and made only when
 * absent, so a TemporaryHome should exist before the first of them is asked for.
 */
#include "fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/settings/setting.h>

namespace tramoui::bench {
namespace {

namespace fs = std::filesystem;

std::string sourceFile(int64_t number) {
  const std::string path = absolutePath(formatString("Clip %d.mov", number));
  if (!fileExists(path)) fs::copy_file(smallMovie(), path);
  return path;
}

Setting::List presets() {
  Setting::List settings;
  for (const char* name : {"Web/H.264 1080p", "Editing/ProRes 422 HQ", "Audio/AAC"}) {
    const std::string path = resourcePath(formatString("Settings/%@.korvidsetting", name));
    settings.push_back(Setting::initWithContentsOfFile(path));
    check(settings.back() != nullptr, "cannot read " + path);
  }
  return settings;
}

}  // namespace

TemporaryHome::TemporaryHome() : path_(fs::temp_directory_path() / "tramoui-bench-XXXXXX") {
  // mkdtemp replaces the six X in place, so from here on path_ holds the real name, which the
  // destructor needs.
  check(mkdtemp(path_.data()) != nullptr, "cannot make a temporary folder");
  fs::current_path(path_);
  setenv("HOME", path_.c_str(), 1);
  // Where set, these take precedence over HOME and would lead back to the user's own folders.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
  setenv("TRAMO_NETWORK_INTERFACE", "lo", 1);
}

TemporaryHome::~TemporaryHome() {
  removeItem(path_);
}

ScratchFiles::ScratchFiles(Strings paths) : paths_(std::move(paths)) {
  for (const std::string& path : paths_) check(writeFile(path, ""), "cannot write " + path);
}

ScratchFiles::~ScratchFiles() {
  for (const std::string& path : paths_) removeItem(path);
}

void check(bool holds, const std::string& problem) {
  if (!holds) throw std::runtime_error(problem);
}

// Only the name decides whether a file is reused, so one name must always come with the same
// arguments. Both go to the shell unquoted, and the extension of the name picks the container.
std::string media(const std::string& name, const std::string& arguments) {
  if (!fileExists(name)) {
    // Threads that a run refuses the library are not refused to ffmpeg.
    const std::string command =
        "env -u LD_PRELOAD ffmpeg -nostdin -v error " + arguments + " " + name;
    check(std::system(command.c_str()) == 0, "ffmpeg cannot make " + name);
  }
  return absolutePath(name);
}

std::string smallMovie() {
  return media("short.mov",
               "-f lavfi -i color=size=1920x1080:rate=25 -f lavfi -i anullsrc=r=48000 "
               "-t 0.2 -c:v libx264 -c:a aac -timecode 01:00:00:00");
}

TramoJob::Ref makeJob(const std::string& sourcePath) {
  // Read on the first call and then shared, so later jobs do not pay for loading the presets.
  static const Setting::List settings = presets();
  auto job = TramoJob::initWithFileName(sourcePath);
  check(job != nullptr, "cannot make a job of " + sourcePath);
  for (const auto& setting : settings) job->createTargetForSetting(setting);
  return job;
}

TramoJob::List makeJobs(int64_t count) {
  TramoJob::List jobs;
  // Numbers start at 1 in each call, so a call for 200 jobs after one for 2000 finds all its clips
  // in place.
  for (int64_t number = 1; number <= count; ++number) jobs.push_back(makeJob(sourceFile(number)));
  return jobs;
}

}  // namespace tramoui::bench
