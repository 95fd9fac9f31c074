#pragma once

#include <tramoui/encoder_settings/pass_through_encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramoui {

/// The keys of an entry of `codecList`.
inline constexpr char kCodecNameKey[] = "MTCompressionName";
inline constexpr char kCodecDisplayNameKey[] = "MTCompressionNameDisplay";

/// What the MXF and IMF containers share.
class KRMasteringEncoderSettings : public KRPassThroughEncoderSettings {
  TRAMO_OBJECT(KRMasteringEncoderSettings)

 public:
  bool editable() const { return false; }
  /// Always false, whatever is set.
  bool optimizeForNetworkUse() const { return false; }
  void setOptimizeForNetworkUse(bool optimizes);

 protected:
  KRMasteringEncoderSettings() = default;
};

/// What their video streams share: a codec chosen by name, and the engine's proposals for the rest.
/// Setting the codec or the pixel aspect ratio that it has does nothing.
class KRMasteringVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_OBJECT(KRMasteringVideoMediaEncoderSettings)

 public:
  std::vector<Dictionary> codecList() const;
  std::string codec() const;
  void setCodec(const std::string& name);
  bool validateCodec(const std::string& name) const;
  std::string getBestFittingCodec() const;
  std::string videoCodecName() const override;
  /// The index in `codecList` that the host's menu last chose. One outside the list is ignored.
  std::optional<int64_t> selectedCodec() const { return selectedCodec_; }
  void setSelectedCodec(std::optional<int64_t> index);

  DimensionsList supportedVideoDimensions() const override;
  Dimensions potentialVideoDimensions() const override;
  bool videoDimensionsImplicit() const override { return true; }
  bool videoDimensionsAutomatic() const override { return true; }
  /// Announces nothing, and does not tell the container.
  void setBestFittingVideoDimension();
  FrameRates supportedFrameRates() const override;
  bool frameRateImplicit() const override { return true; }
  void setBestFittingFieldOrder();

  void setPixelAspectRatio(double ratio) override;
  void setBestFittingPixelAspectRatio();
  bool validPixelAspectRatioMenuItem(double ratio) const override;
  bool pixelAspectRatioMutable() const override { return !automaticPixelAspectRatio(); }
  /// "4:3" or "16:9" for an explicit standard-definition size, else empty.
  std::string movieAspectRatioSum() const override;

  /// "YES" or "NO" for a given start time code at a rate that can drop frames, else empty.
  std::string isDropFrame() const override;
  bool isAutomatic() const { return false; }

 protected:
  KRMasteringVideoMediaEncoderSettings() = default;

  /// Inside the change of `setCodec`.
  virtual void didSetCodec() {}

  std::optional<int64_t> selectedCodec_;
};

}  // namespace tramoui
