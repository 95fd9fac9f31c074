/*
 * Resolves a movie's codec code and profile to a row of the codec table, and derives from that row
 * which options, profiles, entropy modes and Dolby Vision formats are offered. The getters go
 * through videoCodec() for this, so their answers follow the code and the profile. A new code is
 * stored through changeCodec(), which drops what belonged to the codec before it. Several choices
 * are stored unchecked; getters fill in or replace some values on reading, and validate() reports
 * an unsupported codec or Dolby Vision format.
 */
#include <algorithm>
#include <cmath>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Video = CQTVideoMediaEncoderSettings;
using platform::Dictionary;
using platform::Value;
using ustrel::ColorSpec;

constexpr char kProfileLevel[] = "ProfileLevel";
constexpr std::string_view kEntropyModes[] = {"CABAC", "CAVLC"};

// A yes-or-no property that is offered when the codec has the needed feature. The initial value
// shows until another is stored.
struct Option {
  const char* name;
  VideoCodec::Feature needs;
  bool initialValue;
};

constexpr Option kOptions[] = {
    {"AllowOpenGOP", VideoCodec::kFrameReordering, false},
    {"AllowTemporalCompression", VideoCodec::kKeyFrames, true},
    {"PrioritizeEncodingSpeed", VideoCodec::kBitRate, false},
};

// The color that each format demands. It is read both ways: one color may allow several formats,
// but a format requires just one color.
constexpr std::pair<DolbyVisionFormat, ColorSpec> kDolbyVisionColors[] = {
    {DolbyVisionFormat::Profile84, ColorSpec::Rec2020HLG},
    {DolbyVisionFormat::Profile81, ColorSpec::Rec2020PQ},
    {DolbyVisionFormat::Profile5, ColorSpec::Rec2020PQ},
};

// The key is the kind joined to the value, such as "EntropyModeCABAC", so a new value needs a
// localized text under that key.
std::string title(std::string_view kind, std::string_view value) {
  return platform::localizedString(std::string(kind).append(value));
}

Dictionary choice(std::string_view kind, std::string_view value) {
  return {{kChoiceValueKey, value}, {kChoiceTitleKey, title(kind, value)}};
}

}  // namespace

const CFieldTable& Video::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>()
          .field("codec", &Self::codec_)
          .field("profile", &Self::profile_)
          .field("entropyMode", &Self::entropyMode_)
          .field("codecProperty", &Self::properties_)
          .field("codecPropertiesEdited", &Self::areCodecPropertiesEdited)
          .field("encoderVariant", &Self::encoderVariant)
          .field("dolbyVision", &Self::dolbyVisionFormat)
          .field("frameReordering", &Self::frameReordering)
          .field("alphaQuality", &Self::alphaQuality)
          .field("spatialQuality", &Self::spatialQuality)
          .field("keyFrameInterval", &Self::keyFrameInterval)
          .field("peakPercentage", &Self::dataRateLimitPercentage)
          .field("peakDuration", &Self::dataRateLimitDuration);
  return table;
}

// A code and profile without a row give a placeholder, so callers need no null test. Those that
// must tell an unknown codec apart call findMovieCodec() themselves.
const VideoCodec& Video::videoCodec() const {
  static const VideoCodec unknown{.name = "?"};
  const VideoCodec* codec = findMovieCodec(codec_, profile_);
  return codec ? *codec : unknown;
}

CStringRef Video::formatName() const {
  return findMovieCodec(codec_) ? CStringRef(codecName()) : std::nullopt;
}

// A codec with fixed formats has a code for each of them, so the result can differ from codec_,
// which holds the code of the codec as a whole.
uint32_t Video::codecCode() const {
  return videoCodec().formats.empty() ? codec_ : CVideoMediaEncoderSettings::codecCode();
}

CStringRef Video::codecString() const {
  return codec_ ? CStringRef(ustrel::CString::createFrom4CharCode(codecCode())) : std::nullopt;
}

void Video::setCodecString(const CStringRef& text) {
  const uint32_t code = ustrel::fourCharCode(text.value_or(""));
  // Setting the current code again must not clear the profile and the properties.
  if (code == codecCode()) return;
  const VideoCodec* codec = findMovieCodec(code);
  // The text may name a single format of a codec. The codec's own code is then stored, and the
  // size, rate and field order set below are what select the format.
  changeCodec(codec ? codec->code : code);
  if (!codec || codec->formats.empty()) return;

  const VideoFormat& format = *std::ranges::find(codec->formats, code, &VideoFormat::code);
  setSize(format.size);
  setFrameRate(format.rate);
  setFieldOrder(format.fieldOrder);
}

// The code and the cleared profile must be in place before videoCodec() is asked about the new
// codec. Dolby Vision survives if the new codec has it too, and the picture is conformed last. The
// entropy mode and the encoder variant are left alone.
void Video::changeCodec(uint32_t code) {
  codec_ = code;
  profile_.clear();
  properties_.clear();
  areCodecPropertiesEdited = false;
  if (!videoCodec().has(VideoCodec::kDolbyVision)) dolbyVisionFormat = DolbyVisionFormat::None;
  conformToFormats();
}

// Alpha quality takes precedence over the format in the name. A format of 1080 lines at a nominal
// 25 frames reads "1080i50" when interlaced and "1080p25" when progressive.
std::string Video::codecName() const {
  const VideoCodec* codec = findMovieCodec(codec_);
  if (!codec) return codecString().value_or("");
  if (supportsAlphaQuality()) return platform::localizedFormat("CodecWithAlphaFormat", codec->name);
  const VideoFormat* format = picture().format;
  if (!format) return std::string(codec->name);
  // Interlaced formats go by their fields per second.
  const bool isProgressive = format->fieldOrder == FieldOrder::Progressive;
  return platform::formatString("%@ %d%@%d", codec->name, format->size.height,
                                isProgressive ? "p" : "i",
                                format->rate.nominal() * (isProgressive ? 1 : 2));
}

CStringRef Video::codecFamilyName() const {
  return CVideoToolboxEncoderAttributes::EncoderAttributesFor(codec_).familyName;
}

void Video::setCodecFamilyName(std::string_view family) {
  const VideoCodec& codec = ICodecFamilies::SharedInstance().requireFamily(family);
  // A codec that is already of this family is kept, along with its profile and properties.
  if (videoCodec().family != family) changeCodec(codec.code);
}

// Each profile is a table row of its own under the same code, hence the scan over the whole table.
std::vector<Dictionary> Video::encoderProfiles() const {
  std::vector<Dictionary> profiles;
  for (const VideoCodec& codec : movieCodecs()) {
    if (codec.code == codec_ && !codec.profile.empty()) {
      profiles.push_back(choice("EncoderProfile", codec.profile));
    }
  }
  return profiles;
}

// Reads the profile of the row in effect, not the stored text, which is empty after a change of
// codec.
std::optional<Dictionary> Video::encoderProfile() const {
  const std::string_view profile = videoCodec().profile;
  return profile.empty() ? std::nullopt : std::optional(choice("EncoderProfile", profile));
}

void Video::setEncoderProfile(const Dictionary& profile) {
  setProfileLevel(lookUp(profile, kChoiceValueKey));
}

void Video::setProfileLevel(const Value& profile) {
  profile_ = profile.as<std::string>();
}

std::vector<Dictionary> Video::entropyModes() const {
  std::vector<Dictionary> modes;
  if (!videoCodec().has(VideoCodec::kEntropyChoice)) return modes;
  for (const std::string_view mode : kEntropyModes) modes.push_back(choice("EntropyMode", mode));
  return modes;
}

// A stored mode that is empty or unknown reads as the first one, CABAC, without being overwritten.
std::optional<Dictionary> Video::entropyMode() const {
  if (!videoCodec().has(VideoCodec::kEntropyChoice)) return std::nullopt;
  const bool isKnown = std::ranges::count(kEntropyModes, entropyMode_);
  return choice("EntropyMode", isKnown ? entropyMode_ : kEntropyModes[0]);
}

void Video::setEntropyMode(const Dictionary& mode) {
  entropyMode_ = lookUp(mode, kChoiceValueKey).as<std::string>();
}

// Stored values win over the initial ones, because try_emplace() only adds what is missing. The
// profile is always taken from the row in effect.
Dictionary Video::codecProperties() const {
  Dictionary properties = properties_;
  const VideoCodec& codec = videoCodec();
  for (const Option& option : kOptions) {
    if (codec.has(option.needs)) properties.try_emplace(option.name, option.initialValue);
  }
  if (!codec.profile.empty()) properties[kProfileLevel] = codec.profile;
  return properties;
}

void Video::setCodecProperties(Dictionary properties) {
  // The profile is taken out, since it is kept in a field of its own. If it is absent the current
  // one stays, whereas the other properties are replaced as a whole.
  if (auto profile = properties.extract(kProfileLevel)) setProfileLevel(profile.mapped());
  // An option is a number or a text; nothing else could be stored.
  std::erase_if(properties, [](const auto& entry) {
    return !entry.second.isNumber() && !entry.second.string();
  });
  properties_ = std::move(properties);
}

Dictionary Video::codecPropertyDescriptions() const {
  Dictionary descriptions;
  const auto describe = [&](const char* name, Value values) {
    descriptions[name] =
        Dictionary{{kChoiceTitleKey, title("CodecProperty", name)}, {"values", std::move(values)}};
  };
  for (const Option& option : kOptions) {
    if (videoCodec().has(option.needs)) describe(option.name, platform::Array{false, true});
  }
  // The profile is described only if the codec has any, and its values are the bare names without
  // titles.
  platform::Array profiles;
  for (const Dictionary& profile : encoderProfiles()) {
    profiles.push_back(lookUp(profile, kChoiceValueKey));
  }
  if (!profiles.empty()) describe(kProfileLevel, std::move(profiles));
  return descriptions;
}

// None is always allowed, and it is the only choice while alpha is preserved. A color of Rec2020PQ
// adds Profile81 and Profile5, Rec2020HLG adds Profile84, and Automatic adds all three. The
// source's color is resolved first, so that it is judged like a chosen one.
std::vector<DolbyVisionFormat> Video::allowedDolbyVisionFormats() const {
  std::vector formats{DolbyVisionFormat::None};
  if (!videoCodec().has(VideoCodec::kDolbyVision) || preserveAlpha) return formats;
  const ColorSpec chosen =
      colorSpec == ColorSpec::Source ? GetColorSpecForColorInfo(resolvedColor()) : colorSpec;
  for (const auto& [format, color] : kDolbyVisionColors) {
    if (chosen == ColorSpec::Automatic || chosen == color) formats.push_back(format);
  }
  return formats;
}

// DolbyVisionFormat::None has no entry in the table, so it requires no color.
std::optional<ColorSpec> Video::requiredColorSpec() const {
  if (!videoCodec().has(VideoCodec::kDolbyVision)) return std::nullopt;
  for (const auto& [format, color] : kDolbyVisionColors) {
    if (format == dolbyVisionFormat) return color;
  }
  return std::nullopt;
}

bool Video::isColorImplicit() const {
  return passesThrough || requiredColorSpec();
}

// Alpha and Dolby Vision exclude each other: this refuses alpha once a format is chosen, and
// allowedDolbyVisionFormats() refuses the formats while alpha is preserved.
bool Video::supportsPreserveAlpha() const {
  return videoCodec().has(VideoCodec::kAlpha) && dolbyVisionFormat == DolbyVisionFormat::None;
}

bool Video::supportsAlphaQuality() const {
  return preserveAlpha && videoCodec().has(VideoCodec::kAlphaQuality);
}

bool Video::isMultiPassPossible() const {
  return CVideoMediaEncoderSettings::isMultiPassPossible() &&
         encoderVariant == EncoderVariant::Standard && !supportsAlphaQuality();
}

bool Video::allowsInterlacing() const {
  return CVideoMediaEncoderSettings::allowsInterlacing() && !usesMultiPass();
}

// Dolby Vision's metadata is derived from whole scenes, which a segment may cut through.
bool Video::restrictsSegmentation() const {
  return passesThrough || dolbyVisionFormat != DolbyVisionFormat::None ||
         (encoderVariant == EncoderVariant::Faster && supportsBitRate());
}

uint64_t Video::naturalBitRate() const {
  const uint64_t rate = CVideoMediaEncoderSettings::naturalBitRate();
  // A quality of 0.75 gives a factor of 1, 1.0 gives 2, 0.5 gives a half and 0 gives an eighth.
  // Values outside 0 to 1 are clamped first.
  if (!supportsSpatialQuality()) return rate;
  // The table's figure is for three quarters, and each quarter doubles it.
  return saturate<uint64_t>(static_cast<double>(rate) *
                            std::exp2(4 * std::clamp(spatialQuality, 0.0, 1.0) - 3));
}

// The limit is a percentage of the average rate: 150 percent of 10,000,000 is 15,000,000. The
// duration of the peak plays no part in it.
uint64_t Video::peakDataRate() const {
  return saturate<uint64_t>(static_cast<double>(bitRate()) * dataRateLimitPercentage / 100);
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  if (!source.video || passesThrough) return;
  // The first test looks at the code alone, the second at the row that the profile selects too. An
  // unsupported codec ends the checks, as the later ones depend on its row.
  if (!findMovieCodec(codec_) || !acceptsCodec(videoCodec())) {
    findings.push_back(
        finding(Finding::UnsupportedVideoCodec, "UnsupportedVideoCodecMsg", codecName()));
    return;
  }
  CVideoMediaEncoderSettings::validate(source, findings);
  // The format is a public field, so a later change of color or alpha can leave one that is no
  // longer allowed.
  if (!std::ranges::count(allowedDolbyVisionFormats(), dolbyVisionFormat)) {
    findings.push_back(
        finding(Finding::UnsupportedDolbyVisionFormat, "UnsupportedDolbyVisionFormatMsg"));
  }
}

}  // namespace tramo
