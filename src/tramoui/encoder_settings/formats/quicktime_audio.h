#pragma once

#include <tramoui/encoder_settings/compressed_audio_media_encoder_settings.h>

namespace tramo {
class CQTAudioMediaEncoderSettings;
}

namespace tramoui {

/// The audio stream of movies, DV streams and AIFF files.
class KRQTAudioMediaEncoderSettings : public KRMultiCodecAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRQTAudioMediaEncoderSettings)

 public:
  enum class SampleFormat : int32_t { BigEndian = 0, LittleEndian = 1, FloatingPoint = 2 };

  CSharedObjectRef<tramo::CQTAudioMediaEncoderSettings> QTAudioMediaEncoderSettingsRef() const;

  std::optional<std::string> formatName() const override;
  std::string streamTag() const override;
  bool supportsAutomaticSampleSize() const override { return true; }

  SampleFormat sampleFormat() const;
  void setSampleFormat(SampleFormat format);
  /// Empty unless the codec is linear PCM.
  std::vector<SampleFormat> supportedSampleFormats() const;

  /// A matrix-encoded stereo track beside the surround one.
  bool alternateLtRtTrackAllowed() const;
  bool alternateLtRtTrackEnabled() const;
  void setAlternateLtRtTrackEnabled(bool isEnabled);

 private:
  KRQTAudioMediaEncoderSettings();
};

}  // namespace tramoui
