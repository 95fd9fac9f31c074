/*
 * Presents the engine's caption file settings as observable properties, with small descriptor
 * objects standing for the choices of format. Reads go through `read` or `stored` with a fallback
 * value, and writes go through `store`, `edit` or `write` under a property key. The engine holds
 * the settings themselves; descriptors are built anew on each read, so they are to be compared
 * with `isEqual` and not by pointer. `acquiredFormat` reports the engine's format together with
 * its automatic flag, and `format` reduces that to what the user picked.
 */
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/caption_file_settings.h>

namespace tramoui {

using namespace platform;

using tramo::CaptionSetFormat;
using tramo::CaptionSetPurpose;
using Engine = tramo::CCaptionFileSettings;
using Descriptor = KRCaptionFileEncoderSettings::Descriptor;

const Class& KRCaptionSetFormatDescriptor::classInfo() {
  static const Class info = describe<Self, Object>("KRCaptionSetFormatDescriptor")
                                .property("format", &Self::format, &Self::setFormat)
                                .property("isAutomatic", &Self::isAutomatic)
                                .property("name", &Self::name, &Self::setName);
  return info;
}

// The flag wins over the format when the name is chosen: an automatic descriptor is called
// "Automatic" even if it carries a concrete format, as those from `acquiredFormat` can.
Descriptor KRCaptionSetFormatDescriptor::initWithFormat(CaptionSetFormat format, bool isAutomatic) {
  auto descriptor = construct<Self>();
  descriptor->format_ = format;
  descriptor->isAutomatic_ = isAutomatic;
  descriptor->name_ = isAutomatic ? "Automatic" : Engine::nameForType(format);
  return descriptor;
}

// Both the format and the flag must match, so automatic mode that settled on SubRip is not equal
// to SubRip picked by hand.
bool KRCaptionSetFormatDescriptor::isEqual(const Object& other) const {
  const auto* descriptor = dynamic_cast<const Self*>(&other);
  return descriptor && format_ == descriptor->format_ && isAutomatic_ == descriptor->isAutomatic_;
}

// Uses the two fields that `isEqual` compares, so equal descriptors hash alike. The flag takes the
// lowest bit: a format numbered 3 gives 6 when chosen by hand and 7 when automatic.
size_t KRCaptionSetFormatDescriptor::hash() const {
  return size_t{underlying(format_)} * 2 + isAutomatic_;
}

const Class& KRCaptionFileEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KREncoderSettings>("KRCaptionFileEncoderSettings")
          .property("format", &Self::format, &Self::setFormat)
          .property("availableFormats", &Self::availableFormats)
          .property("acquiredFormat", &Self::acquiredFormat, &Self::setAcquiredFormat)
          .property("acquiredFormatName", &Self::acquiredFormatName)
          .property("localeIdentifier", &Self::localeIdentifier, &Self::setLocaleIdentifier)
          .property("purpose", &Self::purpose, &Self::setPurpose)
          .property("shouldIncludeCaptionFormatting", &Self::shouldIncludeCaptionFormatting,
                    &Self::setShouldIncludeCaptionFormatting)
          .property("autoAllowsSCC", &Self::autoAllowsSCC, &Self::setAutoAllowsSCC)
          .property("autoAllowsITT", &Self::autoAllowsITT, &Self::setAutoAllowsITT)
          .property("autoAllowsSRT", &Self::autoAllowsSRT, &Self::setAutoAllowsSRT)
          .affectedBy("acquiredFormatName", {"format"});
  return info;
}

// In automatic mode the engine's current pick is dropped and a plain automatic descriptor is
// returned, which equals the first entry of `availableFormats`. A menu can thus find its selected
// item. A null from `acquiredFormat` is passed on as null.
Descriptor KRCaptionFileEncoderSettings::format() const {
  const Descriptor acquired = acquiredFormat();
  return acquired && acquired->isAutomatic() ? KRCaptionSetFormatDescriptor::init() : acquired;
}

// The two change objects live until the end of the function, so the write falls inside both
// announcements. They are destroyed in reverse order: "extension" ends first, then the open edit,
// then "format". The extension is announced as well because it can change with the format.
void KRCaptionFileEncoderSettings::setFormat(const Descriptor& format) {
  const auto change = changing("format");
  const OpenEdit open(*this);
  const auto extension = changing("extension");
  write([&](Engine& engine) {
    // A null descriptor leaves the engine's settings alone, though both keys are still announced.
    if (!format) return;
    // Returns before `setFormat`, so the `None` that an automatic descriptor usually carries is
    // not handed to the engine as a chosen format.
    if (format->isAutomatic()) return engine.setAutomatic(true);
    engine.setFormat(format->format());
  });
}

// The automatic choice comes first, followed by the engine's formats in the engine's order.
std::vector<Descriptor> KRCaptionFileEncoderSettings::availableFormats() const {
  std::vector<Descriptor> formats{KRCaptionSetFormatDescriptor::init()};
  for (const CaptionSetFormat format : Engine::availableFormats()) {
    formats.push_back(KRCaptionSetFormatDescriptor::descriptorWithFormat(format, false));
  }
  return formats;
}

Descriptor KRCaptionFileEncoderSettings::acquiredFormat() const {
  return read(nullptr, [](const Engine& engine) {
    return KRCaptionSetFormatDescriptor::descriptorWithFormat(engine.format(),
                                                              engine.isAutomatic());
  });
}

void KRCaptionFileEncoderSettings::setAcquiredFormat(const Descriptor&) {
  const auto change = changing("acquiredFormat");
}

std::string KRCaptionFileEncoderSettings::acquiredFormatName() const {
  return read("", [](const Engine& engine) {
    // Both conditions count. Automatic mode with SubRip picked gives SubRip's name; automatic mode
    // still at `None`, or SubRip set by hand, gives an empty string.
    const bool hasChosen = engine.isAutomatic() && engine.format() != CaptionSetFormat::None;
    return hasChosen ? Engine::nameForType(engine.format()) : "";
  });
}

std::optional<std::string> KRCaptionFileEncoderSettings::localeIdentifier() const {
  return stored(&Engine::localeIdentifier, std::nullopt);
}

void KRCaptionFileEncoderSettings::setLocaleIdentifier(
    const std::optional<std::string>& identifier) {
  store("localeIdentifier", &Engine::localeIdentifier, identifier);
}

CaptionSetPurpose KRCaptionFileEncoderSettings::purpose() const {
  return stored(&Engine::purpose, CaptionSetPurpose::HearingImpaired);
}

void KRCaptionFileEncoderSettings::setPurpose(CaptionSetPurpose purpose) {
  store("purpose", &Engine::purpose, purpose);
}

bool KRCaptionFileEncoderSettings::shouldIncludeCaptionFormatting() const {
  return stored(&Engine::includesFormatting, false);
}

void KRCaptionFileEncoderSettings::setShouldIncludeCaptionFormatting(bool includes) {
  store("shouldIncludeCaptionFormatting", &Engine::includesFormatting, includes);
}

bool KRCaptionFileEncoderSettings::autoAllows(CaptionSetFormat format) const {
  return read(false, [&](const Engine& engine) { return engine.autoAllows(format); });
}

// Each caller passes its own property key, which must match the name registered in `classInfo` for
// observers to be told. The engine itself tells the flags apart by format.
void KRCaptionFileEncoderSettings::setAutoAllows(std::string_view key, CaptionSetFormat format,
                                                 bool allows) {
  edit(key, [&](Engine& engine) { engine.setAutoAllows(format, allows); });
}

bool KRCaptionFileEncoderSettings::autoAllowsSCC() const {
  return autoAllows(CaptionSetFormat::ScenaristClosedCaption);
}

void KRCaptionFileEncoderSettings::setAutoAllowsSCC(bool allows) {
  setAutoAllows("autoAllowsSCC", CaptionSetFormat::ScenaristClosedCaption, allows);
}

bool KRCaptionFileEncoderSettings::autoAllowsITT() const {
  return autoAllows(CaptionSetFormat::SonvexTimedText);
}

void KRCaptionFileEncoderSettings::setAutoAllowsITT(bool allows) {
  setAutoAllows("autoAllowsITT", CaptionSetFormat::SonvexTimedText, allows);
}

bool KRCaptionFileEncoderSettings::autoAllowsSRT() const {
  return autoAllows(CaptionSetFormat::SubRip);
}

void KRCaptionFileEncoderSettings::setAutoAllowsSRT(bool allows) {
  setAutoAllows("autoAllowsSRT", CaptionSetFormat::SubRip, allows);
}

}  // namespace tramoui
