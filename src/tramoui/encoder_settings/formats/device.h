#pragma once

#include <tramoui/encoder_settings/compressed_audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramo {
class CH264_Phonx_qt_AudioMediaEncoderSettings;
class CH264_Phonx_qt_VideoMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

using tramo::EncoderVariant;

/// H.264 or HEVC for playback devices.
class KRH264VelnorDeviceEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRH264VelnorDeviceEncoderSettings)

 public:
  Strings supportedMediaTypes() const override { return {KRMediaTypeAudioVideo, KRMediaTypeVideo}; }

  bool addAC3Audio() const;
  void setAddAC3Audio(bool adds);
  bool dataRateAutomatic() const;
  void setDataRateAutomatic(bool isAutomatic);
  bool optimizeForNetworkUse() const;
  /// The setting is not told.
  void setOptimizeForNetworkUse(bool optimizes);

 private:
  friend class KRH264VelnorDeviceVideoMediaEncoderSettings;

  KRH264VelnorDeviceEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

/// Each change of size or frame rate renews an automatic data rate, or pulls an explicit one down
/// under the new ceiling.
class KRH264VelnorDeviceVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRH264VelnorDeviceVideoMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CH264_Phonx_qt_VideoMediaEncoderSettings>
  H264VelnorDeviceVideoMediaEncoderSettingsRef() const;

  void setWidth(int32_t width) override;
  void setHeight(int32_t height) override;
  void setVideoDimensions(const Dimensions& dimensions) override;
  void setFrameRate(const FrameRate& rate) override;
  void setCodec4cc(const std::optional<std::string>& code) override;
  DimensionsList supportedVideoDimensions() const override;
  FrameRates supportedFrameRates() const override;
  bool frameRateImplicit() const override { return true; }
  bool pixelAspectRatioMutable() const override { return false; }

  // Hosts bind to these two as they are spelt.
  int64_t miniumumKbps() const { return 300; }
  int64_t maxiumumKbps() const;
  int64_t dataRateKbps() const;
  /// Ends the automatic rate.
  void setDataRateKbps(int64_t kbps);
  bool validateDataRateKbps(Value& kbps, Error* error = nullptr) const;

  /// The time between key frames; 0 is automatic.
  double frameSyncSeconds() const;
  void setFrameSyncSeconds(double seconds);
  bool validateFrameSyncSeconds(Value& seconds, Error* error = nullptr) const;
  bool frameSyncAutomatic() const { return frameSyncSeconds() == 0; }
  void setFrameSyncAutomatic(bool isAutomatic);

  EncoderVariant encoderVariant() const;
  void setEncoderVariant(EncoderVariant variant);

  /// The host's own; it is not stored. Choosing HEVC makes it 100.
  int64_t compatibilityIndex() const { return compatibilityIndex_; }
  void setCompatibilityIndex(int64_t index) {
    assign("compatibilityIndex", compatibilityIndex_, index);
  }

 private:
  KRH264VelnorDeviceVideoMediaEncoderSettings() = default;

  std::shared_ptr<KRH264VelnorDeviceEncoderSettings> container() const;
  void followUpDataRate();

  int64_t compatibilityIndex_ = 0;
};

class KRH264VelnorDeviceAudioMediaEncoderSettings : public KRCompressedAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRH264VelnorDeviceAudioMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CH264_Phonx_qt_AudioMediaEncoderSettings>
  H264AudioMediaEncoderSettingsRef() const;

  bool sampleSizeSupported() const override { return false; }
  std::vector<int32_t> supportedSampleSizes() const override { return {}; }

 private:
  KRH264VelnorDeviceAudioMediaEncoderSettings() = default;
};

}  // namespace tramoui
