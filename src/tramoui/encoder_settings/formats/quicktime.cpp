#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>

namespace tramoui {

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
  return read(false, [](const Movie& movie) { return movie.audioPassThroughAllowed(); });
}

bool KRQTEncoderSettings::audioPassThroughEnabled() const {
  return read(false, [](const Movie& movie) { return movie.audioPassThrough(); });
}

void KRQTEncoderSettings::setAudioPassThroughEnabled(bool isEnabled) {
  edit("audioPassThroughEnabled", [&](Movie& movie) { movie.setAudioPassThrough(isEnabled); });
}

bool KRQTEncoderSettings::optimizeForNetworkUse() const {
  return stored(&Movie::optimizeForNetworkUse, false);
}

void KRQTEncoderSettings::setOptimizeForNetworkUse(bool optimizes) {
  store("optimizeForNetworkUse", &Movie::optimizeForNetworkUse, optimizes);
}

}  // namespace tramoui
