#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// Frames of DV or DVCPRO50 with their sound, as on tape. Its streams are kinds of a movie's.
class CDVStreamEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CDVStreamEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "DVStream"; }

  CDVStreamEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }

 protected:
  CStringRef defaultExtension() const override { return "dv"; }
};

}  // namespace tramo
