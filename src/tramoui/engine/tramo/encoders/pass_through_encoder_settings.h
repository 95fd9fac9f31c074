#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// A container that can take the source's video frames as they are.
class CPassThroughEncoderSettings : public CEncoderSettings {
 public:
  /// The source must have compressed frames that the container can hold, and keep its speed.
  bool videoPassThroughAllowed() const;
  bool videoPassThrough() const;
  void setVideoPassThrough(bool passesThrough);

 protected:
  using CEncoderSettings::CEncoderSettings;

  virtual bool holdsVideoCodec(uint32_t /*code*/) const { return true; }
  bool isRetimed() const;
  void validateContainer(const CSourceDescription& source, Errors& findings) const override;
};

}  // namespace tramo
