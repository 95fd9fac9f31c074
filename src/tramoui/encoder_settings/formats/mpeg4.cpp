/*
 * Connects the MPEG-4 container, audio and video settings to the engine objects that hold their
 * values. Each classInfo() builds one static table of bindable properties and of the keys that
 * must be reported as changed when another key changes. Getters go through read() or stored() with
 * a fallback, and setters go through store() or edit() with the property's key. The container's
 * makeStreams() wraps the engine's audio and video settings in the two stream classes.
 */
#include <tramoui/encoder_settings/formats/mpeg4.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>

namespace tramoui {

using namespace platform;

using Container = KRMPEG4EncoderSettings;
using AudioStream = KRMPEG4AudioMediaEncoderSettings;
using Stream = KRMPEG4VideoMediaEncoderSettings;
using MPEG4 = tramo::CMPEG4EncoderSettings;
using Audio = tramo::CMPEG4AudioMediaEncoderSettings;
using Video = tramo::CMPEG4VideoMediaEncoderSettings;

// In affectedBy the first argument depends on the second. enhancedPodCastAllowed has no setter and
// is computed from mediaType, so it needs this entry for bindings to follow it.
const Class& Container::classInfo() {
  static const Class info =
      describe<Self, KREncoderSettings>("KRMPEG4EncoderSettings")
          .property("optimizeForNetworkUse", &Self::optimizeForNetworkUse,
                    &Self::setOptimizeForNetworkUse)
          .property("enhancedPodCastAllowed", &Self::enhancedPodCastAllowed)
          .property("enhancedPodCast", &Self::enhancedPodCast, &Self::setEnhancedPodCast)
          .affectedBy({"enhancedPodCastAllowed", "filenameExtension"}, {"mediaType"});
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(AudioStream::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

bool Container::optimizeForNetworkUse() const {
  // Any mode but NotOptimized reads as true, while the setter writes just Optimized or
  // NotOptimized.
  return read(false, [](const MPEG4& mpeg4) {
    return mpeg4.networkMode != MPEG4::NetworkMode::NotOptimized;
  });
}

void Container::setOptimizeForNetworkUse(bool optimizes) {
  store("optimizeForNetworkUse", &MPEG4::networkMode,
        optimizes ? MPEG4::NetworkMode::Optimized : MPEG4::NetworkMode::NotOptimized);
}

bool Container::enhancedPodCast() const {
  return stored(&MPEG4::enhancedPodCast, false);
}

// The setter does not itself consult enhancedPodCastAllowed.
void Container::setEnhancedPodCast(bool isEnhanced) {
  store("enhancedPodCast", &MPEG4::enhancedPodCast, isEnhanced);
}

void Container::didChangeMediaEncoderSettings() {
  KREncoderSettings::didChangeMediaEncoderSettings();
  // Runs after the base class has handled the change, so it works on the state that the base class
  // leaves.
  validate();
}

// The path encoderSettings.supportedMediaTypes reaches from the stream to its container, so
// audioCodec is reported when the container's media types change.
const Class& AudioStream::classInfo() {
  static const Class info =
      describe<Self, KRMultiCodecAudioMediaEncoderSettings>("KRMPEG4AudioMediaEncoderSettings")
          .affectedBy("audioCodec", {"encoderSettings.supportedMediaTypes"});
  return info;
}

AudioStream::KRMPEG4AudioMediaEncoderSettings()
    : KRMultiCodecAudioMediaEncoderSettings(tramo::kCodecAAC) {}

CSharedObjectRef<Audio> AudioStream::MPEG4AudioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

// videoType and codec4cc depend on each other because they are two views of one choice: setting
// either must refresh both. multiPass and fieldDominance are tied in the same way. A new key that
// influences one of these values has to be added here, or bound controls keep showing the old
// value.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRAVFBasedVideoMediaEncoderSettings>("KRMPEG4VideoMediaEncoderSettings")
          .property("videoType", &Self::videoType, &Self::setVideoType)
          .property("encoderVariant", &Self::encoderVariant, &Self::setEncoderVariant)
          .property("allowFrameReordering", &Self::allowFrameReordering,
                    &Self::setAllowFrameReordering)
          .property("minVideoBitRateKbps", &Self::minVideoBitRateKbps)
          .property("maxVideoBitRateKbps", &Self::maxVideoBitRateKbps)
          .affectedBy("videoType", {"codec4cc"})
          .affectedBy("codec4cc", {"videoType"})
          .affectedBy("multiPassPossible", {"encoderVariant", "profileValue"})
          .affectedOnlyBy("multiPass", {"dataRateLimitEnabled", "fieldDominance", "codec4cc",
                                        "encoderVariant", "profileValue"})
          .affectedOnlyBy("fieldDominance", {"multiPass", "codec4cc"})
          .affectedBy("encoderVariant", {"codecFamilyName", "codec4cc", "encoderProfile"});
  return info;
}

CSharedObjectRef<Video> Stream::MPEG4VideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

MPEG4VideoType Stream::videoType() const {
  return stored(&Video::videoType);
}

void Stream::setVideoType(MPEG4VideoType type) {
  store("videoType", &Video::setVideoType, type);
}

EncoderVariant Stream::encoderVariant() const {
  // Naming Video fixes the engine type, since a pointer to a member that Video inherits would have
  // the base class's type.
  return stored<Video>(&Video::encoderVariant);
}

void Stream::setEncoderVariant(EncoderVariant variant) {
  store<Video>("encoderVariant", &Video::encoderVariant, variant);
}

bool Stream::allowFrameReordering() const {
  return stored<Video>(&Video::frameReordering, false);
}

void Stream::setAllowFrameReordering(bool allows) {
  store<Video>("allowFrameReordering", &Video::frameReordering, allows);
}

void Stream::setMultiPass(bool isOn) {
  edit("multiPass", [&](Video& video) {
    video.setMultiPass(isOn);
    // Cleared after setMultiPass(), so it ends false whatever that call does to it, and within the
    // same edit, so both changes go under one multiPass notice.
    video.areCodecPropertiesEdited = false;
  });
}

int64_t Stream::videoBitRateKbps() const {
  // The engine counts in bits per second and this property in thousands of them: 2,500,000 reads
  // as 2500.
  return read(0, [](const Video& video) { return saturate<int64_t>(video.bitRate() / 1000); });
}

void Stream::setVideoBitRateKbps(int64_t kbps) {
  // No limit is applied here; minVideoBitRateKbps and maxVideoBitRateKbps are not consulted.
  edit("videoBitRateKbps", [&](Video& video) { video.setBitRate(bitsPerSecondOf(kbps)); });
}

}  // namespace tramoui
