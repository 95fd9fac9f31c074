#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/mastering_video.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>

namespace tramo {

class CIMFVideoMediaEncoderSettings : public CMasteringVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CIMFVideoMediaEncoderSettings)

 public:
  const VideoCodecs& codecs() const override;
};

class CIMFAudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CIMFAudioMediaEncoderSettings)

 public:
  CIMFAudioMediaEncoderSettings();

  std::vector<ustrel::LayoutTag> supportedLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override { return {48000, 96000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {24}; }

  // The multichannel-audio labels of the track file.
  CStringRef mcaTitle;
  CStringRef mcaTitleVersion;
  CStringRef mcaContentKind;
  CStringRef mcaElementKind;
  /// Whether the package leaves this track out.
  bool isAudioJobDisabled = false;
};

/// One track file of a package.
class CIMFEncoderSettings : public CPassThroughEncoderSettings {
  TRAMO_XML_OBJECT(CIMFEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "IMF"; }

  CIMFEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }

  // A supplemental package may point at a track of the package that it adds to, rather than hold
  // it.
  bool isReference = false;
  bool useByReference = false;
  CStringRef trackId;
  CStringRef compositionPlaylistPath;

 protected:
  CStringRef defaultExtension() const override { return "mxf"; }
  bool holdsVideoCodec(uint32_t code) const override;
};

}  // namespace tramo
