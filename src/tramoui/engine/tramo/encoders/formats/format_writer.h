#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// A movie whose codec and color space the engine picks so that nothing of the source is lost.
/// Hosts make it for intermediate files; it is not offered to the user.
class CFormatWriterSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CFormatWriterSettings)

 public:
  static constexpr std::string_view FormatName() { return "FormatWriter"; }

  CFormatWriterSettings();

  std::string_view formatName() const override { return FormatName(); }
  bool isListed() const override { return false; }
  uint32_t codecCode() const;
  /// The family to pick from; ProRes until one is set. A name that is no family's throws.
  void setCodecFamily(const std::string& family);

 protected:
  CStringRef defaultExtension() const override { return "mov"; }
};

}  // namespace tramo
