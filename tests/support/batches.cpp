#include "support/batches.h"

#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/job_actions/sonvex_action.h>
#include <tramoui/job_actions/youtube_action.h>

namespace tramoui::test {
namespace {

template <class Encoder>
std::shared_ptr<Setting> settingOf(const std::string& name) {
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
  return {BlurayJobAction::init(),      ChainlyJobAction::init(), CNNiReportJobAction::init(),
          DVDJobAction::init(),         eMailJobAction::init(),   FacebookJobAction::init(),
          JobAction::MuxingJobAction(), OpenJobAction::init(),    SinaWeiboJobAction::init(),
          SonvexJobAction::init(),      TudouJobAction::init(),   VimeoJobAction::init(),
          VODJobAction::init(),         YoukuJobAction::init(),   YouTubeJobAction::init()};
}

std::shared_ptr<KRVideoMediaEncoderSettings> videoOf(const TramoJob& job, size_t target) {
  return job.targetAtIndex(target)->encoderSettings()->videoMediaEncoderSettings();
}

Strings outputNames(const TramoJobBatch& batch) {
  Strings names;
  for (const auto& job : batch.jobs()) {
    for (const auto& target : job->targets()) names.push_back(target->lastDestinationComponent());
  }
  return names;
}

TramoJobBatch::Ref reopened(const TramoJobBatch& batch) {
  const std::string path = scratch("reopened.korvidJobBatch");
  Error error;
  EXPECT_TRUE(batch.writeToFile(path, &error)) << error.description();
  auto read = TramoJobBatch::batchWithContentsOfFile(path, &error);
  EXPECT_TRUE(read) << error.description();
  return read;
}

}  // namespace tramoui::test
