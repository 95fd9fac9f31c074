/*
 * Checks whether a production can be delivered as an IMF package and turns each finding into an
 * attributed error or warning. _validate trims the findings of the base class, and _validateBatch
 * adds six rules about video, audio, durations, MCA labels and frame counts. Each of these rules
 * runs through addFreshResult and ends in report, which stays silent when no object is at fault.
 * The rules that judge single audio tracks share lastValidAudioJob, so each names at most one
 * track: the last failing one in the job list.
 */
#include <algorithm>

#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/multichannel_audio.h>
#include <tramoui/delivery/supplemental_helper.h>
#include <tramoui/encoder_settings/formats/imf.h>

namespace tramoui {

using namespace platform;

namespace {

using ustrel::CTimeCode;
using Code = IMFPackageErrorCode;
using JobRef = TramoJobBatch::JobRef;

/// At 96 kHz.
constexpr int64_t kToleratedSamples = 10;
/// At 29.97 and 59.94 frames a second, only so many frames together hold whole samples.
constexpr int64_t kFramesPerAudioCycle = 5;

// A track without IMF audio settings gets a default label set instead of null, so the MCA rules
// can question it like the others.
std::shared_ptr<KRIMFBestPracticeMCA> labelsOf(const JobRef& job) {
  const auto audio = first_target::audio<KRIMFAudioMediaEncoderSettings>(job);
  if (!audio) return KRIMFBestPracticeMCA::init();
  return KRIMFBestPracticeMCA::initWithMCAAudioElementKind(
      audio->mcaElementKind(), audio->mcaContentKind(), audio->mcaTitle(),
      audio->mcaTitleVersion());
}

// Lengths are compared as 96 kHz samples, because a count of video frames and a count of audio
// samples have no common unit. A null job is measured as a default CTimeCode.
int64_t samplesOf(const JobRef& job) {
  const CTimeCode duration = job ? job->duration() : CTimeCode();
  return KRIMFProduction::getNormalizedDurationFor96kHz(duration, duration.frameNumber());
}

// Nothing is wrong where nothing is at fault.
Error report(ErrorKind kind, Code code, const Object* atFault, std::string_view messageKey) {
  if (!atFault) return {};
  return attributed({TramoUIErrorDomain, code, localizedString(messageKey)}, kind, atFault);
}

}  // namespace

void KRIMFProduction::_validate(Errors& list) {
  TramoJobProduction::_validate(list);
  std::erase_if(list, [this](const Error& error) {
    const auto code = static_cast<ErrorCode>(error.code());
    const JobRef job = std::dynamic_pointer_cast<TramoJob>(objectAtFault(error));
    // The track files get names of their own when the production is finalized.
    if (!job) return code == ErrorCode::DuplicateOutputFiles;
    // Both codes are dropped for a job that is not a valid audio job. For a valid one a single
    // code can stay: JobHasNoLanguage if the job requires a language, NoInitialMarker if it does
    // not.
    if (code != ErrorCode::JobHasNoLanguage && code != ErrorCode::NoInitialMarker) return false;
    if (!isValidAudioJob(job)) return true;
    return code == (job->languageIdentifierRequired() ? ErrorCode::NoInitialMarker
                                                      : ErrorCode::JobHasNoLanguage);
  });
}

void KRIMFProduction::_validateBatch(Errors& list) {
  TramoJobProduction::_validateBatch(list);
  iMFPackageHasNoVideo(list);
  iMFPackageHasNoAudio(list);
  iMFPackageHasMediaWithDifferentDurations(list);
  jobDoesNotHaveMCADescription(list);
  jobDoesNotHaveCorrectMCADescription(list);
  iMFPackageDurationMustBeIncrease(list);
}

// What an earlier validation stored under the key goes first, so that the rule runs again: the
// settings, labels and in and out points it reads can change between two validations.
void KRIMFProduction::addFreshResult(Errors& list, std::string_view key, const Rule& rule) {
  validationResults().remove(key);
  AddTestResults(validationResults(), list, key, rule);
}

JobRef KRIMFProduction::lastValidAudioJob(
    const std::function<bool(const JobRef&)>& isAtFault) const {
  const auto found = std::find_if(jobs().rbegin(), jobs().rend(), [&](const JobRef& job) {
    return isValidAudioJob(job) && isAtFault(job);
  });
  return found == jobs().rend() ? nullptr : *found;
}

void KRIMFProduction::iMFPackageHasNoVideo(Errors& list) {
  addFreshResult(list, "KRIMFPackageHasNoVideoKey", [this] {
    // Only the first SDR and the first HDR video are asked, since monoPrimaryVideos takes one job
    // for each role. A source on either is enough.
    const bool hasVideo = std::ranges::any_of(monoPrimaryVideos(), &TramoJob::hasSource);
    return report(ErrorKind::Error, Code::NoVideo, hasVideo ? nullptr : this,
                  "IMFPackageHasNoVideoMsg");
  });
}

void KRIMFProduction::iMFPackageHasNoAudio(Errors& list) {
  addFreshResult(list, "KRIMFPackageHasNoAudioKey", [this] {
    const Jobs tracks = alternativeAudioTracks();
    // Without tracks the package itself is at fault, a single unusable track is at fault itself,
    // and with two or more this rule reports nothing. `tracks` keeps the jobs alive while report
    // uses the raw pointer.
    const Object* atFault = tracks.empty() ? this : nullptr;
    if (tracks.size() == 1 && !isValidAudioJob(tracks.front())) atFault = tracks.front().get();
    return report(ErrorKind::Error, Code::NoAudio, atFault, "IMFPackageHasNoAudioMsg");
  });
}

void KRIMFProduction::iMFPackageHasMediaWithDifferentDurations(Errors& list) {
  addFreshResult(list, "KRIMFPackageHasMediaWithDifferentDurationsKey", [this] {
    const Wide expected = samplesOf(mainJob());
    const JobRef track = lastValidAudioJob([&](const JobRef& job) {
      // Wide keeps the difference of two int64_t lengths from overflowing. A track 10 samples
      // longer or shorter than the main job passes, and one off by 11 is reported; 10 samples are
      // about 0.1 ms.
      const Wide excess = samplesOf(job) - expected;
      return excess > kToleratedSamples || -excess > kToleratedSamples;
    });
    return report(ErrorKind::Warning, Code::DifferentDurations, track.get(),
                  "PackageHasMediaWithDifferentDurations");
  });
}

void KRIMFProduction::jobDoesNotHaveMCADescription(Errors& list) {
  addFreshResult(list, "KRJobDoesNotHaveMCADescriptionKey", [this] {
    const JobRef track = lastValidAudioJob(
        [](const JobRef& job) { return !labelsOf(job)->areRequiredStringsAvailable(); });
    return report(ErrorKind::Error, Code::NoMCADescription, track.get(),
                  "AudioJobDoesNotHaveMCADescription");
  });
}

void KRIMFProduction::jobDoesNotHaveCorrectMCADescription(Errors& list) {
  addFreshResult(list, "KRJobDoesNotHaveCorrectMCADescriptionKey", [this] {
    const JobRef track = lastValidAudioJob([](const JobRef& job) {
      const auto labels = labelsOf(job);
      // Tracks with missing strings belong to the rule before this one, so no track is reported by
      // both.
      return labels->areRequiredStringsAvailable() &&
             !labels->areRequiredStringsConformToBestPracticeLogic();
    });
    return report(ErrorKind::Warning, Code::IncorrectMCADescription, track.get(),
                  "AudioJobDoesNotHaveCorrectMCADescription");
  });
}

void KRIMFProduction::iMFPackageDurationMustBeIncrease(Errors& list) {
  addFreshResult(list, "KRIMFPackageDurationMustBeIncreaseKey", [this] {
    const auto video = std::ranges::find_if(
        jobs(), [](const JobRef& job) { return isSourcedVideo(job) && job->sourceExists(); });
    const bool isShort = video != jobs().end() && mustGrow(*video);
    return report(ErrorKind::Warning, Code::DurationMustGrow, isShort ? video->get() : nullptr,
                  "IMFPackageDurationMustBeIncrease");
  });
}

bool KRIMFProduction::mustGrow(const JobRef& video) const {
  const auto in = saturate<int64_t>(video->inFrame());
  // The out frame is itself part of the range, so `end` lies one past it. Adding in Wide keeps the
  // largest frame number from wrapping to 0.
  const auto end = saturate<int64_t>(Wide{video->outFrame()} + 1);
  if (video->isJobIsReference()) {
    // For a reference the helper alone decides, and without a helper nothing is reported.
    return supplementalHelper_ && !supplementalHelper_->isInOutPointsAllowed(in, end);
  }

  const auto setting = first_target::setting(video);
  CTimeCode last(Rate(setting ? setting->frameRate() : 0.0));
  const wefton::CTMRatio rate = cRateToCTMRatio(last.rate());
  if (rate != wefton::kCTMRatio29_97fps && rate != wefton::kCTMRatio59_94fps) return false;
  // The last frame's offset is converted from the source's rate to the setting's, in which the
  // cycle is counted. With both at 29.97, in 0 and out 99 give last frame 99, so 100 frames, a
  // multiple of 5; out 100 gives 101 frames and the warning.
  last.setFromCMTime(video->duration().atFrame(end - 1 - in).getCMTime());
  const Wide frames = Wide{last.frameNumber()} + 1;
  return video->duration().isValid() && frames > 0 && frames % kFramesPerAudioCycle != 0;
}

}  // namespace tramoui
