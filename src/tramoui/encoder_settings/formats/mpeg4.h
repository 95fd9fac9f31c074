/*
 * Declares the settings of an MPEG-4 file: a container and the audio and video streams that it
 * creates in makeStreams(). Their constructors are private, so instances come from factories such
 * as initWithMediaEncoderSettingsRef(). The container and the streams pass their properties on to
 * engine objects, and add no data members here.
 */
#pragma once

#include <tramoui/encoder_settings/avf_based_video_media_encoder_settings.h>
#include <tramoui/encoder_settings/compressed_audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>

namespace tramo {
// Forward declarations are enough because this header names the engine types just as arguments of
// CSharedObjectRef; the source file includes their definitions.
class CMPEG4AudioMediaEncoderSettings;
class CMPEG4VideoMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

using tramo::MPEG4VideoType;

class KRMPEG4EncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRMPEG4EncoderSettings)

 public:
  bool optimizeForNetworkUse() const;
  void setOptimizeForNetworkUse(bool optimizes);

  /// For sound without video.
  bool enhancedPodCastAllowed() const { return mediaType() == KRMediaTypeAudio; }
  bool enhancedPodCast() const;
  void setEnhancedPodCast(bool isEnhanced);

  void didChangeMediaEncoderSettings() override;

 private:
  KRMPEG4EncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

class KRMPEG4AudioMediaEncoderSettings : public KRMultiCodecAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMPEG4AudioMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CMPEG4AudioMediaEncoderSettings> MPEG4AudioMediaEncoderSettingsRef()
      const;

  // Goes with the empty list below: no sample size is offered for this stream, and the two
  // overrides must keep agreeing.
  bool sampleSizeSupported() const override { return false; }
  std::vector<int32_t> supportedSampleSizes() const override { return {}; }

 private:
  KRMPEG4AudioMediaEncoderSettings();
};

class KRMPEG4VideoMediaEncoderSettings : public KRAVFBasedVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMPEG4VideoMediaEncoderSettings)

 public:
  CSharedObjectRef<tramo::CMPEG4VideoMediaEncoderSettings> MPEG4VideoMediaEncoderSettingsRef()
      const;

  /// Another way of choosing `codec4cc`.
  MPEG4VideoType videoType() const;
  void setVideoType(MPEG4VideoType type);
  EncoderVariant encoderVariant() const;
  void setEncoderVariant(EncoderVariant variant);
  bool allowFrameReordering() const;
  void setAllowFrameReordering(bool allows);
  void setMultiPass(bool isOn) override;

  int64_t videoBitRateKbps() const override;
  void setVideoBitRateKbps(int64_t kbps) override;
  // For the host's slider; they are not enforced.
  int64_t minVideoBitRateKbps() const { return 64; }
  // In kilobits per second, so 100'000 is 100 megabits per second. Both limits are constants and
  // need no dependency entry in classInfo().
  int64_t maxVideoBitRateKbps() const { return 100'000; }

 private:
  KRMPEG4VideoMediaEncoderSettings() = default;
};

}  // namespace tramoui
