#pragma once

#include <tramoui/encoder_settings/avf_based_video_media_encoder_settings.h>

namespace tramo {
class CQTVideoMediaEncoderSettings;
}

namespace tramoui {

using tramo::BitRatePurpose;

/// The video stream of movies and DV streams.
class KRQTVideoMediaEncoderSettings : public KRAVFBasedVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRQTVideoMediaEncoderSettings)

 public:
  static const Strings& availableCodecFamilies();
  static Strings availableCodecsWithoutFamilies();
  /// Of a codec without a family.
  static std::optional<std::string> fourCCForName(std::string_view name);

  CSharedObjectRef<tramo::CQTVideoMediaEncoderSettings> QTVideoMediaEncoderSettingsRef() const;

  std::string streamTag() const override;
  DimensionsList supportedVideoDimensions() const override;
  FrameRates supportedFrameRates() const override;
  bool frameRateImplicit() const override { return codecFamilyName().has_value(); }
  bool fieldDominanceMutable() const override;

  /// A family is left by setting `codec4cc`; setting nothing here is logged and ignored.
  std::optional<std::string> codecFamilyName() const;
  void setCodecFamilyName(const std::optional<std::string>& family);
  std::optional<std::string> codecName() const;
  bool hasEncoderProperties() const;

  EncoderVariant encoderVariant() const;
  void setEncoderVariant(EncoderVariant variant);

  // A choice is a dictionary with a "title" and an "objectValue".
  std::vector<Dictionary> encoderProfiles() const;
  std::optional<Dictionary> encoderProfile() const;
  void setEncoderProfile(const std::optional<Dictionary>& profile);
  std::vector<Dictionary> H264EntropyModes() const;
  std::optional<Dictionary> H264EntropyMode() const;
  void setH264EntropyMode(const std::optional<Dictionary>& mode);

  bool supportsFrameReordering() const;
  bool frameReordering() const;
  void setFrameReordering(bool reorders);

  bool supportsPreserveAlpha() const;
  bool preserveAlpha() const;
  void setPreserveAlpha(bool preserves);

  // From 0 to 1. Sliders set these continuously, so they mark the setting modified without making
  // it adapt and validate.
  bool supportsAlphaQuality() const;
  double alphaQuality() const;
  void setAlphaQuality(double quality);
  bool supportsSpatialQuality() const;
  double normalizedSpatialQuality() const;
  void setNormalizedSpatialQuality(double quality);

  // The bit rate and its purpose are written through the setting, if there is one.
  bool supportsBitRate() const;
  bool videoBitRateMutable() const;
  int64_t videoBitRateKbps() const override;
  void setVideoBitRateKbps(int64_t kbps) override;
  bool supportsBitRatePurposes() const { return supportsBitRate(); }
  BitRatePurpose bitRatePurpose() const;
  void setBitRatePurpose(BitRatePurpose purpose);
  bool keyFrameIntervalEditable() const { return bitRatePurpose() != BitRatePurpose::Streaming; }

  /// The movie's flag; false in any other container.
  bool addCleanApertureTags() const;
  void setAddCleanApertureTags(bool adds);

 private:
  KRQTVideoMediaEncoderSettings() = default;

  void markSettingModified();
};

}  // namespace tramoui
