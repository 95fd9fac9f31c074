/*
 * Declares the settings of a QuickTime movie, which add sound pass-through and two container
 * options to the pass-through settings they derive from.
 */
#pragma once

#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>

namespace tramo {

class CQTEncoderSettings : public CPassThroughEncoderSettings {
  TRAMO_XML_OBJECT(CQTEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "QuickTime"; }

  CQTEncoderSettings();

  std::string_view formatName() const override { return FormatName(); }
  bool supportsEmbeddingCaptions() const override { return true; }
  bool supportsMetadataOptions() const override { return true; }

  // Tells whether a copy is possible, while audioPassThrough() tells whether it is chosen. The two
  // may disagree until validateContainer() reports it.
  bool audioPassThroughAllowed() const;
  bool audioPassThrough() const;
  void setAudioPassThrough(bool passesThrough);

  bool optimizeForNetworkUse = false;
  bool addCleanApertureTags = true;

 protected:
  CStringRef defaultExtension() const override { return "mov"; }
  void validateContainer(const CSourceDescription& source, Errors& findings) const override;
};

}  // namespace tramo
