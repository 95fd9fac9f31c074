#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>

namespace tramo {

/// Progressive H.264 or HEVC with square pixels.
class CH264_Phonx_qt_VideoMediaEncoderSettings : public CQTVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CH264_Phonx_qt_VideoMediaEncoderSettings)

 public:
  /// Most devices play H.264 up to 1920x1080 at 30 frames per second.
  enum class Compatibility : int32_t { MostDevices = 1, NewestDevices = 100 };

  CH264_Phonx_qt_VideoMediaEncoderSettings();

  const VideoCodec& videoCodec() const override;
  int64_t minBitRate() const override;
  /// What devices decode at this size and rate.
  int64_t maxBitRate() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  bool playsOnMostDevices() const;

  Compatibility compatibility = Compatibility::NewestDevices;

 protected:
  bool acceptsCodec(const VideoCodec& codec) const override;
};

class CH264_Phonx_qt_AudioMediaEncoderSettings : public CQTAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CH264_Phonx_qt_AudioMediaEncoderSettings)

 public:
  CH264_Phonx_qt_AudioMediaEncoderSettings();

  std::vector<ustrel::LayoutTag> supportedLayouts() const override;
};

class CH264_Phonx_EncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CH264_Phonx_EncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "Device"; }

  CH264_Phonx_EncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  bool supportsEmbeddingCaptions() const override { return true; }
  bool supportsMetadataOptions() const override { return true; }
  uint64_t bitsPerSecond() const override;
  Strings playbackCompatibility() const override;

  bool bitRateAutomatic() const;
  /// Turning it off keeps the rate that it had come to.
  void setBitRateAutomatic(bool isAutomatic);

  bool addAC3Audio = false;
  bool optimizeForNetworkUse = true;
  /// The time between key frames; 0 is automatic.
  double frameSyncSeconds = 0;

 protected:
  CStringRef defaultExtension() const override { return "m4v"; }
};

}  // namespace tramo
