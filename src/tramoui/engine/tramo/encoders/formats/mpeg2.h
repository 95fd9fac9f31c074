#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/disc_video.h>

namespace tramo {

class CM2VVideoMediaEncoderSettings : public CDiscVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CM2VVideoMediaEncoderSettings)

 public:
  CM2VVideoMediaEncoderSettings();

  MPEG2StreamUsage streamUsage() const { return usage_; }
  /// Brings the other choices within the usage's limits.
  void setStreamUsage(MPEG2StreamUsage usage);

  /// The nearest size that the usage, the frame rate and the pattern allow.
  int32_t legalGopSize(int32_t frames) const;

  const VideoCodec& videoCodec() const override;
  BitRateConstraints bitRateConstraints() const override;
  bool isWideScreen() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// With `multiPass()`, it tells the four variable-rate modes apart.
  bool usesBestQuality = false;
  int32_t gopSize = 12;
  GOPPattern gopPattern = GOPPattern::IBBP;
  bool isGopOpen = false;
  /// From 0, the fastest search, to 2.
  int32_t motionEstimation = 1;
  bool isAspectAutomatic = true;
  bool isSixteenByNine = false;
  bool uses422Color = false;
  bool addsAuthoringMetadata = false;
  bool ignoresNonChapterIFrames = false;

 private:
  MPEG2StreamUsage usage_ = MPEG2StreamUsage::General;
};

/// It starts as an elementary video stream.
class CM2VEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CM2VEncoderSettings)

 public:
  enum class Multiplex : int32_t { Program = 0, Transport = 1, None = 100 };

  static constexpr std::string_view FormatName() { return "MPEG2"; }

  CM2VEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  bool supportsEmbeddingCaptions() const override { return true; }
  CSharedObjectRef<CM2VVideoMediaEncoderSettings> stream() const {
    return video().as<CM2VVideoMediaEncoderSettings>();
  }

  Multiplex multiplexType() const { return multiplex_; }
  /// Takes the type's extension. Discs are authored from elementary streams, so a multiplexed one
  /// gets the general usage.
  void setMultiplexType(Multiplex type);

  MPEG2StreamUsage streamConstraint() const { return stream()->streamUsage(); }
  void setStreamConstraint(MPEG2StreamUsage usage) { stream()->setStreamUsage(usage); }

 protected:
  CStringRef defaultExtension() const override;

 private:
  Multiplex multiplex_ = Multiplex::None;
};

}  // namespace tramo
