/*
 * Matches engine encoder objects to the container classes that wrap them. A constant table pairs
 * each format name with a class, and the lookup falls back to the base class when no row fits. The
 * factory asks the engine object for its name, swaps in one shared key for plug-ins, and builds
 * the container from the class found. The listing walks the engine's encoders by index and sends
 * those that pass its checks through the same factory.
 */
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/encoder_settings/formats/ac3.h>
#include <tramoui/encoder_settings/formats/audio_file.h>
#include <tramoui/encoder_settings/formats/device.h>
#include <tramoui/encoder_settings/formats/dv.h>
#include <tramoui/encoder_settings/formats/format_writer.h>
#include <tramoui/encoder_settings/formats/h264_stream.h>
#include <tramoui/encoder_settings/formats/image_sequence.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/encoder_settings/formats/mp3.h>
#include <tramoui/encoder_settings/formats/mpeg1.h>
#include <tramoui/encoder_settings/formats/mpeg2.h>
#include <tramoui/encoder_settings/formats/mpeg4.h>
#include <tramoui/encoder_settings/formats/mxf.h>
#include <tramoui/encoder_settings/formats/plugin.h>
#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/engine/tramo/encoders/formats/dv.h>
#include <tramoui/engine/tramo/encoders/formats/format_writer.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/formats/image_sequence.h>
#include <tramoui/engine/tramo/encoders/formats/imf.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg1.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>
#include <tramoui/engine/tramo/encoders/formats/plugin.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>

namespace tramoui {

using namespace platform;

namespace {

// All plug-in encoders share this one key, as a plug-in's own format name has no row in the table
// below.
constexpr std::string_view kAnyPlugin = "TramoPluginFormatName";

// The class is held as a function to call, not as a reference, so the table can be constant and a
// class description is built only when a lookup first asks for it.
struct FormatClass {
  std::string_view formatName;
  const Class& (*containerClass)();
};

constexpr FormatClass kFormatClasses[] = {
    {tramo::CAC3EncoderSettings::FormatName(), KRAC3EncoderSettings::classInfo},
    {tramo::CAIFFEncoderSettings::FormatName(), KRAIFFEncoderSettings::classInfo},
    {tramo::CCoreAudioEncoderSettings::FormatName(), KRCoreAudioEncoderSettings::classInfo},
    {tramo::CMP3EncoderSettings::FormatName(), KRMP3EncoderSettings::classInfo},
    {tramo::CQTEncoderSettings::FormatName(), KRQTEncoderSettings::classInfo},
    {tramo::CH264_Phonx_EncoderSettings::FormatName(),
     KRH264VelnorDeviceEncoderSettings::classInfo},
    {tramo::CMPEG4EncoderSettings::FormatName(), KRMPEG4EncoderSettings::classInfo},
    {tramo::CMXFEncoderSettings::FormatName(), KRMXFEncoderSettings::classInfo},
    {tramo::CIMFEncoderSettings::FormatName(), KRIMFEncoderSettings::classInfo},
    {tramo::CH264StreamEncoderSettings::FormatName(), KRH264StreamEncoderSettings::classInfo},
    {tramo::CM2VEncoderSettings::FormatName(), KRM2VEncoderSettings::classInfo},
    {tramo::CMPEG1EncoderSettings::FormatName(), KRMPEG1EncoderSettings::classInfo},
    {tramo::CDVStreamEncoderSettings::FormatName(), KRDVStreamEncoderSettings::classInfo},
    {tramo::CTIFFEncoderSettings::FormatName(), KRTIFFEncoderSettings::classInfo},
    {tramo::CFormatWriterSettings::FormatName(), KRFormatWriterEncoderSettings::classInfo},
    {kAnyPlugin, KRPluginEncoderSettings::classInfo},
    {tramo::CCaptionFileSettings::FormatName(), KRCaptionFileEncoderSettings::classInfo},
};

}  // namespace

// The first row with an equal name wins. An absent name compares unequal to every row, so it ends
// at the base class just as an unknown name does.
const Class& KREncoderSettingsClassFromFormatName(std::optional<std::string_view> formatName) {
  for (const FormatClass& row : kFormatClasses) {
    if (row.formatName == formatName) return row.containerClass();
  }
  return KREncoderSettings::classInfo();
}

std::shared_ptr<KREncoderSettings> KREncoderSettings::encoderSettingsWithEncoderSettingsRef(
    const EngineRef& engine) {
  // The handle may be empty, so it is tested before the engine object is asked for its name.
  std::string_view formatName = engine ? engine.get()->formatName() : "";
  // The type of the engine object outranks its name: this must come after the name is read and
  // before the lookup.
  if (engine.as<tramo::CPluginEncoderSettings>()) formatName = kAnyPlugin;
  return make(KREncoderSettingsClassFromFormatName(formatName), engine);
}

std::vector<std::shared_ptr<KREncoderSettings>> KREncoderSettings::encoderSettingsList() {
  std::vector<std::shared_ptr<KREncoderSettings>> list;
  for (int32_t index = 0; index < tramo::CEncoderSettings::CountEncoders(); ++index) {
    // The try block sits inside the loop, so an encoder that throws is logged and left out while
    // the ones after it are still listed.
    try {
      const EngineRef engine = tramo::CEncoderSettings::GetNthEncoder(index);
      // All three answers must be yes, and they are asked before wrapping, so no container is
      // built for an encoder that is left out.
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
