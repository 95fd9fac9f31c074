#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/mastering_video.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>

namespace tramo {

class CMXFVideoMediaEncoderSettings : public CMasteringVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMXFVideoMediaEncoderSettings)

 public:
  const VideoCodecs& codecs() const override;
};

/// Uncompressed discrete channels, as many as the video codec's standard has room for.
class CMXFAudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMXFAudioMediaEncoderSettings)

 public:
  CMXFAudioMediaEncoderSettings();

  /// Takes the video's codec name, and moves to the nearest that its standard allows.
  /// Answers whether it is another than before.
  bool setVideoCodec(const std::string& name);

  std::vector<uint32_t> supportedChannelCounts() const;
  int32_t sampleSizeForChannelCount(uint32_t count) const;
  MXFPackaging availablePackaging() const;

  std::vector<ustrel::LayoutTag> supportedLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override { return {48000}; }
  std::vector<int32_t> supportedSampleSizes() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  MXFPackaging packaging = MXFPackaging::MonoTracks;

 private:
  bool isD10() const;

  std::string videoCodec_;
};

class CMXFEncoderSettings : public CPassThroughEncoderSettings {
  TRAMO_XML_OBJECT(CMXFEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "MXF"; }

  CMXFEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  bool supportsEmbeddingCaptions() const override { return true; }

 protected:
  CStringRef defaultExtension() const override { return "mxf"; }
  bool holdsVideoCodec(uint32_t code) const override;
  bool adaptContainer(const CSourceDescription& source) override;
};

}  // namespace tramo
