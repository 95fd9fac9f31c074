/*
 * Declares the MPEG-1 container with its video stream, and an audio stream class that MPEG-2
 * shares. The container creates both streams in `makeStreams`.
 */
#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>

namespace tramoui {

class KRMPEG1EncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRMPEG1EncoderSettings)

  KRMPEG1EncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

// Overrides nothing, so sizes, rates and codec behaviour are those of the base class.
class KRMPEG1VideoMediaEncoderSettings : public KRVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMPEG1VideoMediaEncoderSettings)

  KRMPEG1VideoMediaEncoderSettings() = default;
};

/// The audio stream of MPEG-1 and MPEG-2 files: 16-bit stereo at 48 kHz.
class KRMPEGAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRMPEGAudioMediaEncoderSettings)

 public:
  // These three lists hold one entry each; adding one here would offer it for MPEG-2 files too.
  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override { return {48000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {16}; }

 private:
  KRMPEGAudioMediaEncoderSettings() = default;
};

}  // namespace tramoui
