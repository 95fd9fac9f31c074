/*
 * Presents the engine's movie settings as properties and builds the wrappers for the movie's audio
 * and video streams. Getters read an engine member through stored() with false as the fallback,
 * and setters go through store(), which also takes the name of the changed property. The flags
 * live in the engine object, so nothing here has to be kept in step with it.
 */
#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>

namespace tramoui {

using namespace platform;

using Movie = tramo::CQTEncoderSettings;

const Class& KRQTEncoderSettings::classInfo() {
  static const Class info = describe<Self, KRPassThroughEncoderSettings>("KRQTEncoderSettings")
                                .property("optimizeForNetworkUse", &Self::optimizeForNetworkUse,
                                          &Self::setOptimizeForNetworkUse);
  return info;
}

void KRQTEncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRQTAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(
      KRQTVideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.video()));
}

bool KRQTEncoderSettings::audioPassThroughAllowed() const {
  return stored(&Movie::audioPassThroughAllowed, false);
}

bool KRQTEncoderSettings::audioPassThroughEnabled() const {
  return stored(&Movie::audioPassThrough, false);
}

void KRQTEncoderSettings::setAudioPassThroughEnabled(bool isEnabled) {
  // The key is the name of the property, which differs from that of the engine's member,
  // audioPassThrough.
  store("audioPassThroughEnabled", &Movie::setAudioPassThrough, isEnabled);
}

bool KRQTEncoderSettings::optimizeForNetworkUse() const {
  return stored(&Movie::optimizeForNetworkUse, false);
}

void KRQTEncoderSettings::setOptimizeForNetworkUse(bool optimizes) {
  store("optimizeForNetworkUse", &Movie::optimizeForNetworkUse, optimizes);
}

}  // namespace tramoui
