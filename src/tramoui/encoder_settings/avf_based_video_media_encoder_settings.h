#pragma once

#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramoui {

using tramo::EncoderVariant;

/// What the video streams of movies and of MPEG-4 share: key frames and a limit on the peak rate.
class KRAVFBasedVideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRAVFBasedVideoMediaEncoderSettings)

 public:
  /// Always false, whatever is set; so a limit can be stored but never reads as enabled.
  bool dataRateLimitsPossible() const { return false; }
  void setDataRateLimitsPossible(bool isPossible);
  bool supportsDataRateLimit() const;
  bool dataRateLimitEnabled() const;
  void setDataRateLimitEnabled(bool isEnabled);

  // The peak as a percentage of the average, over so many seconds. The limits are not enforced.
  double dataRateLimitPercentage() const;
  void setDataRateLimitPercentage(double percentage);
  bool validateDataRateLimitPercentage(Value& percentage, Error* error = nullptr) const;
  double minDataRateLimitPercentage() const { return 110; }
  double maxDataRateLimitPercentage() const { return 300; }
  double dataRateLimitDuration() const;
  void setDataRateLimitDuration(double seconds);
  bool validateDataRateLimitDuration(Value& seconds, Error* error = nullptr) const;
  double minDataRateLimitDuration() const { return 0.1; }
  double maxDataRateLimitDuration() const { return 10; }
  std::optional<std::string> peakDataRateString() const;

  bool supportsKeyFrameInterval() const;
  /// In frames.
  int32_t keyFrameInterval() const;
  void setKeyFrameInterval(int32_t frames);
  bool validateKeyFrameInterval(Value& frames, Error* error = nullptr) const;
  /// One second.
  void setDefaultKeyFrameInterval();

  virtual int64_t videoBitRateKbps() const { return videoBitRateKbps_; }
  virtual void setVideoBitRateKbps(int64_t kbps) {
    assign("videoBitRateKbps", videoBitRateKbps_, kbps);
  }
  bool validateVideoBitRateKbps(Value& kbps, Error* error = nullptr) const;

 protected:
  KRAVFBasedVideoMediaEncoderSettings() = default;

 private:
  int64_t videoBitRateKbps_ = 0;
};

}  // namespace tramoui
