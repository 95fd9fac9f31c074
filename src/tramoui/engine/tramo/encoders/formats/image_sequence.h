#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

struct ImageFormat;

/// A file for each frame, or one animated image.
class CTIFFVideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CTIFFVideoMediaEncoderSettings)

 public:
  CTIFFVideoMediaEncoderSettings() { supportsNonSquarePixels = false; }

  static CStringRef copyImageTypeForImageTypeCode(ImageType type);
  static ImageType getImageTypeCodeForImageType(std::string_view name);

  ImageType imageType() const { return type_; }
  /// Drops the options that the type does not have.
  void setImageType(ImageType type);
  CStringRef imageExtension() const;

  /// Bits for each color: as chosen, else the least that holds the source's.
  int32_t bitsPerComponent() const override;
  bool isPixelDepthImplicit() const { return pixelDepths().size() < 2; }
  std::vector<ImageCompression> compressionModes() const;
  bool supportsAnimation() const;
  bool supportsIndexedColor() const;
  bool supportsNonIndexedColor() const;
  bool supportsCatalogImageSet() const;

  const VideoCodec& videoCodec() const override;
  bool restrictsSegmentation() const override { return isAnimated; }
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// 0 is automatic.
  int32_t pixelDepth = 0;
  ImageCompression compression = ImageCompression::None;
  bool createsDirectory = true;
  bool addsLeadingZeros = true;
  bool wantsCatalogImageSet = false;
  bool isAnimated = false;
  /// 0 is for ever.
  int32_t loopCount = 0;
  /// 0 for direct color.
  int32_t paletteSize = 0;
  /// 0 for one palette for each frame, 1 for one for all.
  int32_t paletteType = 0;
  /// 0 for none, 1 for error diffusion, 2 for a pattern.
  int32_t ditheringType = 0;

 protected:
  uint64_t naturalBitRate() const override;

 private:
  const ImageFormat& format() const;
  std::vector<int32_t> pixelDepths() const;

  ImageType type_ = ImageType::TIFF;
};

class CTIFFEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CTIFFEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "ImageSequence"; }

  CTIFFEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  Strings imageTypes() const;
  CSharedObjectRef<CTIFFVideoMediaEncoderSettings> stream() const {
    return video().as<CTIFFVideoMediaEncoderSettings>();
  }

  bool canOutputBeUsedAsSource() const override { return stream()->isAnimated; }
  /// For a sequence, its own folder or else its first frame.
  Strings outputFilesFor(const std::string& path) const override;

 protected:
  CStringRef defaultExtension() const override { return stream()->imageExtension(); }
};

}  // namespace tramo
