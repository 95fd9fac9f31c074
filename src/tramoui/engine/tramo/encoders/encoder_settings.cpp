/*
 * Implements what the output formats have in common: optional video and audio streams, texts about
 * rate and size, retiming, and adaptation to a source. `adaptTo` stores the source and passes it
 * to the streams and then to the container. Validation and most of the retiming read that stored
 * source, so they depend on `adaptTo` having run first. Rates, summaries and validation reach the
 * streams through `enabledStream`, which hides those that are absent or turned off.
 */
#include <cmath>

#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/disc_fit.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/fake_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using platform::localizedFormat;

// This order is also the order in which the findings of the streams are reported.
constexpr MediaMask kStreams[] = {MediaMask::Video, MediaMask::Audio};

// One shared bit is enough: `AudioVideo` (3) includes `Video` (1), while `Muxed` (4) includes
// neither stream.
bool includes(MediaMask mask, MediaMask stream) {
  return (platform::underlying(mask) & platform::underlying(stream)) != 0;
}

// To three digits, in the unit that keeps it below 1000. `formatKeys` go up by that factor.
std::string scaled(double amount, std::initializer_list<std::string_view> formatKeys) {
  const std::string_view* key = formatKeys.begin();
  // The limit is 999.5 because such an amount would round to 1000: 999.7 becomes 0.9997 and shows
  // as 1 in the next unit. At the last key the amount stays as large as it is. The list needs at
  // least one key.
  for (; amount >= 999.5 && key + 1 != formatKeys.end(); ++key) amount /= 1000;
  // The number of decimals shrinks as the amount grows: 5.678 becomes 5.68, 12.345 becomes 12.3
  // and 345.6 becomes 346.
  const double unit = amount < 10 ? 100 : amount < 100 ? 10 : 1;
  return localizedFormat(*key, std::round(amount * unit) / unit);
}

std::string sizeString(double bytes) {
  // Units are decimal and start at kilobytes, so 5,400,000 bytes enter as 5400 and come out as 5.4
  // megabytes.
  return scaled(bytes / 1000,
                {"KilobytesFormat", "MegabytesFormat", "GigabytesFormat", "TerabytesFormat"});
}

}  // namespace

const CFieldTable& CEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("encoder")
                                       .label(kFormatAttribute, &Self::formatName)
                                       .field("extension", &Self::extension_)
                                       .field("segmentation", &Self::segmentationEnabled)
                                       .field("retimePercentage", &Self::retimePercentage)
                                       .field("retimeDuration", &Self::retimeDuration)
                                       .field("retimesToOutputRate", &Self::retimesToOutputRate)
                                       .field("embeddedCaptions", &Self::embeddedCaptionFormat)
                                       .field("metadataOptions", &Self::metadataOptions)
                                       .field("hiddenMetadata", &Self::includeHiddenMetadata)
                                       .part("video", &Self::video_)
                                       .part("audio", &Self::audio_)
                                       .field("source", &Self::source_);
  return table;
}

const CFieldTable& CFakeEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CEncoderSettings::CEncoderSettings() = default;

CEncoderSettings::CEncoderSettings(CSharedObjectRef<CMediaEncoderSettings> video,
                                   CSharedObjectRef<CMediaEncoderSettings> audio)
    : video_(std::move(video)), audio_(std::move(audio)) {}

CEncoderSettings::~CEncoderSettings() = default;

std::string CEncoderSettings::displayName() const {
  const std::string name(formatName());
  return platform::findLocalizedString("EncoderName" + name).value_or(name);
}

CStringRef CEncoderSettings::unavailableReason() const {
  return std::nullopt;
}

bool CEncoderSettings::isSegmentationRestricted() const {
  // A format without video counts as restricted, and testing that first keeps the call off an
  // empty handle.
  return !video_ || video()->restrictsSegmentation();
}

int32_t CEncoderSettings::minimumSegmentCount() const {
  return segmentationEnabled && isMediaEnabled(MediaMask::Video) && !isSegmentationRestricted() ? 2
                                                                                                : 0;
}

CSharedObjectRef<CVideoMediaEncoderSettings> CEncoderSettings::video() const {
  return video_.as<CVideoMediaEncoderSettings>();
}

CSharedObjectRef<CAudioMediaEncoderSettings> CEncoderSettings::audio() const {
  return audio_.as<CAudioMediaEncoderSettings>();
}

MediaMask CEncoderSettings::supportedMedia() const {
  if (video_) return audio_ ? MediaMask::AudioVideo : MediaMask::Video;
  return audio_ ? MediaMask::Audio : MediaMask::None;
}

bool CEncoderSettings::isMediaEnabled(MediaMask mask) const {
  const bool hasVideo = video_ && video_->isEnabled;
  const bool hasAudio = audio_ && audio_->isEnabled;
  // `AudioVideo` asks for both streams at once. `None` and `Muxed` are false whatever the streams
  // are.
  switch (mask) {
    case MediaMask::Video: return hasVideo;
    case MediaMask::Audio: return hasAudio;
    case MediaMask::AudioVideo: return hasVideo && hasAudio;
    default: return false;
  }
}

// Goes by bits, so `AudioVideo` switches both streams. A stream that the format lacks is passed
// over silently.
void CEncoderSettings::setMediaEnabled(MediaMask mask, bool isEnabled) {
  if (video_ && includes(mask, MediaMask::Video)) video_->isEnabled = isEnabled;
  if (audio_ && includes(mask, MediaMask::Audio)) audio_->isEnabled = isEnabled;
}

CMediaEncoderSettings* CEncoderSettings::enabledStream(MediaMask mask) const {
  // Any mask but `Video` selects audio, so callers must pass a single stream. The pointer is
  // borrowed from the handle and lasts only while the settings hold that stream. `isMediaEnabled`
  // is virtual, hence the separate test that the stream exists.
  const auto& stream = mask == MediaMask::Video ? video_ : audio_;
  return stream && isMediaEnabled(mask) ? &*stream : nullptr;
}

uint32_t CEncoderSettings::bitRatePurpose() const {
  return video_ ? platform::underlying(video()->bitRatePurpose) : 0;
}

void CEncoderSettings::setBitRatePurpose(uint32_t purpose) {
  if (video_) video()->bitRatePurpose = static_cast<BitRatePurpose>(purpose);
}

CStringRef CEncoderSettings::filenameExtension() const {
  return extension_ ? extension_ : defaultExtension();
}

uint64_t CEncoderSettings::bitsPerSecond() const {
  // The sum is kept in a wider type and saturated at the end, so that two huge rates give the
  // largest value instead of wrapping round to a small one.
  platform::Wide total = 0;
  for (const MediaMask mask : kStreams) {
    if (const auto* stream = enabledStream(mask)) total += stream->bitsPerSecond();
  }
  return saturate<uint64_t>(total);
}

std::string CEncoderSettings::DataRateStringForRate(uint64_t bitsPerSecond) {
  // The first unit is kilobits, hence the division: 28,800,000 bits per second enter as 28,800 and
  // show as 28.8 megabits.
  return scaled(static_cast<double>(bitsPerSecond) / 1000,
                {"KilobitsPerSecondFormat", "MegabitsPerSecondFormat", "GigabitsPerSecondFormat"});
}

CStringRef CEncoderSettings::dataRateString() const {
  const uint64_t rate = bitsPerSecond();
  // A rate of zero gives no text at all rather than a zero with a unit.
  return rate ? DataRateStringForRate(rate) : CStringRef();
}

CStringRef CEncoderSettings::estimatedFileSizeString() const {
  const double bytesPerSecond = static_cast<double>(bitsPerSecond()) / 8;
  if (bytesPerSecond == 0) return std::nullopt;
  const CTimeCode duration = timeRemap_computedDuration();
  // At 8,000,000 bits per second, a minute of output gives 60 megabytes. Without a known duration
  // the text states the size of one hour instead, here 3.6 gigabytes.
  if (duration.isValid()) return sizeString(bytesPerSecond * duration.seconds());
  return localizedFormat("SizePerHourFormat", sizeString(bytesPerSecond * 3600));
}

std::string CEncoderSettings::fileSummary(uint32_t level) const {
  std::string summary = displayName();
  const CStringRef extension = filenameExtension();
  // The folder mark "/" and an empty extension are not worth showing to the user.
  if (extension && extension != "/" && extension != "") summary += " (." + *extension + ")";
  // Level 0 leaves the size out; higher levels add it when there is an estimate.
  const CStringRef size = level > 0 ? estimatedFileSizeString() : std::nullopt;
  return size ? summary + ", " + *size : summary;
}

CStringRef CEncoderSettings::videoSummary(uint32_t level) const {
  const auto* stream = enabledStream(MediaMask::Video);
  return stream ? stream->summary(level) : CStringRef();
}

CStringRef CEncoderSettings::audioSummary(uint32_t level) const {
  const auto* stream = enabledStream(MediaMask::Audio);
  return stream ? stream->summary(level) : CStringRef();
}

CStringRef CEncoderSettings::videoCodecType() const {
  const auto* stream = enabledStream(MediaMask::Video);
  return stream ? stream->codecType() : CStringRef();
}

CStringRef CEncoderSettings::audioCodecType() const {
  const auto* stream = enabledStream(MediaMask::Audio);
  return stream ? stream->codecType() : CStringRef();
}

double CEncoderSettings::timeRemap_computePercentage() const {
  // The three ways of retiming have a fixed precedence: the output rate wins over a given
  // duration, and that over a percentage. Where the facts for the chosen way are lacking, the
  // answer is 100, meaning no change.
  if (retimesToOutputRate) {
    if (!video_ || !source_ || !source_->video) return 100;
    const CTimeCode::CRate from = source_->video->frameRate;
    const CTimeCode::CRate to = video()->picture().rate;
    // Playing each frame once at a higher rate shortens the output: from 24 to 25 fps gives 96
    // percent.
    return from.isValid() && to.isValid() ? 100 * from.toDouble() / to.toDouble() : 100;
  }
  if (retimeDuration.isValid()) {
    const double seconds = source_ ? source_->duration.seconds() : 0;
    // Testing for a positive length avoids dividing by zero. A duration of 15 seconds for a source
    // of 10 gives 150.
    return seconds > 0 ? 100 * retimeDuration.seconds() / seconds : 100;
  }
  return retimePercentage == kNoRetiming ? 100 : retimePercentage;
}

CTimeCode CEncoderSettings::retimed(const CTimeCode& sourceDuration) const {
  // A given duration is returned as it stands, which avoids rounding through a percentage and
  // works without a source. One of zero frames leaves nothing and so becomes invalid.
  if (!retimesToOutputRate && retimeDuration.isValid()) {
    return retimeDuration.frameNumber() > 0 ? retimeDuration : CTimeCode();
  }
  const double percentage = timeRemap_computePercentage();
  // Written as a negated condition so that NaN fails it too, along with zero, negative and
  // infinite percentages.
  if (!(percentage > 0 && std::isfinite(percentage)) || !sourceDuration.isValid()) return {};
  // Counted in source frames and rounded to a whole one: 1001 frames at 50 percent are 500.5 and
  // become 501.
  const double frames = static_cast<double>(sourceDuration.frameNumber()) * percentage / 100;
  return sourceDuration.atFrame(saturate<int64_t>(std::round(frames)));
}

CTimeCode CEncoderSettings::timeRemap_computedDuration() const {
  return retimed(source_ ? source_->duration : CTimeCode());
}

bool CEncoderSettings::adaptTo(const CSourceDescription& source) {
  // Takes a copy, so the caller's object need not outlive the call.
  return adaptTo(std::make_shared<const CSourceDescription>(source));
}

// `source` must not be null, as it is dereferenced at once. The comparison with the old source has
// to happen before the new one replaces it.
bool CEncoderSettings::adaptTo(std::shared_ptr<const CSourceDescription> source) {
  // A new source is a change in itself, since validation goes by it.
  bool hasChanged = !source_ || *source_ != *source;
  source_ = std::move(source);
  if (video_) {
    // `|=` evaluates its right side in any case, whereas `||` would skip the adaptation once a
    // change had been found.
    hasChanged |= video_->adaptTo(*source_);
    if (const auto video = this->video()) video->shareSource(source_);
  }
  if (audio_) hasChanged |= audio_->adaptTo(*source_);
  // The container comes last, when its streams have already resolved their values.
  hasChanged |= adaptContainer(*source_);
  return hasChanged;
}

void CEncoderSettings::adaptTo(const dulvar::IJobAction* action) {
  if (action && action->requiresCaptionsSidecarFile()) embeddedCaptionFormat = kNoCaptionFormat;
  // Also called without an action, because that is how a stream bound to a disc gets its usage
  // back.
  fitToDisc(*this, action);
}

void CEncoderSettings::adaptTo(const dulvar::IJobActionBatch& action) {
  // The outputs go into a package, where captions are files of their own.
  if (action.isImplicitTargetOutput) embeddedCaptionFormat = kNoCaptionFormat;
}

Errors CEncoderSettings::validate() const {
  Errors findings;
  // Without a source there is nothing to check against, so the list stays empty.
  if (!source_) return findings;

  bool hasStream = false;
  for (const MediaMask mask : kStreams) {
    const auto* stream = enabledStream(mask);
    if (stream) stream->validate(*source_, findings);
    hasStream |= stream != nullptr;
  }
  // A format that supports no streams at all is not blamed for having none enabled.
  if (!hasStream && supportedMedia() != MediaMask::None) {
    findings.push_back(finding(Finding::NoStreamEnabled, "NoStreamEnabledMsg"));
  }
  // Only a valid source duration makes this a fault of the retiming, such as a percentage of 0. A
  // source of unknown length is not reported.
  if (source_->duration.isValid() && !timeRemap_computedDuration().isValid()) {
    findings.push_back(finding(Finding::InvalidRetiming, "InvalidRetimingMsg"));
  }
  validateContainer(*source_, findings);
  return findings;
}

Errors CEncoderSettings::validate(const dulvar::IJobAction& action) const {
  // An action that needs both streams, such as a disc, takes them from separate outputs.
  if (action.requiresVideo() && action.requiresAudio()) return {};
  // Reported only where the format could deliver video and the user has turned it off. A format
  // for audio alone passes without a finding.
  const bool lacksVideo = action.requiresVideo() && includes(supportedMedia(), MediaMask::Video) &&
                          !isMediaEnabled(MediaMask::Video);
  if (!lacksVideo) return {};
  return {finding(Finding::StreamOfActionDisabled, "VideoOfActionDisabledMsg", action.name())};
}

}  // namespace tramo
