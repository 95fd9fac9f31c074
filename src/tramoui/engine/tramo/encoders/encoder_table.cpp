#include <algorithm>

#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/fake_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>

namespace tramo {
namespace {

struct Format {
  std::string_view name;
  CSharedObjectRef<CEncoderSettings> (*make)();
};

template <class Encoder>
constexpr Format format(std::string_view name = Encoder::FormatName()) {
  return {name, []() -> CSharedObjectRef<CEncoderSettings> { return makeRef<Encoder>(); }};
}

// In the order of the host's menu.
constexpr Format kFormats[] = {
    // Sound alone.
    format<CAC3EncoderSettings>(),
    format<CAIFFEncoderSettings>(),
    format<CCoreAudioEncoderSettings>(),
    format<CMP3EncoderSettings>(),
    // No streams.
    format<CCaptionFileSettings>(),
    format<CFakeEncoderSettings>(),
};

constexpr Format kNoFormat = format<CEncoderSettings>("");

const Format* formatOf(const XMLElement& element) {
  const std::string* name = element.attribute(CEncoderSettings::kFormatAttribute);
  if (!name) return nullptr;
  if (*name == kNoFormat.name) return &kNoFormat;
  const Format* found = std::ranges::find(kFormats, *name, &Format::name);
  return found == std::end(kFormats) ? nullptr : found;
}

}  // namespace

int32_t CEncoderSettings::CountEncoders() {
  return static_cast<int32_t>(std::size(kFormats));
}

CSharedObjectRef<CEncoderSettings> CEncoderSettings::GetNthEncoder(int32_t index) {
  if (index < 0 || index >= CountEncoders()) throw CException("there is no such encoder");
  return kFormats[index].make();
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
