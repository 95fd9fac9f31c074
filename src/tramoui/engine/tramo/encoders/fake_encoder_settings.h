#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// The encoder of a setting whose format has not been chosen yet. It writes nothing.
class CFakeEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CFakeEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "Placeholder"; }

  std::string_view formatName() const override { return FormatName(); }
  bool isListed() const override { return false; }
  bool isInspectable() const override { return false; }
  bool canOutputBeUsedAsSource() const override { return false; }
};

}  // namespace tramo
