#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramoui {

/// A movie whose codec and color space the engine picks.
class KRFormatWriterEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRFormatWriterEncoderSettings)

 public:
  /// A new object on every call.
  std::shared_ptr<KRVideoMediaEncoderSettings> videoMediaEncoderSettings() const override;

 private:
  KRFormatWriterEncoderSettings() = default;
};

class KRMFormatWriterVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMFormatWriterVideoMediaEncoderSettings)

 public:
  std::optional<std::string> codec4cc() const override;
  // These only log.
  void setCodec4cc(const std::optional<std::string>& code) override;
  void setCodec4ccValue(uint32_t code);
  bool colorSpaceAutomatic() const override { return true; }

 private:
  KRMFormatWriterVideoMediaEncoderSettings() = default;
};

}  // namespace tramoui
