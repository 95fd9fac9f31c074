#pragma once

#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// Writes one caption set of the job as a file of its own.
class CCaptionFileSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CCaptionFileSettings)

 public:
  static constexpr std::string_view FormatName() { return "CaptionFile"; }
  static std::string nameForType(CaptionSetFormat format);
  static std::vector<CaptionSetFormat> availableFormats();

  std::string_view formatName() const override { return FormatName(); }
  bool canOutputBeUsedAsSource() const override { return false; }
  std::string fileSummary(uint32_t level) const override;

  /// In automatic mode, what was last chosen for a job.
  CaptionSetFormat format() const { return format_; }
  /// Ends automatic mode.
  void setFormat(CaptionSetFormat format);
  bool isAutomatic() const { return isAutomatic_; }
  void setAutomatic(bool isAutomatic);

  /// Whether automatic mode may choose `format`.
  bool autoAllows(CaptionSetFormat format) const;
  void setAutoAllows(CaptionSetFormat format, bool allows);

  // Which of the job's caption sets is written.
  CStringRef localeIdentifier;
  CaptionSetPurpose purpose = CaptionSetPurpose::HearingImpaired;
  bool includesFormatting = true;

 private:
  CStringRef defaultExtension() const override;
  bool adaptContainer(const CSourceDescription& source) override;
  void validateContainer(const CSourceDescription& source, Errors& findings) const override;

  CaptionSetFormat format_ = CaptionSetFormat::None;
  bool isAutomatic_ = true;
  bool allowsSCC_ = true;
  bool allowsITT_ = true;
  bool allowsSRT_ = true;
};

}  // namespace tramo
