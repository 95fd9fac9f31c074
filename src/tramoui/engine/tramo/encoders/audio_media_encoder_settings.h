#pragma once

#include <tramoui/engine/tramo/encoders/media_encoder_settings.h>

namespace tramo {

/// An audio stream; as it stands, uncompressed and without limits.
class CAudioMediaEncoderSettings : public CMediaEncoderSettings {
  TRAMO_XML_OBJECT(CAudioMediaEncoderSettings)

 public:
  virtual bool isPCM() const { return true; }
  virtual bool hasSampleSize() const { return isPCM(); }

  // What the codec takes. An empty list sets no limit.
  virtual std::vector<ustrel::LayoutTag> supportedLayouts() const { return {}; }
  virtual std::vector<int32_t> supportedSampleRates() const { return {}; }
  virtual std::vector<int32_t> supportedSampleSizes() const { return {}; }

  const ustrel::CAudioSampleInfo& sampleInfo() const { return sampleInfo_; }
  virtual void setSampleInfo(const ustrel::CAudioSampleInfo& info) { sampleInfo_ = info; }
  /// Moves the layout, the rate and the size to the nearest that the codec takes.
  void conformSamples();

  std::string codecType() const override { return "Linear PCM"; }
  uint64_t bitsPerSecond() const override;
  std::string summary(uint32_t level) const override;
  bool adaptTo(const CSourceDescription& source) override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  // Whether a value follows the source, as nearly as the codec allows.
  bool automaticChannelLayout = false;
  bool automaticSampleRate = false;
  bool automaticSampleSize = false;

 private:
  ustrel::CAudioSampleInfo sampleInfo_;
};

}  // namespace tramo
