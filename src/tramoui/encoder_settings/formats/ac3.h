#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>

namespace tramoui {

inline constexpr char KRAC3AudioMediaEncoderSettingsDomain[] =
    "KRAC3AudioMediaEncoderSettingsDomain";

/// Dolby Digital and Dolby Digital Plus elementary streams.
class KRAC3EncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRAC3EncoderSettings)

 public:
  using FileType = tramo::CAC3AudioMediaEncoderSettings::FileType;

  FileType dolbyDigitalFileType() const;
  /// Also gives the output the type's extension.
  void setDolbyDigitalFileType(FileType type);

 private:
  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

class KRAC3AudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRAC3AudioMediaEncoderSettings)

 public:
  using TargetSystem = tramo::CAC3AudioMediaEncoderSettings::TargetSystem;
  using CodingMode = tramo::CAC3AudioMediaEncoderSettings::CodingMode;

  static constexpr int kInvalidDialogNormalizationCode = 101;

  CSharedObjectRef<tramo::CAC3AudioMediaEncoderSettings> AC3AudioMediaEncoderSettingsRef() const;

  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  bool supportsAutomaticChannelLayout() const override { return true; }
  std::vector<int32_t> supportedSampleRates() const override { return {48000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {32}; }

  TargetSystem targetSystem() const;
  void setTargetSystem(TargetSystem system);
  /// Another view of the channel layout.
  CodingMode codingMode() const;
  void setCodingMode(CodingMode mode);

  // In kbit/s. The rate reads as the valid one nearest to what was set.
  int32_t dataRate() const;
  void setDataRate(int32_t rate);
  int32_t minDataRate() const;
  int32_t maxDataRate() const;
  std::vector<int32_t> dataRates() const;
  const std::vector<int32_t>& DDDataRates() const;
  const std::vector<int32_t>& DDPlusDataRates() const;

  // Reading one of these two first resets a value that the stream cannot have any more.
  int32_t bitstreamMode();
  void setBitstreamMode(int32_t mode);
  int32_t stereoDownmixMode();
  void setStereoDownmixMode(int32_t mode);

  /// In dB, from -31 to -1.
  int32_t dialogNormalization() const;
  void setDialogNormalization(int32_t level);
  bool validateDialogNormalization(int32_t& level, Error* error = nullptr) const;

  int32_t LoRoCenterDownMix() const;
  void setLoRoCenterDownMix(int32_t code);
  int32_t LoRoSurroundDownMix() const;
  void setLoRoSurroundDownMix(int32_t code);
  int32_t LtRtCenterDownMix() const;
  void setLtRtCenterDownMix(int32_t code);
  int32_t LtRtSurroundDownMix() const;
  void setLtRtSurroundDownMix(int32_t code);
  int32_t surroundMode() const;
  void setSurroundMode(int32_t code);
  int32_t surroundEXMode() const;
  void setSurroundEXMode(int32_t code);
  int32_t DRCLineMode() const;
  void setDRCLineMode(int32_t code);
  int32_t DRCRFMode() const;
  void setDRCRFMode(int32_t code);

  bool deemphasisOn() const;
  void setDeemphasisOn(bool isOn);
  bool lowPassForFullBandwidthOn() const;
  void setLowPassForFullBandwidthOn(bool isOn);
  bool DCHighpassOn() const;
  void setDCHighpassOn(bool isOn);
  bool LFELowPassOn() const;
  void setLFELowPassOn(bool isOn);
  bool phase90On() const;
  void setPhase90On(bool isOn);
  bool A3DAttenuationOn() const;
  void setA3DAttenuationOn(bool isOn);

  // Which controls apply to the coding mode.
  bool isPhase90Editable() const { return hasSurroundChannels(); }
  bool isStereoDownmixEditable() const;
  bool isLoRoCenterDownMixEditable() const { return hasThreeFrontChannels(); }
  bool isLoRoSurroundDownMixEditable() const { return hasSurroundChannels(); }
  bool isLtRtCenterDownMixEditable() const { return hasThreeFrontChannels(); }
  bool isLtRtSurroundDownMixEditable() const { return hasSurroundChannels(); }
  bool isSurroundModeEditable() const { return mayBeIn({CodingMode::Stereo}); }
  bool isSurroundEXModeEditable() const { return mayBeIn({CodingMode::F2S2, CodingMode::F3S2}); }
  bool isLFELowPassEditable() const;
  bool isKaraokeEnabled() const { return codingMode() != CodingMode::Mono; }

  /// Makes a change of the container an edit of this stream too, so that what it leaves stale here
  /// is corrected inside it.
  template <class Change>
  auto editAlong(const Change& change) {
    const OpenEdit open(*this);
    return change();
  }

 protected:
  ObjectRef willEdit() override;
  void didEdit(Object& container) override;

 private:
  struct Correction;
  static const Correction kCorrections[];
  struct Stored {
    int32_t value;
    bool isStale;
  };

  /// An unknown coding mode may be any.
  bool mayBeIn(std::initializer_list<CodingMode> modes) const;
  bool hasThreeFrontChannels() const;
  bool hasSurroundChannels() const;
  void resetOnce(void (Self::*setter)(int32_t));
  bool isStale(const Correction& correction) const;
  int32_t corrected(const Correction& correction);
  std::vector<Stored> snapshot() const;

  bool isResetting_ = false;
  size_t openEdits_ = 0;
  std::vector<Stored> storedBeforeEdit_;
};

}  // namespace tramoui
