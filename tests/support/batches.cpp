/*
 * Builds settings, jobs and batches for tests from short arguments, and reads back what tests
 * compare. A setting wraps an engine encoder, a job gets a target from each setting, and a batch
 * collects jobs. A batch can also be written to a file and read again, to check what survives.
 */
#include "support/batches.h"

#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/job_actions/job_action.h>

namespace tramoui::test {
namespace {

template <class Encoder>
std::shared_ptr<Setting> settingOf(const std::string& name) {
  // The encoder type alone decides the format: it is wrapped in core settings, which the Setting
  // then wraps.
  auto setting = Setting::initWithSettingsRef(
      ustrel::makeRef<tramo::CCoreSettings>(ustrel::makeRef<Encoder>()));
  setting->setName(name);
  return setting;
}

}  // namespace

std::shared_ptr<Setting> movieSetting(const std::string& name, const std::string& codec) {
  auto setting = settingOf<tramo::CQTEncoderSettings>(name);
  setting->encoderSettings()->videoMediaEncoderSettings()->setCodec4cc(codec);
  return setting;
}

std::shared_ptr<Setting> soundSetting(const std::string& name) {
  return settingOf<tramo::CAIFFEncoderSettings>(name);
}

TramoJob::Ref jobFor(const std::string& sourcePath, const Setting::List& settings) {
  auto job = TramoJob::init();
  job->setSourceFileName(sourcePath);
  for (const auto& setting : settings) job->createTargetForSetting(setting);
  return job;
}

TramoJobBatch::Ref batchOf(const TramoJob::List& jobs) {
  auto batch = TramoJobBatch::init();
  batch->addJobs(jobs);
  return batch;
}

std::vector<std::shared_ptr<JobAction>> jobActionsOfEveryKind() {
  std::vector<std::shared_ptr<JobAction>> actions;
  // The kinds come from the engine's own list, so a kind added there is covered without a change
  // here.
  for (const std::string_view kind : dulvar::IJobAction::Kinds()) {
    actions.push_back(JobAction::jobActionWithType(kind));
  }
  return actions;
}

std::shared_ptr<KRVideoMediaEncoderSettings> videoOf(const TramoJob& job, size_t target) {
  return job.targetAtIndex(target)->encoderSettings()->videoMediaEncoderSettings();
}

Strings outputNames(const TramoJobBatch& batch) {
  Strings names;
  for (const auto& job : batch.jobs()) {
    // Names run job by job and, within a job, target by target, in one flat list.
    for (const auto& target : job->targets()) names.push_back(target->lastDestinationComponent());
  }
  return names;
}

TramoJobBatch::Ref reopened(const TramoJobBatch& batch) {
  const std::string path = scratch("reopened.korvidJobBatch");
  Error error;
  // A failed expectation marks the test as failed but does not leave this function, so a caller
  // can still receive an empty reference. The path is the same on each call.
  EXPECT_TRUE(batch.writeToFile(path, &error)) << error.description();
  auto read = TramoJobBatch::batchWithContentsOfFile(path, &error);
  EXPECT_TRUE(read) << error.description();
  return read;
}

}  // namespace tramoui::test
