#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// Copies the source's file as it is, under the source's extension. Only productions choose it.
class CFileCopyEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CFileCopyEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "FileCopy"; }

  std::string_view formatName() const override { return FormatName(); }
  bool isListed() const override { return false; }
  bool isInspectable() const override { return false; }
  bool usesAllSourceProperties() const override { return true; }
  bool canOutputBeUsedAsSource() const override { return false; }

  /// Answers whether anything changed.
  bool takeExtensionOf(const CURL& source);

 protected:
  CStringRef defaultExtension() const override { return sourceExtension_; }

 private:
  CStringRef sourceExtension_;
};

}  // namespace tramo
