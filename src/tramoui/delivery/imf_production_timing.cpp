/*
 * Keeps the package action of an IMF production in step with the main job: start time code, in and
 * out points, frame rates, output count and estimated size. The time code methods pass through to
 * the main job's video setting, and after a change fixStartTimeCode copies the outcome to the
 * action. fixDuration also scales the main job's range onto the audio tracks. The conversions
 * between rates, frames and 96 kHz samples at the end serve the validation rules as well.
 */
#include <algorithm>

#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/encoder_settings/formats/imf.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace wefton;
using ustrel::CTimeCode;
using Audio = KRIMFAudioMediaEncoderSettings;
using Video = KRIMFVideoMediaEncoderSettings;

// The first row of a ratio gives its rate.
constexpr std::pair<CTimeCode::CRate, CTMRatio> kRates[] = {
    {CTimeCode::k_rate_1080p, kCTMRatio23_98fps},
    {CTimeCode::k_rate_24p_rounded, kCTMRatio23_98fps},
    {CTimeCode::k_rate_24p, kCTMRatio23_98fps},
    {CTimeCode::k_rate_FILM, kCTMRatio24fps},
    {CTimeCode::k_rate_PAL, kCTMRatio25fps},
    {CTimeCode::k_rate_NTSC, kCTMRatio29_97fps},
    {CTimeCode::k_rate_NTSC_rounded, kCTMRatio29_97fps},
    {{30, 1}, kCTMRatio30fps},
    {CTimeCode::k_rate_50p, kCTMRatio50fps},
    {CTimeCode::k_rate_60p, kCTMRatio59_94fps},
    {CTimeCode::k_rate_60p_rounded, kCTMRatio59_94fps},
    {{60, 1}, kCTMRatio60fps},
    {{32000, 1}, kCTMRatio32kHz},
    {{48000, 1}, kCTMRatio48kHz},
    {{96000, 1}, kCTMRatio96kHz},
};

// Entry 0 stands for 1000 bytes and each later entry for 1000 times the one before.
// estimatedFileSizeString steps its divisor along with the index, so the order matters.
constexpr const char* kSizeUnitKeys[] = {"IMFPackageKByteSize", "IMFPackageMByteSize",
                                         "IMFPackageGByteSize", "IMFPackageTByteSize"};

double settingRate(const TramoJob::Ref& job) {
  const auto setting = first_target::setting(job);
  return setting ? setting->frameRate() : 0;
}

// A main video chained to a track's output, directly or through other jobs, takes its range from
// that track.
bool isMadeFrom(const TramoJob::Ref& video, const TramoJob& track) {
  // Climbs from a job to the one whose target feeds it and compares by identity; `video` itself is
  // not compared. The walk ends at `track` or at a job without a source target, so a chain must
  // not run in a circle.
  for (auto job = video; job;) {
    const auto target = job->sourceTarget();
    job = target ? target->container() : nullptr;
    if (job.get() == &track) return true;
  }
  return false;
}

template <class Stream>
double estimatedBytes(const TramoJob& job, const std::shared_ptr<Stream>& stream) {
  const CTimeCode::CRate rate = job.sourceFrameRate();
  // An out point before the in point has to be caught here, because the unsigned subtraction below
  // would wrap to a huge frame count.
  if (!stream || !rate.isValid() || job.outFrame() < job.inFrame()) return 0;
  // Both ends belong to the range: frames 0 to 249 at 25 frames a second are 250 frames or 10
  // seconds, which at 8,000,000 bits per second make 10,000,000 bytes.
  const double seconds = static_cast<double>(job.outFrame() - job.inFrame() + 1) / rate.toDouble();
  return static_cast<double>(stream->bitsPerSecond()) * seconds / 8;
}

}  // namespace

// The main job may be missing or have no IMF video setting. Then this answers nullopt, the
// automatic value is a zero time code, the flags are false and the setters store nothing.
std::optional<std::string> KRIMFProduction::getStartTimeCodeStr() const {
  const auto video = first_target::video<Video>(mainJob());
  return video ? std::optional(video->getStartTimeCodeStr()) : std::nullopt;
}

void KRIMFProduction::setStartTimeCodeStr(const std::string& text) {
  // Held until the method returns, so the announced change spans the update of the package action
  // too.
  const auto change = changing("startTimeCodeStr");
  const auto video = first_target::video<Video>(mainJob());
  if (!video) return;
  video->setStartTimeCodeStr(text);
  // Asked only after the new text is stored, so that the flag describes the new value.
  if (const auto action = packageAction()) action->setCPLHasTimeCode(!video->isStartTimeCodeNone());
  fixStartTimeCode();
}

std::string KRIMFProduction::getAutovalueStartTimeCode() const {
  const auto video = first_target::video<Video>(mainJob());
  return video ? video->getAutovalueStartTimeCode() : "00:00:00:00";
}

bool KRIMFProduction::isStartTimeCodeAutomatic() const {
  const auto video = first_target::video<Video>(mainJob());
  return video && video->isStartTimeCodeAutomatic();
}

bool KRIMFProduction::isStartTimeCodeNone() const {
  const auto video = first_target::video<Video>(mainJob());
  return video && video->isStartTimeCodeNone();
}

bool KRIMFProduction::getIsDropFrame() const {
  const auto video = first_target::video<Video>(mainJob());
  return video && video->getIsDropFrame();
}

void KRIMFProduction::setIsDropFrame(bool isDropFrame) {
  const auto change = changing("isDropFrame");
  const auto video = first_target::video<Video>(mainJob());
  if (!video) return;
  video->setIsDropFrame(isDropFrame);
  fixStartTimeCode();
}

bool KRIMFProduction::getSourceDropFrame() const {
  const auto video = first_target::video<Video>(mainJob());
  return video && video->getSourceDropFrame();
}

void KRIMFProduction::fixStartTimeCode() {
  const auto action = packageAction();
  if (!action) return;
  const auto video = first_target::video<Video>(mainJob());
  // Without a video setting the action gets false and 0, so nothing from an earlier main job
  // lingers in it.
  action->setMainJobTimecodeIsDropFrame(video && video->mainJobTimeCodeIsDropFrame());
  action->setMainJobStartTimeCodeFrame(
      saturate<int32_t>(video ? video->mainJobStartTimecodeFrame() : 0));
}

void KRIMFProduction::fixDuration() {
  changePackage([this] {
    const JobRef main = mainJob();
    const uint64_t in = main ? main->inFrame() : 0;
    const uint64_t out = main ? main->outFrame() : 0;
    const CTimeCode duration = main ? main->duration() : CTimeCode();
    // Without an action the audio tracks are still brought in line below. The action takes int32_t
    // frames, so larger numbers stop at that type's limit.
    if (const auto action = packageAction()) {
      action->setMainJobSourceInFrame(saturate<int32_t>(in));
      action->setMainJobSourceOutFrame(saturate<int32_t>(out));
      action->setMainJobSourceFrameRate(duration.rate().toDouble());
      action->setMainJobTranscodeFrameRate(settingRate(main));
    }
    for (const JobRef& track : alternativeAudioTracks()) {
      // Cutting it to the video would shorten the output that the video follows, without end.
      if (main && isMadeFrom(main, *track)) continue;
      setInOutPointsFromMainJobTo(track, duration, in, out);
    }
  });
}

void KRIMFProduction::setInOutPointsFromMainJobTo(const JobRef& job, const CTimeCode& mainDuration,
                                                  uint64_t mainInFrame, uint64_t mainOutFrame) {
  const Rate from = mainDuration.rate();
  // For a null job `to` is a default Rate. It has to fail the isValid() test, since `job` is
  // dereferenced after it.
  const Rate to = job ? job->duration().rate() : Rate();
  if (!from.isValid() || !to.isValid()) return;
  // In whole numbers: 5 frames at 29.97 are exactly 8008 samples, whatever 1601.6 rounds to.
  const auto scaled = [&](uint64_t frame) {
    // Multiplying before dividing loses only the final fraction. From 30000/1001 to 48000, frame 5
    // gives 5 * 48000 * 1001 / 30000 = 8008, and frame 6 gives 9609.6, of which 9609 stays.
    return saturate<uint64_t>(Wide{frame} * to.numerator() * from.denominator() /
                              (Wide{from.numerator()} * to.denominator()));
  };
  const uint64_t in = scaled(mainInFrame);
  const uint64_t out = scaled(mainOutFrame);
  // A range that is already in place is not set again, which spares the track a needless edit.
  if (in != job->inFrame() || out != job->outFrame()) job->setInFrameOutFrame(in, out);
}

void KRIMFProduction::updateDestinationFrameRate() {
  const JobRef main = mainJob();
  if (!main) return;
  const double rate = settingRate(main);
  // int8_t ends at 127, so a higher rate is held there. The action below gets the full double,
  // fraction included.
  setDestinationFrameRate(saturate<int8_t>(rate));
  // An automatic rate is resolved only after a new source's in and out points have been announced.
  const auto action = packageAction();
  if (action && action->mainJobTranscodeFrameRate() != rate) {
    action->setMainJobTranscodeFrameRate(rate);
  }
}

void KRIMFProduction::defineOutputContent() {
  const auto action = packageAction();
  if (!action) return;
  const auto videoFiles = std::ranges::count_if(jobs(), isSourcedVideo);
  const auto audioFiles = std::ranges::count_if(
      jobs(), [](const JobRef& job) { return isSourcedAudio(job) && !isAudioDisabled(job); });
  // The counts are shown only when there is at least one sourced video and one enabled sourced
  // audio job; otherwise a general text takes their place.
  action->setOutputs(videoFiles > 0 && audioFiles > 0
                         ? localizedFormat("IMFFileCount", videoFiles, audioFiles, 1)
                         : localizedString("IMFPackageOutput"));
}

void KRIMFProduction::calculateEstimatedSize() {
  const auto action = packageAction();
  if (!action) return;
  int64_t total = 0;
  for (const JobRef& job : jobs()) {
    double bytes = 0;
    if (isSourcedVideo(job)) bytes = estimatedBytes(*job, first_target::video<Video>(job));
    if (isSourcedAudio(job)) bytes = estimatedBytes(*job, first_target::audio<Audio>(job));
    // Added in double and then saturated, so a huge estimate stops at the int64_t limit instead of
    // overflowing.
    total = saturate<int64_t>(static_cast<double>(total) + bytes);
  }
  action->setEstimatedSize(estimatedFileSizeString(total));
}

std::string KRIMFProduction::estimatedFileSizeString(int64_t bytes) {
  if (bytes <= 0) return localizedString("IMFPackageEstimatedSize");
  size_t unit = 0;
  int64_t unitBytes = 1000;
  // Moves to the next unit while at least 1000 of the current one fit. 2,500,000 bytes take one
  // step and print as 2.5 with the second key; 500 bytes take none and print as 0.5 with the
  // first. The last unit has no upper end, so its number can pass 1000.
  for (; bytes >= unitBytes * 1000 && unit + 1 < std::size(kSizeUnitKeys); ++unit) {
    unitBytes *= 1000;
  }
  return formatString("%.1f %@", static_cast<double>(bytes) / static_cast<double>(unitBytes),
                      localizedString(kSizeUnitKeys[unit]));
}

// `time` supplies only the rate, and the length converted is `frames`. Listed rates go through the
// table so that exact and rounded forms of one rate give the same length. For an unlisted one its
// own fraction is used: 44,100 frames at 44.1 kHz become 96,000 samples.
int64_t KRIMFProduction::getNormalizedDurationFor96kHz(const CTimeCode& time, int64_t frames) {
  CTMRatio rate = cRateToCTMRatio(time.rate());
  // A source at another rate, such as 44.1 kHz, is converted and has a length all the same.
  if (!rate.isValid()) rate = {time.rate().numerator(), time.rate().denominator()};
  return MXMiscellaneous::getCountOfAudioSamplesForNumberOfFrames(frames, rate, kCTMRatio96kHz);
}

CTMRatio KRIMFProduction::cRateToCTMRatio(Rate rate) {
  for (const auto& [known, ratio] : kRates) {
    if (known == rate) return ratio;
  }
  // Callers have to expect this for a rate outside the table: mustGrow then asks for no change,
  // and getNormalizedDurationFor96kHz falls back to the rate's own fraction.
  return kCTMRatioUnknown;
}

KRIMFProduction::Rate KRIMFProduction::cTMRatioToCRate(CTMRatio ratio) {
  for (const auto& [rate, known] : kRates) {
    if (CTMRatioIdentical(known, ratio)) return rate;
  }
  // The same rate that kCTMRatio23_98fps gets from the first row, so a caller cannot tell an
  // unknown ratio from that one by the result.
  return CTimeCode::k_rate_1080p;
}

}  // namespace tramoui
