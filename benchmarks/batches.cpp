#include <cstdlib>
#include <memory>

#include <pugixml.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/files.h>

#include "fixtures.h"
#include "workloads.h"

namespace tramoui::bench {
namespace {

void checkClean(TramoJobBatch& batch, int64_t jobCount) {
  check(std::cmp_equal(batch.jobCount(), jobCount), "the batch lacks jobs");
  for (const Error& error : batch.validationErrors()) check(false, error.description());
}

TramoJobBatch::Ref validatedBatch(const TramoJob::List& jobs) {
  auto batch = TramoJobBatch::init();
  batch->addJobs(jobs);
  batch->validationErrors();
  return batch;
}

std::string batchFile(int64_t jobCount) {
  const std::string path = absolutePath(formatString("%d jobs.korvidJobBatch", jobCount));
  check(fileExists(path) || validatedBatch(makeJobs(jobCount))->writeToFile(path),
        "cannot write " + path);
  return path;
}

std::shared_ptr<KRVideoMediaEncoderSettings> firstVideoEncoder(const TramoJob& job) {
  return job.targetAtIndex(0)->encoderSettings()->videoMediaEncoderSettings();
}

// Padding on one side distorts the picture, which earns one warning.
void setDistorted(KRVideoMediaEncoderSettings& video, bool isDistorted) {
  video.setPaddingLeft(isDistorted ? 400 : 0);
}

}  // namespace

void insertJobsAtOnce(State& state) {
  const TramoJob::List jobs = makeJobs(state.range());
  TramoJobBatch::Ref batch;
  for (auto _ : state) batch = validatedBatch(jobs);
  checkClean(*batch, state.range());
}

// Every target brings a warning, as its output exists, and the first one another, so that the
// observed list changes, and grows, with each job.
void addJobsOneByOne(State& state) {
  const TramoJob::List jobs = makeJobs(state.range());
  Strings outputs;
  for (const auto& job : jobs) {
    setDistorted(*firstVideoEncoder(*job), true);
    for (const auto& target : job->targets()) outputs.push_back(target->destinationPath());
  }
  const ScratchFiles existing(outputs);
  const auto batch = validatedBatch({});
  size_t notices = 0;
  const Observation observation = batch->observe("validationErrors", [&] { ++notices; });
  for (auto _ : state) {
    for (const auto& job : jobs) batch->addJob(job);
  }
  check(notices >= jobs.size() && batch->validationErrors().size() == jobs.size() + outputs.size(),
        "the warnings were not announced");
}

void insertCollidingJobs(State& state) {
  const TramoJob::List jobs = makeJobs(state.range());
  for (const auto& job : jobs) {
    for (const auto& target : job->targets()) target->setDestinationFileName("Output.mov");
  }
  TramoJobBatch::Ref batch;
  for (auto _ : state) batch = validatedBatch(jobs);
  checkClean(*batch, state.range());
}

// The edits bring a warning and take it away in turn.
void editOneEncoder(State& state) {
  const auto batch = validatedBatch(makeJobs(state.range()));
  const auto video = firstVideoEncoder(*batch->jobAtIndex(batch->jobCount() / 2));
  bool isDistorted = false;
  bool wereCurrent = true;
  for (auto _ : state) {
    isDistorted = !isDistorted;
    setDistorted(*video, isDistorted);
    wereCurrent &= batch->validationErrors().empty() != isDistorted;
  }
  check(wereCurrent, "the errors did not follow the edit");
}

void openBatchFile(State& state) {
  const std::string path = batchFile(state.range());
  TramoJobBatch::Ref batch;
  for (auto _ : state) batch = TramoJobBatch::batchWithContentsOfFile(path);
  check(batch != nullptr, "cannot open " + path);
  checkClean(*batch, state.range());
}

void parseBatchXML(State& state) {
  const std::string xml =
      TramoJobBatch::batchXMLWithContentsOfFile(batchFile(state.range()), nullptr, nullptr, nullptr)
          .value_or("");
  // The bare parse, over memory that stays: each iteration fills one buffer anew, untimed, and the
  // pages of the document lie below a block held until the end, where freeing them does not hand
  // them back to the system. Otherwise the baseline measures page faults, which come or not as the
  // heap's history has it, rather than the parse.
  std::string buffer = xml;
  pugi::xml_document document;
  bool isParsed = document.load_buffer_inplace(buffer.data(), buffer.size());
  const std::unique_ptr<void, decltype(&std::free)> boundary(std::malloc(1), &std::free);
  for (auto _ : state) {
    state.PauseTiming();
    buffer.assign(xml);
    state.ResumeTiming();
    isParsed = document.load_buffer_inplace(buffer.data(), buffer.size());
  }
  check(isParsed, "pugixml cannot parse the batch");
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
}

double peakMegabytesWithJobs(int64_t count) {
  checkClean(*validatedBatch(makeJobs(count)), count);
  return peakMegabytes();
}

double peakMegabytesSavingJobs(int64_t count) {
  const auto batch = validatedBatch(makeJobs(count));
  checkClean(*batch, count);
  const std::string path = absolutePath("Saved.korvidJobBatch");
  check(batch->writeToFile(path), "cannot write " + path);
  check(fileStatus(path).value_or(FileStatus()).size > 0, "the save wrote nothing");
  return peakMegabytes();
}

// The file and its sources are made by a copy of this process, whose peak is its own.
double peakMegabytesReopeningJobs(int64_t count) {
  std::fflush(nullptr);
  const pid_t maker = fork();
  check(maker >= 0, "cannot start the process that saves the batch");
  if (maker == 0) {
    try {
      batchFile(count);
      _exit(0);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  check(waitpid(maker, &status, 0) == maker && WIFEXITED(status) && WEXITSTATUS(status) == 0,
        "cannot save a batch of " + std::to_string(count) + " jobs");
  const std::string path = batchFile(count);
  const auto batch = TramoJobBatch::batchWithContentsOfFile(path);
  check(batch != nullptr, "cannot open " + path);
  checkClean(*batch, count);
  return peakMegabytes();
}

}  // namespace tramoui::bench
