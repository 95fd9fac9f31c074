/*
 * Reads and writes what a job's source info says about camera logs. The log info is an optional
 * part of the source info, and it holds two specs side by side: the log in use, which can be set,
 * and the source's own, which is only read here. Reading without log info gives None or an empty
 * answer, and the first choice of a log creates the info.
 */
#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {
namespace {

using namespace source_access;
using tramo::CLogVideoInfo;

// The default argument is evaluated where logOf is called, so operation carries the name of the
// calling method, such as cameraLog, and not logOf.
KRCameraLog::Ref logOf(const TramoJob& job, CameraLogSpec CLogVideoInfo::*field,
                       const char* operation = __builtin_FUNCTION()) {
  const auto spec = [&](const CSourceInfo& info) {
    return info.cameraLogVideoInfo ? *info.cameraLogVideoInfo.*field : CameraLogSpec::None;
  };
  return KRCameraLog::initWithCameraLogSpec(readInfo(job, CameraLogSpec::None, spec, operation));
}

}  // namespace

void TramoJob::describeCameraLog(ClassBuilder<TramoJob>& table) {
  table.property("supportedCameraLogSpaces", &Self::supportedCameraLogSpaces)
      .property("cameraLog", &Self::cameraLog, &Self::setCameraLog)
      .property("sourceCameraLog", &Self::sourceCameraLog)
      .property("cameraLogMetadata", &Self::cameraLogMetadata)
      .property("hasCameraLogMetadata", &Self::hasCameraLogMetadata)
      .property("hasRawToLogMetadata", &Self::hasRawToLogMetadata)
      .property("isProResRAW", &Self::isProResRAW);
}

KRCameraLog::List TramoJob::supportedCameraLogSpaces() const {
  KRCameraLog::List logs = KRCameraLog::cameraLUTSpaces();
  const CameraLogSpec own = sourceCameraLog()->cameraLogSpec();
  for (KRCameraLog::Ref& log : logs) {
    // The entry that matches the source's own log is replaced in place by one of type Source with
    // the same display name, so the order and length of the list stay. A source without a log
    // marks no entry, even if the list has one for None.
    if (own != CameraLogSpec::None && log->cameraLogSpec() == own) {
      log = KRCameraLog::initWithCameraLogSpec(own, log->displayName(), KRCameraLogType::Source);
    }
  }
  return logs;
}

KRCameraLog::Ref TramoJob::cameraLog() const {
  return logOf(*this, &CLogVideoInfo::cameraLogSpec);
}

void TramoJob::setCameraLog(const KRCameraLog::Ref& log) {
  const auto change = changing("cameraLog");
  const bool isStored = writeInfo(*this, [&](CSourceInfo& info) {
    // Only a missing info is created. An existing one is kept, so the source's own spec and the
    // metadata flags survive the choice of another log.
    if (!info.cameraLogVideoInfo) info.cameraLogVideoInfo = ustrel::makeRef<CLogVideoInfo>();
    info.cameraLogVideoInfo->cameraLogSpec = log ? log->cameraLogSpec() : CameraLogSpec::None;
  });
  // Nothing is announced as a source change when the value could not be written.
  if (isStored) sourcePropertyDidChange();
}

KRCameraLog::Ref TramoJob::sourceCameraLog() const {
  return logOf(*this, &CLogVideoInfo::sourceCameraLogSpec);
}

std::optional<Dictionary> TramoJob::cameraLogMetadata() const {
  return readInfo(*this, std::nullopt, [](const CSourceInfo& info) {
    const auto& log = info.cameraLogVideoInfo;
    return log ? std::optional(log->copyToDictionary()) : std::nullopt;
  });
}

bool TramoJob::hasCameraLogMetadata() const {
  return readField(*this, &CSourceInfo::cameraLogVideoInfo, &CLogVideoInfo::hasCameraLogMetaData);
}

bool TramoJob::hasRawToLogMetadata() const {
  return readField(*this, &CSourceInfo::cameraLogVideoInfo, &CLogVideoInfo::hasRawToLogMetaData);
}

// The log info that choosing a camera log makes knows nothing of the source, so its no is not
// final.
bool TramoJob::isProResRAW() const {
  // The codec of the media is looked at only when the stored flag does not already say yes.
  return readField(*this, &CSourceInfo::cameraLogVideoInfo, &CLogVideoInfo::isProResRAW) ||
         readMedia(*this, false, [](const CMedia& media) {
           return ustrel::AVFoundationMediaFactory::isProResRAWCodec(media.videoCodec());
         });
}

}  // namespace tramoui
