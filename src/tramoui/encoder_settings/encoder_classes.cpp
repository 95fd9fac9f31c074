#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/encoder_settings/formats/ac3.h>
#include <tramoui/encoder_settings/formats/audio_file.h>
#include <tramoui/encoder_settings/formats/mp3.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>

namespace tramoui {
namespace {

struct FormatClass {
  std::string_view formatName;
  const Class& (*containerClass)();
};

constexpr FormatClass kFormatClasses[] = {
    {tramo::CAC3EncoderSettings::FormatName(), KRAC3EncoderSettings::classInfo},
    {tramo::CAIFFEncoderSettings::FormatName(), KRAIFFEncoderSettings::classInfo},
    {tramo::CCoreAudioEncoderSettings::FormatName(), KRCoreAudioEncoderSettings::classInfo},
    {tramo::CMP3EncoderSettings::FormatName(), KRMP3EncoderSettings::classInfo},
    {tramo::CCaptionFileSettings::FormatName(), KRCaptionFileEncoderSettings::classInfo},
};

}  // namespace

const Class& KREncoderSettingsClassFromFormatName(std::optional<std::string_view> formatName) {
  for (const FormatClass& row : kFormatClasses) {
    if (row.formatName == formatName) return row.containerClass();
  }
  return KREncoderSettings::classInfo();
}

std::shared_ptr<KREncoderSettings> KREncoderSettings::encoderSettingsWithEncoderSettingsRef(
    const EngineRef& engine) {
  const std::string_view formatName = engine ? engine.get()->formatName() : "";
  return make(KREncoderSettingsClassFromFormatName(formatName), engine);
}

std::vector<std::shared_ptr<KREncoderSettings>> KREncoderSettings::encoderSettingsList() {
  std::vector<std::shared_ptr<KREncoderSettings>> list;
  for (int32_t index = 0; index < tramo::CEncoderSettings::CountEncoders(); ++index) {
    try {
      const EngineRef engine = tramo::CEncoderSettings::GetNthEncoder(index);
      if (engine->isListed() && engine->isAvailable() && engine->isVisible()) {
        list.push_back(encoderSettingsWithEncoderSettingsRef(engine));
      }
    } catch (const ustrel::CException&) {
      logFormat("exception caught in -[%@ %@]", classInfo().name(), "encoderSettingsList");
    }
  }
  return list;
}

}  // namespace tramoui
