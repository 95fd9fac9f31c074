#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

class CAIFFEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CAIFFEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "AIFF"; }

  CAIFFEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }

 private:
  CStringRef defaultExtension() const override { return "aiff"; }
  void validateContainer(const CSourceDescription& source, Errors& findings) const override;
};

/// The sound of a `CCoreAudioEncoderSettings`, within what its file type takes.
class CCoreAudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CCoreAudioMediaEncoderSettings)

 public:
  bool isPCM() const override;
  bool hasSampleSize() const override { return true; }
  std::vector<ustrel::LayoutTag> supportedLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override;
  std::vector<int32_t> supportedSampleSizes() const override;
  std::string codecType() const override;
  uint64_t bitsPerSecond() const override;

  uint32_t fileType = ustrel::fourCharCode("WAVE");
};

/// An audio file of one of several types, each known by a four-character code.
class CCoreAudioEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CCoreAudioEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "CoreAudio"; }
  static std::vector<uint32_t> SupportedFileTypes();
  static CStringRef NameOfFileType(uint32_t code);

  CCoreAudioEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }

  uint32_t fileType() const { return stream()->fileType; }
  /// Takes the type's extension, and moves the sound to the nearest that the type can hold.
  void setFileType(uint32_t code);

  // Empty for an unknown file type.
  std::vector<ustrel::LayoutTag> copyAvailableChannelLayouts() const {
    return stream()->supportedLayouts();
  }
  std::vector<int32_t> copyAvailableSampleRates() const { return stream()->supportedSampleRates(); }
  std::vector<int32_t> copyAvailableSampleSizes() const { return stream()->supportedSampleSizes(); }
  /// How hard a compressor tries; empty for uncompressed sound.
  std::vector<int32_t> copyAvailableQualityLevels() const;

  int32_t encodingQuality() const { return quality_; }
  void setEncodingQuality(int32_t quality) { quality_ = quality; }

 private:
  CSharedObjectRef<CCoreAudioMediaEncoderSettings> stream() const;
  CStringRef defaultExtension() const override;
  void validateContainer(const CSourceDescription& source, Errors& findings) const override;

  int32_t quality_ = 64;
};

}  // namespace tramo
