/*
 * Exposes the data rate limit and key frame interval of a QuickTime video stream as properties. No
 * separate switch for the limit is stored: it counts as enabled while it is supported and its
 * percentage is above 0, so turning it on or off means writing a percentage. The validators deal
 * with cleared input before a value reaches its setter. The dependencies declared in `classInfo`
 * tell observers when a derived value has to be read again.
 */
#include <cmath>

#include <tramoui/encoder_settings/avf_based_video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>

namespace tramoui {

using namespace platform;

using Stream = KRAVFBasedVideoMediaEncoderSettings;
using Movie = tramo::CQTVideoMediaEncoderSettings;

const Class& Stream::classInfo() {
  // Derived properties have no setter call of their own to announce them, so their sources are
  // listed here. A new codec, for instance, can change whether a limit or a key frame interval is
  // supported at all. When a getter starts to depend on another property, its entry belongs in
  // this list.
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRAVFBasedVideoMediaEncoderSettings")
          .property("dataRateLimitsPossible", &Self::dataRateLimitsPossible,
                    &Self::setDataRateLimitsPossible)
          .property("supportsDataRateLimit", &Self::supportsDataRateLimit)
          .property("dataRateLimitEnabled", &Self::dataRateLimitEnabled,
                    &Self::setDataRateLimitEnabled)
          .property("dataRateLimitPercentage", &Self::dataRateLimitPercentage,
                    &Self::setDataRateLimitPercentage)
          .validator("dataRateLimitPercentage", &Self::validateDataRateLimitPercentage)
          .property("minDataRateLimitPercentage", &Self::minDataRateLimitPercentage)
          .property("maxDataRateLimitPercentage", &Self::maxDataRateLimitPercentage)
          .property("dataRateLimitDuration", &Self::dataRateLimitDuration,
                    &Self::setDataRateLimitDuration)
          .validator("dataRateLimitDuration", &Self::validateDataRateLimitDuration)
          .property("minDataRateLimitDuration", &Self::minDataRateLimitDuration)
          .property("maxDataRateLimitDuration", &Self::maxDataRateLimitDuration)
          .property("peakDataRateString", &Self::peakDataRateString)
          .property("supportsKeyFrameInterval", &Self::supportsKeyFrameInterval)
          .property("keyFrameInterval", &Self::keyFrameInterval, &Self::setKeyFrameInterval)
          .validator("keyFrameInterval", &Self::validateKeyFrameInterval)
          .property("videoBitRateKbps", &Self::videoBitRateKbps, &Self::setVideoBitRateKbps)
          .validator("videoBitRateKbps", &Self::validateVideoBitRateKbps)
          .affectedBy({"dataRateLimitEnabled", "peakDataRateString"},
                      {"supportsBitRate", "supportsDataRateLimit", "dataRateLimitPercentage"})
          .affectedBy("dataRateLimitEnabled", {"multiPass"})
          .affectedBy("peakDataRateString", {"videoBitRateKbps"})
          .affectedBy("supportsDataRateLimit",
                      {"codecFamilyName", "codec4cc", "encoderVariant", "bitRatePurpose"})
          .affectedBy({"supportsKeyFrameInterval", "keyFrameInterval"},
                      {"codecFamilyName", "codec4cc"});
  return info;
}

// The argument is ignored; the call announces the property so that observers read it again.
void Stream::setDataRateLimitsPossible(bool) {
  const auto change = changing("dataRateLimitsPossible");
}

bool Stream::supportsDataRateLimit() const {
  // Both sides must agree: this object has to allow limits, and the engine's stream has to support
  // them.
  return dataRateLimitsPossible() && stored(&Movie::supportsDataRateLimit, false);
}

bool Stream::dataRateLimitEnabled() const {
  // A percentage can outlive its support: a stored 120 reads as disabled while limits are
  // unsupported, and as enabled once they are supported again.
  return supportsDataRateLimit() && dataRateLimitPercentage() > 0;
}

void Stream::setDataRateLimitEnabled(bool isEnabled) {
  // This scope stays open across both setters below, so the change of the switch encloses those of
  // percentage and duration.
  const auto change = changing("dataRateLimitEnabled");
  // Enabling starts from the minimum even if a higher percentage was set before, and disabling
  // writes 0, so the former percentage is not remembered.
  setDataRateLimitPercentage(isEnabled ? minDataRateLimitPercentage() : 0);
  if (isEnabled && dataRateLimitDuration() < minDataRateLimitDuration()) {
    // A duration below the minimum, such as an unset 0, moves to the middle of the range: bounds
    // of 1 and 5 would give 3. A duration of 2 would be kept, and disabling leaves the duration
    // alone.
    setDataRateLimitDuration((minDataRateLimitDuration() + maxDataRateLimitDuration()) / 2);
  }
}

double Stream::dataRateLimitPercentage() const {
  return stored(&Movie::dataRateLimitPercentage, 0.0);
}

void Stream::setDataRateLimitPercentage(double percentage) {
  store("dataRateLimitPercentage", &Movie::dataRateLimitPercentage, percentage);
}

bool Stream::validateDataRateLimitPercentage(Value& percentage, Error*) const {
  // A cleared field falls back to the present percentage, so emptying it does not turn the limit
  // off.
  return keepIfCleared(percentage, dataRateLimitPercentage());
}

double Stream::dataRateLimitDuration() const {
  return stored(&Movie::dataRateLimitDuration, 0.0);
}

void Stream::setDataRateLimitDuration(double seconds) {
  store("dataRateLimitDuration", &Movie::dataRateLimitDuration, seconds);
}

bool Stream::validateDataRateLimitDuration(Value& seconds, Error*) const {
  return keepIfCleared(seconds, dataRateLimitDuration());
}

std::optional<std::string> Stream::peakDataRateString() const {
  const auto peak = stored(&Movie::peakDataRate, std::nullopt);
  if (!peak) return std::nullopt;
  // The figure appears when both the peak and the bit rate are nonzero: a peak of 12000000 is
  // shown as 12000. If either is 0 the plain label is used, and without a peak there is no string.
  return *peak != 0 && videoBitRateKbps() != 0 ? localizedFormat("rateLimitLabelFmt", *peak / 1000)
                                               : localizedString("rateLimitLabel");
}

bool Stream::supportsKeyFrameInterval() const {
  return stored(&Movie::supportsKeyFrameInterval, false);
}

int32_t Stream::keyFrameInterval() const {
  // The engine's count can exceed `int32_t`, so 3000000000 reads as 2147483647 and not as a
  // negative number.
  return read(0, [](const Movie& movie) { return saturate<int32_t>(movie.keyFrameInterval); });
}

void Stream::setKeyFrameInterval(int32_t frames) {
  // A negative interval is stored as 0; a plain conversion would turn -1 into a huge count.
  store("keyFrameInterval", &Movie::keyFrameInterval, saturate<uint32_t>(frames));
}

bool Stream::validateKeyFrameInterval(Value& frames, Error*) const {
  return keepIfCleared(frames, keyFrameInterval());
}

void Stream::setDefaultKeyFrameInterval() {
  const double rate = read(0.0, [](const Movie& movie) { return movie.frameRate().toDouble(); });
  const auto frames = saturate<int32_t>(std::round(rate));
  // One key frame per second is the aim: 23.976 rounds to 24 and 29.97 to 30. A missing rate, or
  // one below 0.5, rounds to 0 and takes 30 instead.
  setKeyFrameInterval(frames > 0 ? frames : 30);
}

bool Stream::validateVideoBitRateKbps(Value& kbps, Error*) const {
  // As with the other validators, clearing the field keeps the current bit rate.
  return keepIfCleared(kbps, videoBitRateKbps());
}

}  // namespace tramoui
