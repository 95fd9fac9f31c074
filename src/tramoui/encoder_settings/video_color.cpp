// A video stream's color, camera log and 360-degree metadata.

#include <algorithm>

#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/platform/host_services.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRVideoMediaEncoderSettings;
using Video = tramo::CVideoMediaEncoderSettings;

// A null log stands for automatic, so passing null to the setters that use this goes back to the
// automatic choice.
CameraLogSpec specOf(const KRCameraLog::Ref& log) {
  return log ? log->cameraLogSpec() : CameraLogSpec::Automatic;
}

KRCameraLog::Ref lookUpTable(const Video& video, CameraLogSpec spec) {
  auto table = KRCameraLog::initWithCameraLogSpec(spec);
  // The file belongs to the custom table alone; a custom spec without a file gives a table with no
  // URL set here.
  if (spec == CameraLogSpec::Custom && video.customLUT()) table->setCustomURL(video.customLUT());
  return table;
}

KRCameraLog::List automaticAnd(KRCameraLog::List logs) {
  // An empty list stays empty, so automatic is not offered where there is nothing else to choose.
  if (!logs.empty()) logs.insert(logs.begin(), KRCameraLog::automaticCameraLog());
  return logs;
}

}  // namespace

KRColorSpace::Ref Stream::colorSpace() const {
  return read({},
              [](const Video& video) { return KRColorSpace::initWithColorSpec(video.colorSpec); });
}

void Stream::setColorSpace(const KRColorSpace::Ref& space) {
  // Null means automatic here as well.
  store("colorSpace", &Video::colorSpec, space ? space->colorSpec() : ColorSpec::Automatic);
}

bool Stream::colorSpaceAutomatic() const {
  const auto space = colorSpace();
  return space && space->isAutomatic();
}

bool Stream::colorSpaceImplicit() const {
  return stored(&Video::isColorImplicit, false);
}

KRColorSpace::Ref Stream::actualColorSpace() const {
  return read(nullptr, [](const Video& video) {
    // Built from the resolved primaries, transfer and matrix, while colorSpace gives the spec as
    // it was chosen, which may be automatic.
    const auto [primaries, transfer, matrix] = video.resolvedColor();
    return KRColorSpace::initWithPrimaries(primaries, transfer, matrix);
  });
}

KRColorSpace::List Stream::supportedColorSpaces() const {
  return read({}, [](const Video& video) {
    KRColorSpace::List spaces;
    for (const ColorSpec spec : video.allowedColorSpecs()) {
      // Unknown is no choice for a user, so it is left out even if the engine allows it.
      if (spec != ColorSpec::Unknown) spaces.push_back(KRColorSpace::initWithColorSpec(spec));
    }
    return spaces;
  });
}

bool Stream::isCurrentColorSpaceValid() const {
  const auto current = colorSpace();
  // Automatic gets no special treatment: it is valid only if it equals one of the supported
  // spaces. Without a current space the answer is false.
  return current && std::ranges::any_of(supportedColorSpaces(), [&](const auto& space) {
           return space->isEqualToColorSpace(*current);
         });
}

// Called after a codec change in setCodec4cc, as the new codec may not allow the space chosen
// before. A space that is still supported is kept.
void Stream::resetUnsupportedColorSpace() {
  if (!isCurrentColorSpaceValid()) setColorSpace(KRColorSpace::automaticColorSpace());
}

KRCameraLog::Ref Stream::rawToLog() const {
  return read(
      {}, [](const Video& video) { return KRCameraLog::initWithCameraLogSpec(video.rawToLog); });
}

void Stream::setRawToLog(const KRCameraLog::Ref& log) {
  store("rawToLog", &Video::rawToLog, specOf(log));
}

KRCameraLog::Ref Stream::actualRawToLog() const {
  return read({}, [](const Video& video) {
    return KRCameraLog::initWithCameraLogSpec(video.resolvedRawToLog());
  });
}

bool Stream::rawToLogMutable() const {
  return stored(&Video::isRawToLogChoosable, false);
}

bool Stream::rawToLogAutomatic() const {
  // Without a job the answer is false, even if the stored choice is automatic.
  const auto log = hasJob() ? rawToLog() : nullptr;
  return log && log->isAutomatic();
}

KRCameraLog::List Stream::supportedRawToLogColorSpaces() const {
  // Without a job the list is automatic followed by none, since the single entry is enough for
  // automaticAnd to add its own.
  return automaticAnd(hasJob() ? KRCameraLog::rawToLogSpaces()
                               : KRCameraLog::List{KRCameraLog::noneCameraLog()});
}

KRCameraLog::Ref Stream::cameraLUT() const {
  return read({}, [](const Video& video) { return lookUpTable(video, video.cameraLUT); });
}

void Stream::setCameraLUT(const KRCameraLog::Ref& table) {
  edit("cameraLUT", [&](Video& video) {
    // A null table reads as automatic, so the table is dereferenced below only when it is custom
    // and therefore not null.
    const bool isCustom = specOf(table) == CameraLogSpec::Custom;
    const ustrel::CURL file = isCustom ? table->customURL().value_or(URL()) : URL();
    // A custom table without a file changes nothing and shows no alert.
    if (isCustom && !file) return;
    // The file goes to the engine before the spec is set. If it is refused, the alert appears and
    // the early return keeps the former spec and color spec. For a table that isn't custom, an
    // empty URL is passed, so no custom file is handed over.
    if (video.setCustomLUT(file) != Video::LUTStatus::Accepted) {
      HostServices::shared().get<AlertPresenter>()->runModal(
          {localizedString("CameraLogCustomErrTitle"), localizedString("CameraLogCustomErrDesc")});
      return;
    }
    video.cameraLUT = specOf(table);
    // Only a custom table brings a color spec of its own; Unknown replaces one left by an earlier
    // custom table.
    video.customLUTColorSpec = isCustom ? table->customColorSpec() : ColorSpec::Unknown;
  });
}

KRCameraLog::Ref Stream::actualCameraLUT() const {
  return read({}, [](const Video& video) { return lookUpTable(video, video.resolvedCameraLUT()); });
}

bool Stream::cameraLUTMutable() const {
  return stored(&Video::isCameraLUTChoosable, false);
}

bool Stream::cameraLUTAutomatic() const {
  const auto table = hasJob() ? cameraLUT() : nullptr;
  // A custom table counts here as well as the automatic one.
  return table && (table->isAutomatic() || table->cameraLogSpec() == CameraLogSpec::Custom);
}

KRCameraLog::List Stream::supportedCameraLUTColorSpaces() const {
  return automaticAnd(KRCameraLog::cameraLUTSpaces());
}

bool Stream::supports360Metadata() const {
  return read(false, [](const Video& video) { return video.supports360Metadata(); });
}

Video360Mode Stream::video360MetadataMode() const {
  return read({}, [](const Video& video) {
    // The flag wins over the engine's mode, which resolved360MetadataMode returns whatever the
    // flag says.
    return video.is360ModeAutomatic ? Video360Mode::Automatic : video.video360Mode();
  });
}

void Stream::setVideo360MetadataMode(Video360Mode mode) {
  edit("video360MetadataMode", [&](Video& video) {
    video.is360ModeAutomatic = mode == Video360Mode::Automatic;
    // For automatic only the flag is set; the mode itself is not written.
    if (!video.is360ModeAutomatic) video.setVideo360Mode(mode);
  });
}

Video360Mode Stream::resolved360MetadataMode() const {
  return read({}, [](const Video& video) { return video.video360Mode(); });
}

std::string Stream::autoAcquired360MetadataModeName() const {
  // A mode set by hand has no automatic name, so the result is empty, as it is without a job or
  // for a mode the switch doesn't list.
  if (!hasJob() || video360MetadataMode() != Video360Mode::Automatic) return "";
  switch (resolved360MetadataMode()) {
    case Video360Mode::None: return localizedString("360MetadataOutputNone");
    case Video360Mode::Version1: return localizedString("360MetadataOutputGoogleV1");
    case Video360Mode::Version2: return localizedString("360MetadataOutputGoogleV2");
    default: return "";
  }
}

bool Stream::autoAcquired360Mode() const {
  // Looks at the resolved mode alone, so a mode set by hand also gives true.
  return hasJob() && resolved360MetadataMode() != Video360Mode::None;
}

}  // namespace tramoui
