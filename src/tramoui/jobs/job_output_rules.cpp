#include <algorithm>
#include <cmath>

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/formats/quicktime_video.h>
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/ustrel/media/picture_metadata.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/settings/setting.h>

namespace tramoui::job_rule {

using namespace platform;

namespace {

using Video = KRVideoMediaEncoderSettings;

/// A target that has a video stream.
struct VideoOutput {
  bool writesVideo() const {
    const auto type = encoder->mediaType();
    return type == KRMediaTypeAudioVideo || type == KRMediaTypeVideo;
  }

  std::shared_ptr<TramoJobTarget> target;
  std::shared_ptr<KREncoderSettings> encoder;
  std::shared_ptr<Video> video;
};

std::shared_ptr<Video> videoOf(const TramoJobTarget& target) {
  const auto encoder = target.encoderSettings();
  return encoder ? encoder->videoMediaEncoderSettings() : nullptr;
}

// `check` answers an empty error for an output that is in order.
template <class Check>
Errors checkVideoOutputs(const TramoJob& job, const Check& check) {
  Errors errors;
  for (const auto& target : job.targets()) {
    const VideoOutput output{target, target->encoderSettings(), videoOf(*target)};
    if (Error error = output.video ? check(output) : Error()) errors.push_back(std::move(error));
  }
  return errors;
}

Errors targetsLackingTheirMedia(const TramoJob& job, std::string_view mediaType,
                                bool (TramoJob::*sourceHasIt)() const, ErrorCode code,
                                std::string_view messageKey) {
  Errors errors;
  for (const auto& target : job.targets()) {
    const auto encoder = target->encoderSettings();
    if (!encoder || encoder->mediaType() != mediaType) continue;
    if ((job.*sourceHasIt)() || !job.sourceExists() || job.isWatchFolder()) break;
    errors.push_back(validationError(
        code, target.get(), localizedFormat(messageKey, target->setting()->name().value_or(""))));
  }
  return errors;
}

/// In ten-thousandths, so that shapes can be compared.
int64_t aspect(double width, double height) {
  return saturate<int64_t>(std::round(width / height * 10000));
}

std::shared_ptr<Video> firstVideoWritten(const TramoJob& job) {
  for (const auto& target : job.targets()) {
    const auto setting = target->setting();
    if (setting && setting->mediaTypes().contains(SettingMediaTypeVideo)) return videoOf(*target);
  }
  return nullptr;
}

}  // namespace

RuleResult missingTargets(TramoJob& job) {
  if (job.countTargets() > 0) return {};
  return validationError(ErrorCode::JobHasNoTargets, &job,
                         localizedString(job.isWatchFolder() ? "WatchFolderHasNoTargetsErrorMsg"
                                                             : "JobHasNoTargetsErrorMsg"));
}

RuleResult unacceptedVideoCodec(TramoJob& job) {
  using ustrel::fourCharCode;
  static constexpr uint32_t kAccepted[] = {fourCharCode("apch"), fourCharCode("ap4h"),
                                           fourCharCode("ap4x")};
  if (job.countTargets() == 0 || !isDeliveredVideo(job)) return {};
  const auto video =
      std::dynamic_pointer_cast<KRQTVideoMediaEncoderSettings>(videoOf(*job.targetAtIndex(0)));
  if (!video || std::ranges::count(kAccepted, video->codec4ccValue()) > 0) return {};
  return validationError(
      ErrorCode::InvalidVideoCodec, &job,
      localizedFormat("JobHasInvalidVideoCodecErrorMsg", video->codecName().value_or("")));
}

RuleResult scaledBackgroundImage(TramoJob& job) {
  const auto action = std::dynamic_pointer_cast<CreateDiscJobAction>(job.jobAction());
  const auto url = action ? action->backgroundVideoURL() : std::nullopt;
  const auto image = url ? ustrel::pictureSize(*url) : std::nullopt;
  const auto video = image ? firstVideoWritten(job) : nullptr;
  if (!video || video->width() < 1 || video->height() < 1) return {};

  const Size frame{static_cast<double>(video->width()), static_cast<double>(video->height())};
  const double pixelAspect = video->pixelAspectRatio() > 0 ? video->pixelAspectRatio() : 1;
  const int64_t shape = aspect(frame.width * pixelAspect, frame.height);
  const bool isStandard = shape == aspect(4, 3);
  if (!isStandard && shape != aspect(16, 9)) return {};
  if (*image == frame || aspect(image->width, image->height) == shape) return {};
  return validationWarning(
      ErrorCode::BackgroundImageWillBeScaled, &job,
      localizedFormat("DiscActionBackgroundImageWillBeScaledErrorMsg",
                      dulvar::FileSupport::displayNameForPath(url->path()), video->width(),
                      video->height(),
                      localizedString(isStandard ? "StandardDefinitionAspectRatio"
                                                 : "HighDefinitionAspectRatio")));
}

RuleResult cinematicTranscodes(TramoJob& job) {
  return checkVideoOutputs(job, [&](const VideoOutput& output) {
    if (output.video->cinematicVideoMode() != CinematicMode::Preserve) return Error();
    if (output.encoder->videoPassThroughEnabled() || !job.sourceOpens()) return Error();
    const auto sourceRate = KRFrameRate::frameRateWithRate(job.duration().rate());
    if (output.video->cinematicVideoTranscodeAllowed(sourceRate)) return Error();
    return validationWarning(ErrorCode::InvalidCinematicTranscode, &job,
                             localizedString("CinematicVideoInvalidTranscodeWarning"));
  });
}

RuleResult targetErrors(TramoJob& job) {
  Errors errors;
  for (const auto& target : job.targets()) {
    for (Error& error : target->validationErrors()) errors.push_back(std::move(error));
  }
  return errors;
}

RuleResult audioTargetsWithoutAudio(TramoJob& job) {
  return targetsLackingTheirMedia(job, KRMediaTypeAudio, &TramoJob::hasAudio,
                                  ErrorCode::AudioTargetWithoutAudio,
                                  "JobVideoOnlyTargetAudioOnlyErrorMsg");
}

RuleResult videoTargetsWithoutVideo(TramoJob& job) {
  return targetsLackingTheirMedia(job, KRMediaTypeVideo, &TramoJob::hasVideo,
                                  ErrorCode::VideoTargetWithoutVideo,
                                  "JobAudioOnlyTargetVideoOnlyErrorMsg");
}

RuleResult clippedColors(TramoJob& job) {
  constexpr int32_t kFewestBitsForWideColor = 10;
  const auto source = job.sourceColorSpace();
  if (!source || !source->isWideColorGamut()) return {};
  return checkVideoOutputs(job, [&](const VideoOutput& output) {
    const auto warning = [&](std::string_view messageKey) {
      return validationWarning(ErrorCode::ColorSpaceClipped, output.target.get(),
                               localizedString(messageKey));
    };
    if (!output.writesVideo()) return Error();
    const auto color = output.video->actualColorSpace();
    if (color && !color->isEqual(*KRColorSpace::unknownColorSpace()) &&
        !color->isWideColorGamut()) {
      return warning("WideSourceColorSpaceClippedErrorMsg");
    }
    if (output.video->codecBitDepth() >= kFewestBitsForWideColor) return Error();
    return warning(source->isHDRColorSpace() ? "HDRSourceColorSpaceQualityErrorMsg"
                                             : "WideSourceColorSpaceQualityErrorMsg");
  });
}

RuleResult dropped360Metadata(TramoJob& job) {
  if (!job.hasVideo360Metadata() || !job.hasVideo()) return {};
  return checkVideoOutputs(job, [](const VideoOutput& output) {
    if (output.video->supports360Metadata()) return Error();
    return validationWarning(ErrorCode::Incompatible360Metadata, output.target.get(),
                             localizedFormat("360MetadataIncompatibleWithOutputFormatErrorMsg",
                                             output.encoder->displayName().value_or("")));
  });
}

RuleResult unsupported360Projection(TramoJob& job) {
  if (!job.hasVideo360Metadata() || !job.hasVideo()) return {};
  if (job.projectionType() != ustrel::CSphericalMetadata::kCubic) return {};
  return checkVideoOutputs(job, [](const VideoOutput& output) {
    if (output.video->resolved360MetadataMode() != Video360Mode::Version1) return Error();
    return validationError(
        ErrorCode::Incompatible360Metadata, output.target.get(),
        localizedString("360MetadataIncompatibleProjectionForOutputFormatErrorMsg"));
  });
}

RuleResult droppedHDRMetadata(TramoJob& job) {
  if (!job.hasHDR10Metadata() || !job.hasVideo()) return {};
  return checkVideoOutputs(job, [](const VideoOutput& output) {
    if (output.encoder->videoPassThroughEnabled() || !output.writesVideo()) return Error();
    const auto color = output.video->actualColorSpace();
    if (color && (color->isEqual(*KRColorSpace::ITUR2020PQColorSpace()) ||
                  color->isEqual(*KRColorSpace::P3D65PQColorSpace()))) {
      return Error();
    }
    return validationWarning(ErrorCode::IncompatibleHDRColorSpace, output.target.get(),
                             localizedString("HDRMetadataIncompatibleOutputColorSpaceErrorsMsg"));
  });
}

}  // namespace tramoui::job_rule
