#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/encoder_settings/formats/quicktime_video.h>

namespace tramoui {

/// A QuickTime movie. Either stream may be copied from the source rather than encoded.
class KRQTEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRQTEncoderSettings)

 public:
  bool audioPassThroughSupported() const override { return true; }
  bool audioPassThroughAllowed() const override;
  bool audioPassThroughEnabled() const override;
  void setAudioPassThroughEnabled(bool isEnabled) override;
  bool videoPassThroughSupported() const override { return true; }
  bool videoPassThroughAllowed() const override;
  bool videoPassThroughEnabled() const override;
  void setVideoPassThroughEnabled(bool isEnabled) override;

  bool optimizeForNetworkUse() const;
  void setOptimizeForNetworkUse(bool optimizes);

 private:
  KRQTEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

}  // namespace tramoui
