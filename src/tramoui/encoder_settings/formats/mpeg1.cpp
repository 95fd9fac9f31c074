/*
 * Builds the audio and video stream settings of an MPEG-1 file from the engine's streams and
 * registers their classes, which add no properties of their own to those of their bases.
 */
#include <tramoui/encoder_settings/formats/mpeg1.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg1.h>

namespace tramoui {

using namespace platform;

const Class& KRMPEG1EncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRMPEG1EncoderSettings");
  return info;
}

void KRMPEG1EncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  // The general MPEG audio class, which the MPEG-2 container creates as well, so a change to it
  // reaches both formats.
  setAudioMediaEncoderSettings(
      KRMPEGAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(
      KRMPEG1VideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.video()));
}

const Class& KRMPEG1VideoMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRMPEG1VideoMediaEncoderSettings");
  return info;
}

const Class& KRMPEGAudioMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRMPEGAudioMediaEncoderSettings");
  return info;
}

KRAudioChannelLayout::List KRMPEGAudioMediaEncoderSettings::supportedChannelLayouts() const {
  // A single entry, so a host's menu offers stereo and nothing else.
  return {KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutStereo)};
}

}  // namespace tramoui
