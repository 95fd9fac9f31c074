#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramoui {

using tramo::H264StreamUsage;

/// An H.264 elementary stream for discs. Its rates are in megabits per second; their validators
/// bring a proposal into range and never refuse.
class KRH264StreamEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRH264StreamEncoderSettings)

 public:
  H264StreamUsage streamUsage() const;
  void setStreamUsage(H264StreamUsage usage);
  bool streamUsageMutable() const;

  bool autoBitRate() const;
  void setAutoBitRate(bool isAutomatic);

  /// Setting either rate ends the automatic one.
  double averageBitRate() const;
  void setAverageBitRate(double rate);
  bool validateAverageBitRate(double& rate, Error* error = nullptr) const;
  double averageBitRateMinimum() const;
  double averageBitRateMaximum() const;

  double maximumBitRate() const;
  void setMaximumBitRate(double rate);
  /// It is also kept from falling below the average.
  bool validateMaximumBitRate(double& rate, Error* error = nullptr) const;
  double maximumBitRateMinimum() const;
  double maximumBitRateMaximum() const;

  bool multiPass() const;
  void setMultiPass(bool isOn);
  /// Always empty; hosts observe it to know when to work it out again.
  std::string timeOnDisk() const { return ""; }

 private:
  KRH264StreamEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

class KRH264StreamVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRH264StreamVideoMediaEncoderSettings)

 public:
  DimensionsList supportedVideoDimensions() const override;
  FrameRates supportedFrameRates() const override;
  bool frameRateImplicit() const override { return true; }
  bool pixelAspectRatioMutable() const override { return false; }

 private:
  KRH264StreamVideoMediaEncoderSettings() = default;
};

}  // namespace tramoui
