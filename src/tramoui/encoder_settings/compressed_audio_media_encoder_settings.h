#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>

namespace tramoui {

/// What the audio streams of movies, MPEG-4 and devices share: choices that follow the codec.
class KRCompressedAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_OBJECT(KRCompressedAudioMediaEncoderSettings)

 public:
  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override;
  bool supportsAutomaticChannelLayout() const override { return true; }
  bool supportsAutomaticSampleRate() const override { return true; }

  // A list is empty where the codec has no such choice.
  int32_t encodingQuality() const;
  void setEncodingQuality(int32_t quality);
  std::vector<int32_t> supportedQualityLevels() const;
  /// In bits per second.
  int32_t encodingBitRate() const;
  void setEncodingBitRate(int32_t bitRate);
  std::vector<int32_t> supportedBitRates() const;
  int32_t encodingStrategy() const;
  void setEncodingStrategy(int32_t strategy);
  std::vector<int32_t> supportedEncodingStrategies() const;

 protected:
  KRCompressedAudioMediaEncoderSettings() = default;
};

/// The same where the codec can be chosen.
class KRMultiCodecAudioMediaEncoderSettings : public KRCompressedAudioMediaEncoderSettings {
  TRAMO_OBJECT(KRMultiCodecAudioMediaEncoderSettings)

 public:
  /// A four-character code.
  uint32_t audioCodec() const;
  void setAudioCodec(uint32_t codec);
  /// Their codes by name.
  std::map<std::string, uint32_t> supportedCodecs() const;

 protected:
  /// `neutralCodec` is the answer without a working engine.
  explicit KRMultiCodecAudioMediaEncoderSettings(uint32_t neutralCodec)
      : neutralCodec_(neutralCodec) {}

 private:
  uint32_t neutralCodec_;
};

}  // namespace tramoui
