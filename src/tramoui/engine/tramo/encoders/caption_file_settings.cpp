#include <algorithm>

#include <tramoui/engine/tramo/encoders/caption_file_settings.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Format = CaptionSetFormat;

struct FileType {
  Format format;
  const char* extension;
  const char* nameKey;
};

constexpr FileType kFileTypes[] = {
    {Format::ScenaristClosedCaption, "scc", "CaptionFileFormatSCC"},
    {Format::SonvexTimedText, "itt", "CaptionFileFormatITT"},
    {Format::SubRip, "srt", "CaptionFileFormatSRT"},
};

// What automatic mode falls back on: those that lose the least come first.
constexpr Format kFallbacks[] = {Format::SonvexTimedText, Format::SubRip,
                                 Format::ScenaristClosedCaption};

const FileType* fileTypeOf(Format format) {
  const FileType* found = std::ranges::find(kFileTypes, format, &FileType::format);
  return found == std::end(kFileTypes) ? nullptr : found;
}

// Of the caption set that `settings` write; else of the job's first one.
Format sourceFormat(const CCaptionFileSettings& settings, const CSourceDescription& source) {
  for (const auto& captions : source.captionSets) {
    if (captions.purpose == settings.purpose &&
        captions.localeIdentifier == settings.localeIdentifier) {
      return captions.format;
    }
  }
  return source.captionSets.empty() ? Format::None : source.captionSets.front().format;
}

}  // namespace

const CFieldTable& CCaptionFileSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>()
                                       .field("captionFormat", &Self::format_)
                                       .field("automatic", &Self::isAutomatic_)
                                       .field("allowsSCC", &Self::allowsSCC_)
                                       .field("allowsITT", &Self::allowsITT_)
                                       .field("allowsSRT", &Self::allowsSRT_)
                                       .field("locale", &Self::localeIdentifier)
                                       .field("purpose", &Self::purpose)
                                       .field("formatting", &Self::includesFormatting);
  return table;
}

std::string CCaptionFileSettings::nameForType(Format format) {
  const FileType* type = fileTypeOf(format);
  return platform::localizedString(type ? type->nameKey : "EncoderNameCaptionFile");
}

std::vector<Format> CCaptionFileSettings::availableFormats() {
  std::vector<Format> formats;
  for (const FileType& type : kFileTypes) formats.push_back(type.format);
  return formats;
}

std::string CCaptionFileSettings::fileSummary(uint32_t level) const {
  const std::string name = nameForType(format_);
  return level > 0 && localeIdentifier ? name + ", " + *localeIdentifier : name;
}

CStringRef CCaptionFileSettings::defaultExtension() const {
  const FileType* type = fileTypeOf(format_);
  return type ? type->extension : CStringRef();
}

void CCaptionFileSettings::setFormat(Format format) {
  format_ = format;
  setAutomatic(false);
}

void CCaptionFileSettings::setAutomatic(bool isAutomatic) {
  isAutomatic_ = isAutomatic;
  setFilenameExtension(std::nullopt);
}

bool CCaptionFileSettings::autoAllows(Format format) const {
  return (format == Format::ScenaristClosedCaption && allowsSCC_) ||
         (format == Format::SonvexTimedText && allowsITT_) ||
         (format == Format::SubRip && allowsSRT_);
}

void CCaptionFileSettings::setAutoAllows(Format format, bool allows) {
  if (format == Format::ScenaristClosedCaption) allowsSCC_ = allows;
  if (format == Format::SonvexTimedText) allowsITT_ = allows;
  if (format == Format::SubRip) allowsSRT_ = allows;
}

bool CCaptionFileSettings::adaptContainer(const CSourceDescription& source) {
  if (!isAutomatic_) return false;
  const Format before = std::exchange(format_, sourceFormat(*this, source));
  if (!autoAllows(format_)) {
    const Format* allowed =
        std::ranges::find_if(kFallbacks, [this](Format format) { return autoAllows(format); });
    format_ = allowed == std::end(kFallbacks) ? Format::None : *allowed;
  }
  return format_ != before;
}

void CCaptionFileSettings::validateContainer(const CSourceDescription& source,
                                             Errors& findings) const {
  const Format original = sourceFormat(*this, source);
  if (!fileTypeOf(format_)) {
    findings.push_back(finding(Finding::NoCaptionFormatAllowed, "NoCaptionFormatAllowedMsg"));
  } else if (format_ == Format::ScenaristClosedCaption && original != format_ &&
             original != Format::None) {
    findings.push_back(finding(Finding::CaptionCharactersLimited, "CaptionCharactersLimitedMsg",
                               nameForType(original)));
  }
}

}  // namespace tramo
