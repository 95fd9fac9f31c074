/*
 * Ties the name of each output format to a function that makes its settings, in a table fixed at
 * compile time. Callers reach a format by position or by the format attribute of an XML element.
 * Positions run through the table first and then through the installed plug-ins, so counting and
 * fetching must keep to the same order. Loading from XML knows the table's names and the bare base
 * settings; for another name it yields no object.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/fake_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/file_copy_encoder_settings.h>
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

namespace tramo {
namespace {

struct Format {
  std::string_view name;
  CSharedObjectRef<CEncoderSettings> (*make)();
};

// The lambda captures nothing, so it converts to the plain function pointer that `make` holds, and
// the table can be constexpr.
template <class Encoder>
constexpr Format format(std::string_view name = Encoder::FormatName()) {
  return {name, []() -> CSharedObjectRef<CEncoderSettings> { return makeRef<Encoder>(); }};
}

// In the order of the host's menu, where the registered plug-ins follow.
constexpr Format kFormats[] = {
    // With video.
    format<CQTEncoderSettings>(),
    format<CH264_Phonx_EncoderSettings>(),
    format<CMPEG4EncoderSettings>(),
    format<CMXFEncoderSettings>(),
    format<CIMFEncoderSettings>(),
    format<CH264StreamEncoderSettings>(),
    format<CM2VEncoderSettings>(),
    format<CMPEG1EncoderSettings>(),
    format<CDVStreamEncoderSettings>(),
    format<CTIFFEncoderSettings>(),
    format<CFormatWriterSettings>(),
    format<CPluginEncoderSettings>(),
    // Sound alone.
    format<CAC3EncoderSettings>(),
    format<CAIFFEncoderSettings>(),
    format<CCoreAudioEncoderSettings>(),
    format<CMP3EncoderSettings>(),
    // No streams.
    format<CCaptionFileSettings>(),
    format<CFileCopyEncoderSettings>(),
    format<CFakeEncoderSettings>(),
};

// Stands outside kFormats: reading from XML accepts it, but it is neither counted nor handed out
// by position.
constexpr Format kNoFormat = format<CEncoderSettings>("");

// The result points into static data and stays valid. Null means either that the attribute is
// missing or that its name is unknown.
const Format* formatOf(const XMLElement& element) {
  const std::string* name = element.attribute(CEncoderSettings::kFormatAttribute);
  if (!name) return nullptr;
  if (*name == kNoFormat.name) return &kNoFormat;
  const Format* found = std::ranges::find(kFormats, *name, &Format::name);
  return found == std::end(kFormats) ? nullptr : found;
}

}  // namespace

// Includes the formats whose isListed() is false, since they take up positions too.
int32_t CEncoderSettings::CountEncoders() {
  return saturate<int32_t>(std::size(kFormats) + EncoderPlugins::installed().size());
}

CSharedObjectRef<CEncoderSettings> CEncoderSettings::GetNthEncoder(int32_t index) {
  if (index >= 0 && index < std::ssize(kFormats)) return kFormats[index].make();
  const EncoderPlugins::List plugins = EncoderPlugins::installed();
  // With 19 formats in the table, index 18 is still a built-in one and 19 becomes plug-in position
  // 0. A negative index skips the branch above and stays negative here, so the check below catches
  // it as well.
  const auto position = index - std::ssize(kFormats);
  if (position < 0 || position >= std::ssize(plugins) || !plugins[position]) {
    throw CException("there is no such encoder");
  }
  return makeRef<CPluginEncoderSettings>(*plugins[position]);
}

bool CEncoderSettings::IsOfKnownFormat(const XMLElement& element) {
  return formatOf(element) != nullptr;
}

CSharedObjectRef<CEncoderSettings> CEncoderSettings::NewFromXML(const XMLElement& element) {
  const Format* format = formatOf(element);
  if (!format) return {};
  auto encoder = format->make();
  encoder->readXML(element);
  return encoder;
}

CSharedObjectRef<CEncoderSettings> CEncoderSettings::NewFromXMLString(std::string_view document) {
  return ustrel::newFromXMLString<CEncoderSettings>(document);
}

}  // namespace tramo
