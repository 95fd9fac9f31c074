#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>

namespace tramoui {

/// A DV stream. Its two streams are those of a QuickTime movie.
class KRDVStreamEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRDVStreamEncoderSettings)

  KRDVStreamEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

}  // namespace tramoui
