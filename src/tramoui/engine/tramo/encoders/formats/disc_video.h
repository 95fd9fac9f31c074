#pragma once

#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

/// What the video of the disc formats shares: an average and a peak rate, in megabits per second,
/// within the ranges of a stream usage.
class CDiscVideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CDiscVideoMediaEncoderSettings)

 public:
  /// In the peak field, it stands for a constant rate.
  static constexpr double kConstantBitRateValue = -1;

  struct BitRateConstraints {
    double minAverage;
    double minPeak;
    double maxAverage;
    double maxPeak;
  };

  virtual BitRateConstraints bitRateConstraints() const = 0;

  // Each setter takes the other rate along where the two would cross. Neither ends a constant rate,
  // whose peak is its average.
  double averageMBPS() const;
  void setAverageMBPS(double rate);
  double maxMBPS() const;
  void setMaxMBPS(double rate);
  bool isConstantBitRate() const { return peakField == kConstantBitRateValue; }

  // The ranges that the other rate leaves.
  double maximumAllowableAverageMBPS() const;
  double minimumAllowablePeakMBPS() const;
  /// Brings both rates into their ranges.
  void ensureVideoBitRatesMakeSense();

  bool autoBitRate() const { return isBitRateAutomatic(); }
  /// Turning it off keeps the rates that it had come to.
  void setAutoBitRate(bool isAutomatic);

  void setBitRate(uint64_t bitsPerSecond) override;
  int64_t minBitRate() const override;
  int64_t maxBitRate() const override;
  void validate(const CSourceDescription& source, Errors& findings) const override;

  double peakField = 0;
};

/// The formats that Blu-ray Disc allows. Those of DVD are its standard-definition ones.
VideoFormats bluRayFormats();

}  // namespace tramo
