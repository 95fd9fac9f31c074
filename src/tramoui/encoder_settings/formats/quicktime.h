#pragma once

#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/encoder_settings/formats/quicktime_video.h>
#include <tramoui/encoder_settings/pass_through_encoder_settings.h>

namespace tramoui {

/// A QuickTime movie. Either stream may be copied from the source rather than encoded.
class KRQTEncoderSettings : public KRPassThroughEncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRQTEncoderSettings)

 public:
  bool audioPassThroughSupported() const override { return true; }
  bool audioPassThroughAllowed() const override;
  bool audioPassThroughEnabled() const override;
  void setAudioPassThroughEnabled(bool isEnabled) override;

  bool optimizeForNetworkUse() const;
  void setOptimizeForNetworkUse(bool optimizes);

 private:
  KRQTEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

}  // namespace tramoui
