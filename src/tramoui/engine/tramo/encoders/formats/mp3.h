/*
 * Describes an MP3 file as a container with sound and no video. The audio settings state the
 * layouts, sample rates and bit rate on offer, and validate() adds the check on the rate. That
 * check takes the first entry of kDataRates as the lowest, so the table must stay sorted.
 */
#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

class CMP3AudioMediaEncoderSettings : public CAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(CMP3AudioMediaEncoderSettings)

 public:
  /// Those of MPEG-1 Layer III, in kbit/s.
  static constexpr int32_t kDataRates[] = {32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320};

  bool isPCM() const override { return false; }
  std::vector<ustrel::LayoutTag> supportedLayouts() const override {
    return {ustrel::kLayoutMono, ustrel::kLayoutStereo};
  }
  std::vector<int32_t> supportedSampleRates() const override { return {32000, 44100, 48000}; }
  std::string codecType() const override { return "MP3"; }
  // The field is signed, and a plain cast would turn -1 into an enormous rate.
  uint64_t bitsPerSecond() const override { return saturate<uint64_t>(bitRate); }
  void validate(const CSourceDescription& source, Errors& findings) const override;

  /// In bit/s; with a variable rate, the average.
  int32_t bitRate = 192'000;
  // Decides how validate() reads bitRate: as an average anywhere within the table's range, or as
  // one of its entries.
  bool useVBREncoding = false;
  bool smartAdjustments = true;
  bool jointStereo = true;
  bool filterBelow10Hz = true;
};

class CMP3EncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CMP3EncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "MP3"; }

  CMP3EncoderSettings() : CEncoderSettings(nullptr, makeRef<CMP3AudioMediaEncoderSettings>()) {}

  std::string_view formatName() const override { return FormatName(); }
  bool supportsMetadataOptions() const override { return true; }

 private:
  CStringRef defaultExtension() const override { return "mp3"; }
};

}  // namespace tramo
