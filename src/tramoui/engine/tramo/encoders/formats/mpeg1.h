/*
 * Joins a video part and an audio part into the settings of an MPEG-1 file. The audio part offers
 * one value for each property, so there is little to choose. MPEG-2 settings use the same audio
 * part.
 */
#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

/// The Layer II sound of MPEG-1 and MPEG-2 files.
class CMPEGAudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMPEGAudioMediaEncoderSettings)

 public:
  bool isPCM() const override { return false; }
  // The sound is compressed, yet it reports a sample size, for which 16 bits is the one choice.
  bool hasSampleSize() const override { return true; }
  std::vector<ustrel::LayoutTag> supportedLayouts() const override {
    return {ustrel::kLayoutStereo};
  }
  std::vector<int32_t> supportedSampleRates() const override { return {48000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {16}; }
  std::string codecType() const override { return "MPEG Layer II"; }
  // A fixed 224 kbit/s, not a stored setting.
  uint64_t bitsPerSecond() const override { return 224'000; }
};

class CMPEG1VideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMPEG1VideoMediaEncoderSettings)

 public:
  // The member belongs to the base class, so it is assigned in the body; an initializer list
  // cannot name it.
  CMPEG1VideoMediaEncoderSettings() { bitRatePurpose = BitRatePurpose::Desktop; }

  const VideoCodec& videoCodec() const override;
  int64_t maxBitRate() const override;
};

class CMPEG1EncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CMPEG1EncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "MPEG1"; }

  CMPEG1EncoderSettings();

  std::string_view formatName() const override { return FormatName(); }

 protected:
  CStringRef defaultExtension() const override;
};

}  // namespace tramo
