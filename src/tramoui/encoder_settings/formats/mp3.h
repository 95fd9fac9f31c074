#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>

namespace tramo {
class CMP3AudioMediaEncoderSettings;
}

namespace tramoui {

class KRMP3EncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRMP3EncoderSettings)

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

class KRMP3AudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMP3AudioMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CMP3AudioMediaEncoderSettings> MP3AudioMediaEncoderSettingsRef() const;

  std::vector<int32_t> supportedSampleSizes() const override { return {16}; }
  /// Turns joint stereo off where the layout has no use for it.
  void setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) override;

  int32_t minAudioDataRateKbps() const;
  int32_t maxAudioDataRateKbps() const;
  int32_t audioDataRateKbps() const;
  void setAudioDataRateKbps(int32_t kbps);
  /// Snaps the proposal to the nearest legal rate, the lower of two equally near.
  bool validateAudioDataRateKbps(int32_t& kbps, Error* error = nullptr) const;
  std::string audioDataRateKbpsString() const;

  bool jointStereoPossible() const;
  bool useVBREncoding() const;
  void setUseVBREncoding(bool isOn);
  bool smartAdjustments() const;
  void setSmartAdjustments(bool isOn);
  bool jointStereo() const;
  void setJointStereo(bool isOn);
  bool filterBelow10Hz() const;
  void setFilterBelow10Hz(bool isOn);
};

}  // namespace tramoui
