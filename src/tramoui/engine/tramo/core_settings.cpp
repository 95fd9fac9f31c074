#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/fake_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/filters/filter_settings.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace tramo {

/// The XML of a format that this engine does not know, kept so that it can be written again.
class CCoreSettings::CUnknownEncoder : public IXMLObject {
  TRAMO_XML_OBJECT(CUnknownEncoder)

 public:
  static CSharedObjectRef<CUnknownEncoder> NewFromXML(const XMLElement& element) {
    if (CEncoderSettings::IsOfKnownFormat(element)) return {};
    auto encoder = makeRef<CUnknownEncoder>();
    encoder->readXML(element);
    return encoder;
  }
};

const CFieldTable& CCoreSettings::CUnknownEncoder::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("encoder");
  return table;
}

const CFieldTable& CCoreSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>(EntityName())
                                       .field("version", &Self::version_)
                                       .field("name", &Self::name)
                                       .field("description", &Self::description)
                                       .field("defaultDestination", &Self::defaultDestination)
                                       .field("encoder", &Self::encoder_)
                                       .field("encoder", &Self::unknownEncoder_)
                                       .field(IFilter::kFilterSet, &Self::filterSettings)
                                       .field("customData", &Self::customData)
                                       .field("outputRoles", &Self::outputRoles);
  return table;
}

std::string_view CCoreSettings::EntityName() {
  return "setting";
}

CCoreSettings::CCoreSettings() : CCoreSettings(makeRef<CFakeEncoderSettings>()) {}

CCoreSettings::CCoreSettings(CSharedObjectRef<CEncoderSettings> encoder)
    : encoder_(std::move(encoder)) {}

CCoreSettings::~CCoreSettings() = default;

void CCoreSettings::setEncoder(CSharedObjectRef<CEncoderSettings> encoder) {
  encoder_ = std::move(encoder);
  unknownEncoder_ = nullptr;
}

CStringRef CCoreSettings::toReadableString() const {
  if (!encoder_) return std::nullopt;
  Strings filters;
  for (const auto& filter :
       filterSettings ? filterSettings->filters() : CFilterSettings::Filters()) {
    if (filter->isEnabled) filters.push_back(filter->displayName());
  }

  Strings lines{encoder_->fileSummary(1)};
  const auto add = [&](std::string_view formatKey, const CStringRef& text) {
    if (text && !text->empty()) lines.push_back(platform::localizedFormat(formatKey, *text));
  };
  add("SettingSummaryVideoFormat", encoder_->videoSummary(1));
  add("SettingSummaryAudioFormat", encoder_->audioSummary(1));
  add("SettingSummaryFiltersFormat", platform::join(filters, ", "));
  return platform::join(lines, "\n");
}

platform::Dictionary CCoreSettings::properties() const {
  if (!encoder_) return {};
  platform::Dictionary values{
      {"name", name},
      {"format", encoder_->displayName()},
      {"extension", encoder_->filenameExtension()},
      {"estimatedFileSize", encoder_->estimatedFileSizeString()},
      {"videoCodec", encoder_->videoCodecType()},
      {"audioCodec", encoder_->audioCodecType()},
  };
  if (const auto video = encoder_->video(); video && video->isEnabled) {
    const auto picture = video->picture();
    values.insert({
        {"width", picture.size.width},
        {"height", picture.size.height},
        {"pixelAspectRatio", picture.pixelAspectRatio},
        {"supportsNonSquarePixels", video->supportsNonSquarePixels},
        {"frameRate", picture.rate.isValid() ? platform::Value(picture.rate.toDouble()) : nullptr},
        {"videoBitRate", video->bitRate()},
    });
  }
  if (const auto audio = encoder_->audio(); audio && audio->isEnabled) {
    values.insert({
        {"sampleRate", audio->sampleInfo().rate},
        {"channelCount", ustrel::channelCount(audio->sampleInfo().layout)},
        {"audioBitRate", audio->bitsPerSecond()},
    });
  }
  std::erase_if(values, [](const auto& entry) { return entry.second.isNull(); });
  return values;
}

}  // namespace tramo
