#pragma once

#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

/// The keys of a profile's or an entropy mode's dictionary.
inline constexpr char kChoiceValueKey[] = "objectValue";
inline constexpr char kChoiceTitleKey[] = "title";

/// The video of a movie, and the base of the other formats that use its codecs. It starts as H.264.
class CQTVideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CQTVideoMediaEncoderSettings)

 public:
  using Dictionary = platform::Dictionary;

  const VideoCodec& videoCodec() const override;
  CStringRef formatName() const override;

  uint32_t codecCode() const override;
  bool hasCodecCode() const override { return true; }
  CStringRef codecString() const;
  /// Starts the codec in its default profile. The code of one format also chooses that format.
  void setCodecString(const CStringRef& code);
  std::string codecName() const;
  CStringRef codecFamilyName() const;
  /// A name that is no family's throws.
  void setCodecFamilyName(std::string_view family);

  // The lists are empty, and the choice is nothing, where the codec has no such choice.
  std::vector<Dictionary> encoderProfiles() const;
  std::optional<Dictionary> encoderProfile() const;
  void setEncoderProfile(const Dictionary& profile);
  std::vector<Dictionary> entropyModes() const;
  std::optional<Dictionary> entropyMode() const;
  void setEntropyMode(const Dictionary& mode);

  /// The encoder's further options by name, "ProfileLevel" among them.
  Dictionary codecProperties() const;
  void setCodecProperties(Dictionary properties);
  Dictionary codecPropertyDescriptions() const;
  bool hasEncoderProperties() const { return !codecPropertyDescriptions().empty(); }
  /// Takes a profile's "objectValue".
  void setProfileLevel(const platform::Value& profile);

  /// For this codec, color space and alpha choice; `None` first.
  std::vector<DolbyVisionFormat> allowedDolbyVisionFormats() const;

  bool supportsFrameReordering() const { return videoCodec().has(VideoCodec::kFrameReordering); }
  bool supportsPreserveAlpha() const;
  bool supportsAlphaQuality() const;
  bool supportsSpatialQuality() const { return videoCodec().has(VideoCodec::kSpatialQuality); }
  bool supportsKeyFrameInterval() const { return videoCodec().has(VideoCodec::kKeyFrames); }
  bool supportsDataRateLimit() const { return allowsBitRateEditing() && !usesMultiPass(); }
  /// In bits per second; 0 without a limit.
  uint64_t peakDataRate() const;

  bool supports360Metadata() const override { return true; }
  bool isColorImplicit() const override;
  bool isMultiPassPossible() const override;
  bool restrictsSegmentation() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  EncoderVariant encoderVariant = EncoderVariant::Standard;
  DolbyVisionFormat dolbyVisionFormat = DolbyVisionFormat::None;
  bool frameReordering = true;
  // From 0 to 1.
  double alphaQuality = 0.75;
  double spatialQuality = 0.75;
  /// In frames; 0 leaves it to the encoder.
  uint32_t keyFrameInterval = 0;
  /// The peak as a percentage of the average, 0 for none, over so many seconds.
  double dataRateLimitPercentage = 0;
  double dataRateLimitDuration = 0;
  bool areCodecPropertiesEdited = false;

 protected:
  /// Whether the container can hold the codec.
  virtual bool acceptsCodec(const VideoCodec&) const { return true; }

  bool allowsInterlacing() const override;
  std::optional<ColorSpec> requiredColorSpec() const override;
  uint64_t naturalBitRate() const override;

 private:
  void changeCodec(uint32_t code);

  uint32_t codec_ = kCodecH264;
  std::string profile_;
  std::string entropyMode_;
  Dictionary properties_;
};

}  // namespace tramo
