#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/formats/mastering_video.h>

namespace tramo {
class CMXFAudioMediaEncoderSettings;
class CMXFVideoMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

using tramo::MXFPackaging;

class KRMXFEncoderSettings : public KRMasteringEncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRMXFEncoderSettings)

 public:
  Strings supportedMediaTypes() const override { return {KRMediaTypeAudioVideo}; }

 private:
  KRMXFEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

/// Its own setters do nothing for the value that it has.
class KRMXFVideoMediaEncoderSettings : public KRMasteringVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMXFVideoMediaEncoderSettings)

 public:
  /// With both selected indexes 0.
  static std::shared_ptr<KRMXFVideoMediaEncoderSettings> init();

  CSharedObjectRef<tramo::CMXFVideoMediaEncoderSettings> MXFVideoMediaEncoderSettingsRef() const;
  bool fieldDominanceMenuItemSaSEnabled() const override;

  /// A time code, or "Automatic".
  std::string startTimeCode() const;
  void setStartTimeCode(const std::string& text);
  Strings startTimeCodeList() const;
  /// The index in that list which the host's menu last chose. One outside the list is ignored.
  std::optional<int64_t> selectedStartTimeCode() const { return selectedStartTimeCode_; }
  void setSelectedStartTimeCode(std::optional<int64_t> index);
  std::string automaticStartTimeCode() const;
  bool startTimeCodeAutovalueHidden() const;

  Strings dropframeList() const;
  /// 0 or 1.
  int32_t dropFrameNumber() const;
  void setDropFrameNumber(int32_t number);
  // The state of the host's control, kept for it.
  std::optional<bool> dropFrameEnabled() const { return dropFrameEnabled_; }
  void setDropFrameEnabled(std::optional<bool> isEnabled) {
    assign("dropFrameEnabled", dropFrameEnabled_, isEnabled);
  }
  std::optional<bool> dropFrameHidden() const { return dropFrameHidden_; }
  void setDropFrameHidden(std::optional<bool> isHidden) {
    assign("dropFrameHidden", dropFrameHidden_, isHidden);
  }

 private:
  KRMXFVideoMediaEncoderSettings() = default;

  void didSetCodec() override { resetUnsupportedColorSpace(); }

  std::optional<int64_t> selectedStartTimeCode_;
  std::optional<bool> dropFrameEnabled_;
  std::optional<bool> dropFrameHidden_;
};

class KRMXFAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMXFAudioMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CMXFAudioMediaEncoderSettings> MXFAudioMediaEncoderSettingsRef() const;

  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override;
  /// A new layout brings the sample size that goes with its number of channels.
  void setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) override;
  /// Whether the layout is the user's to choose.
  bool audioLayoutIsEnabled() const;

  MXFPackaging packaging() const;
  void setPackaging(MXFPackaging packaging);
  MXFPackaging availablePackaging() const;
  std::string packagingStr() const override;

  /// The name of the video's codec, which limits the sound. It reads as what was last set here, and
  /// setting it does not tell the container.
  const std::optional<std::string>& codecForAudio() const { return codecForAudio_; }
  void setCodecForAudio(const std::optional<std::string>& name);

 private:
  KRMXFAudioMediaEncoderSettings() = default;

  std::optional<std::string> codecForAudio_;
};

}  // namespace tramoui
