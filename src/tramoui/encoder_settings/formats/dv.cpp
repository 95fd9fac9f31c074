/*
 * Presents a DV container by wrapping the engine's audio and video settings in the QuickTime
 * stream classes, so a change to those classes shows here too. makeStreams takes both halves from
 * the engine object it is handed.
 */
#include <tramoui/encoder_settings/formats/dv.h>
#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/encoder_settings/formats/quicktime_video.h>
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/dv.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

const Class& KRDVStreamEncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRDVStreamEncoderSettings");
  return info;
}

void KRDVStreamEncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  // Unless this object holds DV engine settings, neither stream is set.
  if (!engineRef<tramo::CDVStreamEncoderSettings>()) return;
  setAudioMediaEncoderSettings(
      KRQTAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(
      KRQTVideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.video()));
}

}  // namespace tramoui
