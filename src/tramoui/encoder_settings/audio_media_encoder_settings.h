#pragma once

#include <tramoui/encoder_settings/audio_channel_layout.h>
#include <tramoui/encoder_settings/media_encoder_settings.h>

namespace tramo {
class CAudioMediaEncoderSettings;
}

namespace tramoui {

/// An audio stream. Setting the layout, the rate or the size makes it explicit; setting its
/// automatic flag leaves the value until the setting next adapts to a job.
class KRAudioMediaEncoderSettings : public KRMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRAudioMediaEncoderSettings)

 public:
  static std::shared_ptr<KRAudioMediaEncoderSettings> init();

  /// Empty when the engine object is no audio stream.
  CSharedObjectRef<tramo::CAudioMediaEncoderSettings> audioMediaEncoderSettingsRef() const;

  std::string streamTag() const override;
  virtual std::string packagingStr() const { return ""; }
  bool isPCMAudio() const;

  virtual std::shared_ptr<KRAudioChannelLayout> channelLayout() const;
  virtual void setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout);
  virtual KRAudioChannelLayout::List supportedChannelLayouts() const;
  virtual bool supportsAutomaticChannelLayout() const { return false; }
  bool automaticChannelLayout() const;
  void setAutomaticChannelLayout(bool automatic);

  int32_t sampleRate() const;
  void setSampleRate(int32_t rate);
  virtual std::vector<int32_t> supportedSampleRates() const { return {32000, 44100, 48000}; }
  virtual bool supportsAutomaticSampleRate() const { return false; }
  bool automaticSampleRate() const;
  void setAutomaticSampleRate(bool automatic);

  virtual bool sampleSizeSupported() const;
  int32_t sampleSize() const;
  void setSampleSize(int32_t bits);
  virtual std::vector<int32_t> supportedSampleSizes() const { return {16, 24}; }
  virtual bool supportsAutomaticSampleSize() const { return false; }
  bool automaticSampleSize() const;
  void setAutomaticSampleSize(bool automatic);

  bool floatingPoint() const;
  void setFloatingPoint(bool isFloatingPoint);
  bool bigEndian() const;
  void setBigEndian(bool isBigEndian);

 protected:
  KRAudioMediaEncoderSettings() = default;
};

}  // namespace tramoui
