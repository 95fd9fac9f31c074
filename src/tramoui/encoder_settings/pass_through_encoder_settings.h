#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>

namespace tramoui {

/// A container that can take the source's video frames as they are: movies, MXF and IMF.
class KRPassThroughEncoderSettings : public KREncoderSettings {
  TRAMO_OBJECT(KRPassThroughEncoderSettings)

 public:
  bool videoPassThroughSupported() const override { return true; }
  bool videoPassThroughAllowed() const override;
  bool videoPassThroughEnabled() const override;
  void setVideoPassThroughEnabled(bool isEnabled) override;

 protected:
  KRPassThroughEncoderSettings() = default;
};

}  // namespace tramoui
