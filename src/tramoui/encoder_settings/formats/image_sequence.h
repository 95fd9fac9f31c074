#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramo {
class CTIFFVideoMediaEncoderSettings;
}

namespace tramoui {

using tramo::ImageCompression;
using tramo::ImageType;

/// A file for each frame, or one animated image, in any of several image types.
class KRTIFFEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRTIFFEncoderSettings)

 public:
  /// Their names.
  const Strings& imageTypes() const { return imageTypes_; }
  std::optional<std::string> imageTypeStringForImageTypeCode(ImageType type) const;
  ImageType imageTypeCodeForImageTypeString(std::string_view name) const;

 private:
  KRTIFFEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;

  Strings imageTypes_;
};

class KRTIFFVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRTIFFVideoMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CTIFFVideoMediaEncoderSettings> TIFFVideoMediaEncoderSettingsRef() const;

  ImageType imageType() const;
  /// In one change it also sets the container's extension and drops what the type cannot carry.
  void setImageType(ImageType type);

  bool createDirectory() const;
  void setCreateDirectory(bool creates);
  bool addLeadingZeros() const;
  void setAddLeadingZeros(bool adds);
  bool supportsNonSquarePixels() const;
  void setSupportsNonSquarePixels(bool supports);
  bool supportsCatalogImageSet() const;
  bool wantsCatalogImageSet() const;
  void setWantsCatalogImageSet(bool wants);

  /// Bits for each color; 0 is automatic.
  int32_t imagePixelDepth() const;
  void setImagePixelDepth(int32_t bits);
  int32_t imagePixelDepthResolved() const;
  bool imagePixelDepthImplicit() const;
  bool imagePixelDepthAutomatic() const;
  int32_t codecBitDepth() const override { return imagePixelDepthResolved(); }

  ImageCompression compressionMode() const;
  void setCompressionMode(ImageCompression mode);
  bool compressionModeImplicit() const;

  bool supportsAnimation() const;
  bool imageIsAnimated() const;
  void setImageIsAnimated(bool isAnimated);
  /// 0 is for ever.
  int32_t animatedLoopCount() const;
  void setAnimatedLoopCount(int32_t count);

  bool supportsIndexedColor() const;
  bool supportsNonIndexedColor() const;
  bool imageIsIndexedColor() const { return colorPaletteSize() > 0; }
  int32_t colorPaletteSize() const;
  void setColorPaletteSize(int32_t colors);
  /// 0 for one palette for each frame, 1 for one for all.
  int32_t colorPaletteType() const;
  void setColorPaletteType(int32_t type);
  /// 0 for none, 1 for error diffusion, 2 for a pattern.
  int32_t colorDitheringType() const;
  void setColorDitheringType(int32_t type);

 private:
  KRTIFFVideoMediaEncoderSettings() = default;
};

}  // namespace tramoui
