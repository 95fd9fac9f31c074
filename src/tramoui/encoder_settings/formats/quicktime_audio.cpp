/*
 * Exposes the audio stream's sample format, its alternate Lt/Rt track and its labels. The sample
 * format is not stored as such: it is computed from two flags in the engine's sample info, and
 * setting it rewrites both. classInfo() therefore links the format and the flags in both
 * directions, so that a change on one side also counts as a change on the other.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>

namespace tramoui {

using namespace platform;

using Stream = KRQTAudioMediaEncoderSettings;
using Audio = tramo::CQTAudioMediaEncoderSettings;

const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRMultiCodecAudioMediaEncoderSettings>("KRQTAudioMediaEncoderSettings")
          .property("sampleFormat", &Self::sampleFormat, &Self::setSampleFormat)
          .property("supportedSampleFormats", &Self::supportedSampleFormats)
          .property("alternateLtRtTrackAllowed", &Self::alternateLtRtTrackAllowed)
          .property("alternateLtRtTrackEnabled", &Self::alternateLtRtTrackEnabled,
                    &Self::setAlternateLtRtTrackEnabled)
          .affectedBy(
              {"sampleSize", "sampleSizeSupported", "sampleFormat", "supportedSampleFormats"},
              {"audioCodec"})
          .affectedBy("supportedSampleSizes", {"floatingPoint"})
          // Two views of the same flags.
          .affectedBy("sampleFormat", {"floatingPoint", "bigEndian"})
          .affectedBy({"floatingPoint", "bigEndian"}, {"sampleFormat"})
          .affectedBy({"alternateLtRtTrackEnabled", "alternateLtRtTrackAllowed"},
                      {"channelLayout", "audioCodec"});
  return info;
}

Stream::KRQTAudioMediaEncoderSettings()
    : KRMultiCodecAudioMediaEncoderSettings(tramo::kCodecLinearPCM) {}

CSharedObjectRef<Audio> Stream::QTAudioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

// The fallback is an empty string, where the base class falls back to no value.
std::optional<std::string> Stream::formatName() const {
  return stored(&Audio::formatName, "");
}

// The container decides the label, because pass-through is set there. A stream without a container
// gets the plain label.
std::string Stream::streamTag() const {
  const auto container = encoderSettings();
  return localizedString(container && container->audioPassThroughEnabled() ? "AudioStreamPassLabel"
                                                                           : "AudioStreamLabel");
}

Stream::SampleFormat Stream::sampleFormat() const {
  return read({}, [](const Audio& audio) {
    // This flag is tested first, so floating-point samples report FloatingPoint whatever their
    // byte order.
    if (audio.sampleInfo().isFloatingPoint) return SampleFormat::FloatingPoint;
    return audio.sampleInfo().isBigEndian ? SampleFormat::BigEndian : SampleFormat::LittleEndian;
  });
}

void Stream::setSampleFormat(SampleFormat format) {
  edit("sampleFormat", [&](Audio& audio) {
    // An integer cast to the enumeration can lie outside it: a 3, for example, leaves the sample
    // info as it was.
    if (format < SampleFormat::BigEndian || format > SampleFormat::FloatingPoint) return;
    // Works on a copy so that the other fields go back unchanged. Both flags are written each
    // time: LittleEndian clears the two, and going from BigEndian to FloatingPoint clears
    // isBigEndian as it sets isFloatingPoint.
    ustrel::CAudioSampleInfo samples = audio.sampleInfo();
    samples.isBigEndian = format == SampleFormat::BigEndian;
    samples.isFloatingPoint = format == SampleFormat::FloatingPoint;
    audio.setSampleInfo(samples);
  });
}

std::vector<Stream::SampleFormat> Stream::supportedSampleFormats() const {
  if (audioCodec() != tramo::kCodecLinearPCM) return {};
  return {SampleFormat::BigEndian, SampleFormat::LittleEndian, SampleFormat::FloatingPoint};
}

bool Stream::alternateLtRtTrackAllowed() const {
  return read(false, [](const Audio& audio) {
    // Any other eligibility counts as not allowed.
    return audio.ltRtEligibility() == Audio::LtRtEligibility::Eligible;
  });
}

bool Stream::alternateLtRtTrackEnabled() const {
  return stored(&Audio::hasAlternateLtRtTrack, false);
}

void Stream::setAlternateLtRtTrackEnabled(bool isEnabled) {
  store("alternateLtRtTrackEnabled", &Audio::hasAlternateLtRtTrack, isEnabled);
}

}  // namespace tramoui
