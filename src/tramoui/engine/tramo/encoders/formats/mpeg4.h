/*
 * Builds the settings of an MPEG-4 file from the QuickTime video and audio settings, each limited
 * to fewer codecs. The container adds the choices about network use and podcasts. Whether video is
 * enabled decides both the extension and the support for captions.
 */
#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>

namespace tramo {

class CMPEG4VideoMediaEncoderSettings : public CQTVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMPEG4VideoMediaEncoderSettings)

 public:
  /// Another way of naming the codec. An unknown type throws.
  MPEG4VideoType videoType() const;
  void setVideoType(MPEG4VideoType type);

 protected:
  // The limit to H.264 and HEVC, the same two codecs that setVideoType() can choose.
  bool acceptsCodec(const VideoCodec& codec) const override;
};

class CMPEG4AudioMediaEncoderSettings : public CQTAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMPEG4AudioMediaEncoderSettings)

 public:
  // The base class takes the list of codecs on offer, so the limit on sound needs no override.
  CMPEG4AudioMediaEncoderSettings() : CQTAudioMediaEncoderSettings({kCodecAAC, kCodecHEAAC}) {}
};

class CMPEG4EncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CMPEG4EncoderSettings)

 public:
  /// The default is to optimize.
  enum class NetworkMode : int32_t { Default = 0, NotOptimized = 1, Optimized = 2 };

  static constexpr std::string_view FormatName() { return "MPEG4"; }

  CMPEG4EncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  // Changes with the enabled media, so ask again after video is switched on or off.
  bool supportsEmbeddingCaptions() const override { return isMediaEnabled(MediaMask::Video); }
  bool supportsMetadataOptions() const override { return true; }

  NetworkMode networkMode = NetworkMode::Default;
  /// Whether a file of sound alone carries the chapters and their pictures.
  bool enhancedPodCast = false;

 protected:
  CStringRef defaultExtension() const override {
    return isMediaEnabled(MediaMask::Video) ? "mp4" : "m4a";
  }
};

}  // namespace tramo
