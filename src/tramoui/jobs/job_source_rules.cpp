// The conditions that cost nothing come first, so that an ordinary job hardly looks at its source.

#include <algorithm>
#include <cmath>

#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/job_production.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/source_info.h>
#include <tramoui/job_actions/job_action_batch.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/source_access.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/shared/locale_utilities.h>

namespace tramoui::job_rule {

using namespace platform;

namespace {

using Sphere = ustrel::CSphericalMetadata;

// A default Error stands for nothing wrong, and the message is looked up only when isWrong holds.
// The condition itself is already evaluated by the time of the call, so callers keep their costly
// tests at the end of the && chain.
Error errorIf(bool isWrong, const TramoJob& job, ErrorCode code, std::string_view messageKey) {
  return isWrong ? validationError(code, &job, localizedString(messageKey)) : Error();
}

Error warningIf(bool isWrong, const TramoJob& job, ErrorCode code, std::string_view messageKey) {
  return isWrong ? validationWarning(code, &job, localizedString(messageKey)) : Error();
}

// Compares by locale equivalence rather than by equal text, so another spelling of a spoken
// language's identifier can match too. An absent identifier goes into the comparison as it is.
bool isSpokenLanguage(const std::optional<std::string>& identifier) {
  return std::ranges::any_of(
      TramoLocaleUtilities::spokenLanguageIdentifiers(), [&](const std::string& spoken) {
        return TramoLocaleUtilities::isLocaleIDEquivalent(identifier, spoken);
      });
}

// The stored values: the job's getter drops the yaw's fraction.
const Sphere* sphereOf(const TramoJob& job) {
  // The pointer is borrowed from the source info and is meant for use within one check. Metadata
  // on a job without video counts as none, so the 360 rules need no video test of their own.
  const Sphere* sphere = job.jobRef()->sourceInfo()->video360Info.get();
  return sphere && job.hasVideo() ? sphere : nullptr;
}

// The member pointer lets yaw, pitch and roll share one test. NaN needs its own check because
// every comparison with it is false, so it would pass as in range. The limit itself is allowed:
// with 180, both 180 and -180 pass and -180.5 fails. Without metadata nothing exceeds.
bool angleExceeds(const TramoJob& job, double Sphere::*angle, double limit) {
  const Sphere* sphere = sphereOf(job);
  return sphere && (std::isnan(sphere->*angle) || std::abs(sphere->*angle) > limit);
}

}  // namespace

bool isDeliveredVideo(const TramoJob& job) {
  return (job.isPrimaryVideo() || job.type() == JobType::PreviewVideo) && job.sourceExists();
}

// Returns the first problem found, going from the plainest cause to the least specific: promised
// media, a missing file, the message of source_access, and last a source that cannot be read or
// opened. A job with no source set gets no error here.
RuleResult unusableSource(TramoJob& job) {
  const auto error = [&](std::string_view messageKey, std::string_view path) {
    return validationError(ErrorCode::SourceNotUsable, &job,
                           localizedFormat(messageKey, lastPathComponent(path)));
  };
  if (!job.hasSource()) return {};
  const std::string path = job.sourcePath().value_or("");
  if (job.isPromise()) return error("TramoJobHasPromisedMedia", path);

  const bool isFolder = job.isWatchFolder();
  // The message names the missing file, which need not be the source path itself.
  if (const auto missing = job.missingFileURL()) {
    return error(isFolder ? "WatchFolderSourceNotFoundErrorMsg" : "JobSourceNotFoundErrorMsg",
                 missing->path());
  }
  // This message arrives as finished text, not as a key, so it goes into the error without
  // localizedFormat.
  if (const auto message = source_access::chosenStartMessage(job.jobRef()->sourceURL)) {
    return validationError(ErrorCode::SourceNotUsable, &job, *message);
  }
  // A path at which no file exists is not called unreadable, since a missing file was dealt with
  // above. For such a path sourceOpens alone decides.
  if ((isReadable(path) || !fileExists(path)) && job.sourceOpens()) return {};
  return error(isFolder ? "WatchFolderSourceNotReadableErrorMsg" : "JobSourceNotReadableErrorMsg",
               path);
}

RuleResult incompleteStereoscopicSource(TramoJob& job) {
  return warningIf(job.hasStereoscopicVideo() && !job.hasCompleteStereoscopicVideo(), job,
                   ErrorCode::IncompleteStereoscopicSource, "IncompleteStereoscopic");
}

RuleResult inPointAfterOutPoint(TramoJob& job) {
  // Equal points pass, because the out point is itself part of the output: in 10 and out 10 is one
  // frame, while in 11 and out 10 is an error.
  if (!job.sourceExists() || job.inFrame() <= job.outFrame()) return {};
  const ustrel::CTimeCode duration = job.duration();
  return validationError(
      ErrorCode::InPointAfterOutPoint, &job,
      localizedFormat("JobInPointAfterOutPointErrorMsg",
                      duration.atFrame(saturate<int64_t>(job.inFrame())).toString(),
                      duration.atFrame(saturate<int64_t>(job.outFrame())).toString()));
}

// An out point past the end only shortens the output; an in point there leaves nothing of it. A
// production's audio takes the points of its video, and the production compares their lengths.
RuleResult pointsPastSourceEnd(TramoJob& job) {
  if (job.type() == JobType::AlternativeAudio || job.type() == JobType::ExtractedAudio) return {};
  if (!job.sourceExists()) return {};
  const ustrel::CTimeCode duration = job.duration();
  // Without this test a duration of zero would make the last frame -1, which wraps to the largest
  // uint64_t, and no point could then lie past it.
  if (!duration.isValid() || duration.frameNumber() <= 0) return {};
  // Frames count from zero. With 100 frames the last is 99, so an in point of 100 is an error, an
  // out point of 99 is fine and one of 100 is a warning.
  const auto last = static_cast<uint64_t>(duration.frameNumber() - 1);
  const auto text = [&](std::string_view key, uint64_t point) {
    return localizedFormat(key, duration.atFrame(saturate<int64_t>(point)).toString(),
                           duration.atFrame(saturate<int64_t>(last)).toString());
  };
  // Tested before the out point, so a job with both points past the end gets the error alone.
  if (job.inFrame() > last) {
    return validationError(ErrorCode::PointPastSourceEnd, &job,
                           text("JobInPointPastSourceEndErrorMsg", job.inFrame()));
  }
  if (job.outFrame() > last) {
    return validationWarning(ErrorCode::PointPastSourceEnd, &job,
                             text("JobOutPointPastSourceEndErrorMsg", job.outFrame()));
  }
  return {};
}

RuleResult missingLanguage(TramoJob& job) {
  const JobType type = job.type();
  const bool needsOne = job.isPrimaryVideo() || type == JobType::PreviewVideo ||
                        type == JobType::AlternativeAudio || type == JobType::ExtractedAudio;
  // The language list is walked only for a job that needs a language and has its source.
  return errorIf(needsOne && job.sourceExists() && !isSpokenLanguage(job.languageIdentifier()), job,
                 ErrorCode::JobHasNoLanguage, "JobDoesNotHaveLanguageIdentifierErrorMsg");
}

// Does not ask for the source, so a preview whose source is missing is still told that it lacks a
// territory.
RuleResult missingTerritory(TramoJob& job) {
  return errorIf(job.type() == JobType::PreviewVideo && job.territoryCountryCodes().empty(), job,
                 ErrorCode::PreviewHasNoTerritory, "JobDoesNotHaveTerritoryCountryCodeErrorMsg");
}

RuleResult missingInitialMarker(TramoJob& job) {
  if (job.type() != JobType::PrimaryVideo && job.type() != JobType::HDRPrimaryVideo) return {};
  if (!job.sourceExists()) return {};
  // The marker has to sit exactly on the in point: with an in point of 24, a marker at frame 0
  // does not count. A frame without a marker gives a null reference, which hasImage tests first.
  const KRMarker::Ref marker = job.markers()[job.inFrame()];
  const bool hasImage =
      marker && (marker->imageFrame() != KRMarker::kNoImageFrame || marker->imageURL());
  return errorIf(!hasImage, job, ErrorCode::NoInitialMarker,
                 "PrimaryVideoDoesNotHaveInitialMarkerErrorMsg");
}

// Collects an error for each chapter whose image lies outside it, instead of stopping at the
// first.
RuleResult chapterImagesOutOfRange(TramoJob& job) {
  if (!isDeliveredVideo(job)) return {};
  Errors errors;
  const TramoJob::Markers markers = job.markers();
  for (auto next = markers.begin(); next != markers.end();) {
    // The iterator moves on here, before any continue, so that below it already points at the
    // following marker, whose frame ends this chapter.
    const KRMarker& marker = *(next++)->second;
    // With markers at 0 and 240 and an out point of 999, the chapters cover 0 to 239 and 240 to
    // 999, so image 240 is wrong for the first and right for the second. A following marker of
    // another kind ends the chapter as well, because the kind is tested only for the current one.
    const uint64_t lastFrame = next == markers.end() ? job.outFrame() : next->first - 1;
    const uint64_t image = marker.imageFrame();
    if (marker.kind() != ChapterMarkerKind || image == KRMarker::kNoImageFrame) continue;
    if (image >= marker.frame() && image <= lastFrame) continue;

    // Marker frames count from the start of the source, while the message shows the source's own
    // time code: frame 48 with a start of 86400 reads as 86448. The sum is made in Wide and
    // narrowed once at the end.
    const auto absolute = marker.time().atFrame(
        saturate<int64_t>(Wide{marker.frame()} + job.startTime().frameNumber()));
    errors.push_back(validationError(
        ErrorCode::ChapterImageOutOfRange, &job,
        localizedFormat("PrimaryVideoChapterMarkerImageOutOfRangeErrorMsg", absolute.toString())));
  }
  return errors;
}

// Either burned language is enough, the full or the forced one. Text that comes with the India
// health warning needs neither.
RuleResult missingBurnedLanguage(TramoJob& job) {
  return errorIf(isDeliveredVideo(job) && job.containsTextInVideo() &&
                     !job.containsIndiaHealthWarning() &&
                     !job.burnedSubtitlesLanguageIdentifier() &&
                     !job.burnedForcedSubtitlesLanguageIdentifier(),
                 job, ErrorCode::NoBurnedSubtitlesLanguage,
                 "JobDoesNotHaveBurnedSubtitlesLanguageIdentifierErrorMsg");
}

RuleResult missingDolbyVisionFile(TramoJob& job) {
  if (job.type() != JobType::PreviewVideo || job.dolbyVisionMetadataURL()) return {};
  const auto color = job.sourceColorSpace();
  // An unknown color space counts as not HDR, so no file is asked for.
  return errorIf(color && color->isHDRColorSpace(), job, ErrorCode::NoDolbyVisionFile,
                 "KRSVXP_DolbyVisionRequiredError");
}

// Only the full burned language conflicts with subtitles; a forced one is not looked at here.
RuleResult subtitlesAndBurnedSubtitles(TramoJob& job) {
  return errorIf(job.isPrimaryVideo() && job.containsTextInVideo() &&
                     job.burnedSubtitlesLanguageIdentifier() && !job.subtitleObjects().empty() &&
                     job.sourceExists(),
                 job, ErrorCode::SubtitlesAndBurnedSubtitles,
                 "JobHasSubtitlesAndBurnedInSubtitlesErrorMsg");
}

// Each caption set checks itself. The job only joins their lists, in the order of the sets.
RuleResult captionSetErrors(TramoJob& job) {
  Errors errors;
  for (const auto& set : job.captionSets()) {
    std::ranges::move(set->validationErrors(), std::back_inserter(errors));
  }
  return errors;
}

RuleResult invalid360Cropping(TramoJob& job) {
  const Sphere* sphere = sphereOf(job);
  if (!sphere || sphere->projectionType != Sphere::kEquirectangular) return {};
  // The sums are made in 64 bits so that large stored values cannot overflow. A crop may touch the
  // edge: at an encoded width of 3840, left 100 with width 3740 passes and 3741 fails.
  return errorIf(int64_t{sphere->croppingLeft} + sphere->croppingWidth > job.encodedWidth() ||
                     int64_t{sphere->croppingTop} + sphere->croppingHeight > job.encodedHeight(),
                 job, ErrorCode::Invalid360Cropping,
                 "360MetadataInvalidEquirectCroppingDimensionsErrorMsg");
}

RuleResult invalid360Yaw(TramoJob& job) {
  return errorIf(angleExceeds(job, &Sphere::yaw, 180), job, ErrorCode::Invalid360Yaw,
                 "360MetadataInvalidViewOriginYawErrorMsg");
}

// Pitch runs only from straight down to straight up, hence half the limit of yaw and roll.
RuleResult invalid360Pitch(TramoJob& job) {
  return errorIf(angleExceeds(job, &Sphere::pitch, 90), job, ErrorCode::Invalid360Pitch,
                 "360MetadataInvalidViewOriginPitchErrorMsg");
}

RuleResult invalid360Roll(TramoJob& job) {
  return errorIf(angleExceeds(job, &Sphere::roll, 180), job, ErrorCode::Invalid360Roll,
                 "360MetadataInvalidViewOriginRollErrorMsg");
}

RuleResult invalidHDRFields(TramoJob& job) {
  if (!job.hasHDR10Metadata() || job.type() == JobType::PreviewVideo) return {};
  // The store takes these values from the Dolby Vision file.
  const auto production = job.batch();
  const auto action = production ? production->jobActionBatch() : nullptr;
  // Both conditions are needed: outside a store package, or without the Dolby Vision file, the
  // job's own HDR10 values are still checked. A job in no batch has no production, and its action
  // stays null.
  if (action && action->makesStorePackage() && job.dolbyVisionMetadataURL()) return {};
  return warningIf(job.hasVideo() && !job.hdr10MetadataValid(), job, ErrorCode::InvalidHDRMetadata,
                   "HDRMetadataInvalidFieldValuesErrorMsg");
}

}  // namespace tramoui::job_rule
