#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// An AC-3 or Enhanced AC-3 stream. The codes of its bitstream parameters are those of ATSC A/52.
class CAC3AudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CAC3AudioMediaEncoderSettings)

 public:
  enum class FileType : int32_t { DolbyDigital = 0, DolbyDigitalPlus = 1 };
  enum class TargetSystem : int32_t { DVDVideo = 0, DVDAudio = 1, Generic = 2, BluRay = 3 };

  /// Front and surround channels; `Unknown` for a layout that the format cannot carry.
  enum class CodingMode : int32_t { Unknown, Mono, Stereo, F3, F2S1, F3S1, F2S2, F3S2 };

  static constexpr int32_t kKaraokeBitstreamMode = 7;
  /// Only Dolby Digital Plus has it.
  static constexpr int32_t kProLogicIIDownmix = 3;

  /// In kbit/s, ascending.
  static const std::vector<int32_t>& DataRates(FileType type);
  static std::vector<ustrel::LayoutTag> Layouts();

  CAC3AudioMediaEncoderSettings();

  CodingMode audioCodingMode() const;
  /// Chooses the mode's layout, with an LFE channel if there is one now and the mode has room for
  /// it.
  void setAudioCodingMode(CodingMode mode);
  bool lfeExists() const;

  int32_t minValidDataRate() const;
  int32_t maxValidDataRate() const;
  std::vector<int32_t> validDataRates() const;
  /// The valid rate nearest to `dataRate`, which is kept for when the range allows it again.
  int32_t validDataRate() const;
  std::string fileExtension() const;

  bool isPCM() const override { return false; }
  std::vector<ustrel::LayoutTag> supportedLayouts() const override { return Layouts(); }
  std::vector<int32_t> supportedSampleRates() const override { return {48000}; }
  std::string codecType() const override;
  uint64_t bitsPerSecond() const override { return 1000 * static_cast<uint64_t>(validDataRate()); }
  void validate(const CSourceDescription& source, Errors& findings) const override;

  FileType fileType = FileType::DolbyDigital;
  TargetSystem targetSystem = TargetSystem::Generic;
  int32_t dataRate = 192;
  int32_t bitstreamMode = 0;
  int32_t stereoDownmixMode = 0;
  int32_t LoRoCenterDownMix = 4;  // -3 dB, as are the next three.
  int32_t LoRoSurroundDownMix = 4;
  int32_t LtRtCenterDownMix = 4;
  int32_t LtRtSurroundDownMix = 4;
  int32_t surroundMode = 0;
  int32_t surroundEXMode = 0;
  int32_t DRCLineMode = 1;
  int32_t DRCRFMode = 1;
  /// Decibels below full scale.
  int16_t dialogNormalization = 27;
  bool deemphasisOn = false;
  bool lowPassForFullBandwidthOn = true;
  bool DCHighpassOn = true;
  bool LFELowPassOn = true;
  bool phase90On = true;
  bool A3DAttenuationOn = false;
};

class CAC3EncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CAC3EncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "AC3"; }

  CAC3EncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  CSharedObjectRef<CAC3AudioMediaEncoderSettings> stream() const;

 private:
  CStringRef defaultExtension() const override { return stream()->fileExtension(); }
};

}  // namespace tramo
