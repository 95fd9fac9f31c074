#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/disc_video.h>

namespace tramo {

class CH264StreamVideoMediaEncoderSettings : public CDiscVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CH264StreamVideoMediaEncoderSettings)

 public:
  CH264StreamVideoMediaEncoderSettings();

  H264StreamUsage streamUsage() const { return usage_; }
  /// Brings the rates into the usage's ranges.
  void setStreamUsage(H264StreamUsage usage);

  const VideoCodec& videoCodec() const override;
  BitRateConstraints bitRateConstraints() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

 private:
  H264StreamUsage usage_ = H264StreamUsage::BluRay;
};

/// An elementary stream for disc authoring.
class CH264StreamEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CH264StreamEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "H264Stream"; }

  CH264StreamEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  CSharedObjectRef<CH264StreamVideoMediaEncoderSettings> stream() const {
    return video().as<CH264StreamVideoMediaEncoderSettings>();
  }
  /// Makes the rates fit the usage again.
  void update() { stream()->ensureVideoBitRatesMakeSense(); }

  /// False while the disc that the job makes decides the usage.
  bool isStreamUsageMutable = true;

 protected:
  CStringRef defaultExtension() const override { return "264"; }
};

}  // namespace tramo
