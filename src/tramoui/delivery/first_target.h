#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/settings/setting.h>

/// A job of a production is encoded by its first target. A batch file may hold any job at all, so
/// each of these answers null where a link is missing or of another class.
namespace tramoui::first_target {

inline TramoJob::TargetRef target(const TramoJob::Ref& job) {
  return job && job->countTargets() > 0 ? job->targetAtIndex(0) : nullptr;
}

inline std::shared_ptr<Setting> setting(const TramoJob::Ref& job) {
  const auto first = target(job);
  return first ? first->setting() : nullptr;
}

template <class Container = KREncoderSettings>
std::shared_ptr<Container> container(const TramoJob::Ref& job) {
  const auto first = target(job);
  return std::dynamic_pointer_cast<Container>(first ? first->encoderSettings() : nullptr);
}

template <class Stream>
std::shared_ptr<Stream> video(const TramoJob::Ref& job) {
  const auto streams = container(job);
  return std::dynamic_pointer_cast<Stream>(streams ? streams->videoMediaEncoderSettings()
                                                   : nullptr);
}

template <class Stream>
std::shared_ptr<Stream> audio(const TramoJob::Ref& job) {
  const auto streams = container(job);
  return std::dynamic_pointer_cast<Stream>(streams ? streams->audioMediaEncoderSettings()
                                                   : nullptr);
}

}  // namespace tramoui::first_target
