#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>

namespace tramo {

inline constexpr uint32_t kCodecLinearPCM = ustrel::fourCharCode("lpcm");
inline constexpr uint32_t kCodecAAC = ustrel::fourCharCode("aac ");
inline constexpr uint32_t kCodecHEAAC = ustrel::fourCharCode("aach");
inline constexpr uint32_t kCodecFLAC = ustrel::fourCharCode("flac");
inline constexpr uint32_t kCodecALAC = ustrel::fourCharCode("alac");

struct SoundCodec;

/// The sound of a movie, and of the other formats that use its codecs.
class CQTAudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CQTAudioMediaEncoderSettings)

 public:
  enum Strategy : int32_t { kConstantRate = 0, kAverageRate = 1, kConstrainedRate = 2 };
  enum class LtRtEligibility { NotSurround = 0, Eligible = 1, Copied = 2 };

  /// With every codec.
  CQTAudioMediaEncoderSettings();
  /// With those that a container can hold; it starts as the first.
  explicit CQTAudioMediaEncoderSettings(std::vector<uint32_t> codecs);

  uint32_t codec() const { return codec_; }
  /// Moves the layout, the rates, the size and the quality to the nearest that the codec takes.
  void setCodec(uint32_t codec);
  /// Their codes by name.
  std::map<std::string, uint32_t> supportedCodecs() const;

  // Empty where the codec has no such choice.
  std::vector<int32_t> supportedQualityLevels() const;
  /// In bits per second, for the current layout and sample rate.
  std::vector<int32_t> supportedBitRates() const;
  std::vector<int32_t> supportedEncodingStrategies() const;

  /// Whether a matrix-encoded stereo track can be added beside the surround one.
  LtRtEligibility ltRtEligibility() const;

  CStringRef formatName() const override;
  bool isPCM() const override { return codec_ == kCodecLinearPCM; }
  bool hasSampleSize() const override { return !supportedSampleSizes().empty(); }
  std::vector<ustrel::LayoutTag> supportedLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override;
  void setSampleInfo(const ustrel::CAudioSampleInfo& info) override;
  bool supportsRetiming() const override { return !passesThrough; }
  std::string codecType() const override;
  uint64_t bitsPerSecond() const override;
  std::string summary(uint32_t level) const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// Whether the source's sound is copied as it is, which overrules every other choice.
  bool passesThrough = false;
  int32_t encodingQuality = 96;
  int32_t encodingBitRate = 128'000;
  int32_t encodingStrategy = kAverageRate;
  bool hasAlternateLtRtTrack = false;

 private:
  const SoundCodec& soundCodec() const;
  bool takesBitRate() const;

  std::vector<uint32_t> codecs_;
  uint32_t codec_ = kCodecLinearPCM;
};

}  // namespace tramo
