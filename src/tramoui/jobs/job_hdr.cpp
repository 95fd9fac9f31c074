/*
 * Reads, checks and edits the HDR description of a job's source. Most values live in an HDR10
 * block that the source info may or may not have: readers give a neutral value without it, and
 * single-value setters write only into a block that already exists. setHDR10Metadata creates or
 * drops the block, and resetHDR10Metadata fills it from the media or from generic defaults. Limits
 * are applied by the validators alone, so a setter called directly stores what it is given.
 * Synthesized Dolby Vision uses the same hdrVideoInfo slot, so switching it on or off replaces any
 * HDR10 block.
 */
#include <algorithm>

#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {
namespace {

using namespace source_access;
using tramo::CHDR10VideoInfo;
using tramo::CHDRVideoInfo;
using ustrel::makeRef;
using HDR10 = ustrel::CHDR10Metadata;

// Upper limit for both light levels. 10000 itself passes, while 12000 is brought down to it.
constexpr int64_t kMaxLightLevel = 10000;

// Neutral without HDR10 metadata.
template <class Read>
auto readHDR10(const TramoJob& job, const Read& read,
               const char* operation = __builtin_FUNCTION()) {
  using Result = decltype(read(std::declval<const CHDR10VideoInfo&>()));
  // Result is whatever the given reader returns, so the neutral value follows from its type: false
  // for a bool, 0 for a number, no value for an optional.
  const auto readIfThere = [&](const CSourceInfo& info) {
    const auto hdr = info.hdr10VideoInfo();
    return hdr ? read(*hdr) : Result();
  };
  return readInfo(job, Result(), readIfThere, operation);
}

// The default for operation is evaluated where the function is called, so it carries the
// accessor's name, such as "redChromaX". It is passed on explicitly because readHDR10 would
// otherwise pick up the name of this helper.
template <class T>
T valueOf(const TramoJob& job, T HDR10::*field, const char* operation = __builtin_FUNCTION()) {
  const auto read = [&](const HDR10& hdr) { return hdr.*field; };
  return readHDR10(job, read, operation);
}

// Shared last step of the validators. A null value is replaced by the current one, and the result
// is always true, so these validators correct input and never reject it.
bool fillIn(Value& value, const Value& current) {
  if (value.isNull()) value = current;
  return true;
}

// Chromaticity coordinates are kept within 0 to 1: 1.2 becomes 1.0 and -0.1 becomes 0.0. A number
// already in range is left as it came.
bool clampChromaticity(Value& value, double current) {
  const auto number = value.as<double>();
  if (number < 0 || number > 1) value = std::clamp(number, 0.0, 1.0);
  return fillIn(value, current);
}

// A level has no sign, so a negative one counts as too large.
bool clampLightLevel(Value& value, uint32_t current) {
  // Read as a signed 64-bit number so that a negative entry is still seen as negative and the
  // whole uint32_t range fits. For example, -5 and 12000 both become 10000, and 400 stays.
  const auto level = value.as<int64_t>();
  if (level < 0 || level > kMaxLightLevel) value = kMaxLightLevel;
  return fillIn(value, current);
}

}  // namespace

// Each single value depends on "HDR10Metadata" because replacing the dictionary can change all of
// them at once. A new value read from the block needs an entry in that list too, or its observers
// will miss such a replacement. hasHDR10Metadata also depends on the synthesized flag, whose
// setter replaces the block.
void TramoJob::describeHDR(ClassBuilder<TramoJob>& table) {
  table.property("hasHDR10Metadata", &Self::hasHDR10Metadata)
      .property("hdr10MetadataValid", &Self::hdr10MetadataValid)
      .property("HDR10Metadata", &Self::HDR10Metadata, &Self::setHDR10Metadata)
      .property("redChromaX", &Self::redChromaX, &Self::setRedChromaX)
      .validator("redChromaX", &Self::validateRedChromaX)
      .property("redChromaY", &Self::redChromaY, &Self::setRedChromaY)
      .validator("redChromaY", &Self::validateRedChromaY)
      .property("greenChromaX", &Self::greenChromaX, &Self::setGreenChromaX)
      .validator("greenChromaX", &Self::validateGreenChromaX)
      .property("greenChromaY", &Self::greenChromaY, &Self::setGreenChromaY)
      .validator("greenChromaY", &Self::validateGreenChromaY)
      .property("blueChromaX", &Self::blueChromaX, &Self::setBlueChromaX)
      .validator("blueChromaX", &Self::validateBlueChromaX)
      .property("blueChromaY", &Self::blueChromaY, &Self::setBlueChromaY)
      .validator("blueChromaY", &Self::validateBlueChromaY)
      .property("whitePointChromaX", &Self::whitePointChromaX, &Self::setWhitePointChromaX)
      .validator("whitePointChromaX", &Self::validateWhitePointChromaX)
      .property("whitePointChromaY", &Self::whitePointChromaY, &Self::setWhitePointChromaY)
      .validator("whitePointChromaY", &Self::validateWhitePointChromaY)
      .property("displayLuminanceMin", &Self::displayLuminanceMin, &Self::setDisplayLuminanceMin)
      .validator("displayLuminanceMin", &Self::validateDisplayLuminanceMin)
      .property("displayLuminanceMax", &Self::displayLuminanceMax, &Self::setDisplayLuminanceMax)
      .validator("displayLuminanceMax", &Self::validateDisplayLuminanceMax)
      .property("maxContentLightLevel", &Self::maxContentLightLevel, &Self::setMaxContentLightLevel)
      .validator("maxContentLightLevel", &Self::validateMaxContentLightLevel)
      .property("maxFrameAvgLightLevel", &Self::maxFrameAvgLightLevel,
                &Self::setMaxFrameAvgLightLevel)
      .validator("maxFrameAvgLightLevel", &Self::validateMaxFrameAvgLightLevel)
      .property("ambientVEMetadata", &Self::ambientVEMetadata, &Self::setAmbientVEMetadata)
      .property("dolbyVisionMetadataURL", &Self::dolbyVisionMetadataURL,
                &Self::setDolbyVisionMetadataURL)
      .property("HDRDolbyVisionIsSynthesized", &Self::HDRDolbyVisionIsSynthesized,
                &Self::setHDRDolbyVisionIsSynthesized)
      .affectedBy(
          {"hasHDR10Metadata", "hdr10MetadataValid", "redChromaX", "redChromaY", "greenChromaX",
           "greenChromaY", "blueChromaX", "blueChromaY", "whitePointChromaX", "whitePointChromaY",
           "displayLuminanceMin", "displayLuminanceMax", "maxContentLightLevel",
           "maxFrameAvgLightLevel", "dolbyVisionMetadataURL"},
          {"HDR10Metadata"})
      .affectedBy("hasHDR10Metadata", {"HDRDolbyVisionIsSynthesized"});
}

bool TramoJob::hasHDR10Metadata() const {
  return readHDR10(*this, [](const CHDR10VideoInfo&) { return true; });
}

// False both for a block that fails its own check and for no block at all; hasHDR10Metadata tells
// the two apart.
bool TramoJob::hdr10MetadataValid() const {
  return readHDR10(*this, [](const CHDR10VideoInfo& hdr) { return hdr.isValid(); });
}

std::optional<Dictionary> TramoJob::HDR10Metadata() const {
  // The dictionary is wrapped in an optional so that a missing block reads as no value rather than
  // as an empty dictionary.
  return readHDR10(
      *this, [](const CHDR10VideoInfo& hdr) { return std::optional(hdr.copyToDictionary()); });
}

// Passing no value drops hdrVideoInfo entirely, including a synthesized Dolby Vision entry.
void TramoJob::setHDR10Metadata(const std::optional<Dictionary>& metadata) {
  const auto change = changing("HDR10Metadata");
  const bool isStored = writeInfo(*this, [&](CSourceInfo& info) {
    if (!metadata) {
      info.hdrVideoInfo = nullptr;
      return;
    }
    // An existing HDR10 block is updated in place. When the slot is empty or holds another kind of
    // HDR info, a new block takes its place first, so the next line has something to fill.
    if (!info.hdr10VideoInfo()) info.hdrVideoInfo = makeRef<CHDR10VideoInfo>();
    info.hdr10VideoInfo()->setFromDictionary(*metadata);
  });
  // The source property change is reported only if the write succeeded, while the HDR input change
  // is reported either way.
  if (isStored) sourcePropertyDidChange();
  inputsDidChange({JobInput::HDR});
}

// Prefers the metadata found in the media's video track and falls back to generic defaults when
// the media has no video or the video carries no HDR10 data.
void TramoJob::resetHDR10Metadata() {
  const auto metadata = readMedia(*this, std::nullopt, [](const CMedia& media) {
    if (media.hasVideo() && media.video()->hdr10) return *media.copyHDRDictionary();
    CHDR10VideoInfo generic;
    generic.setGenericDefaults();
    return generic.copyToDictionary();
  });
  // setHDR10Metadata reports the HDR input change itself, so the report below is only for the case
  // where no metadata could be obtained.
  if (metadata) return setHDR10Metadata(metadata);
  inputsDidChange({JobInput::HDR});
}

// Common path of the single-value setters. Without an HDR10 block the value is not stored and no
// block is created, yet the key and the HDR input are still announced. T is deduced from both the
// field and the value, so the two types must match exactly.
template <class T>
void TramoJob::setHDR10Value(std::string_view key, T HDR10::*field, T value,
                             const char* operation) {
  const auto change = changing(key);
  const auto store = [&](CSourceInfo& info) {
    if (const auto hdr = info.hdr10VideoInfo()) *hdr.*field = value;
  };
  writeInfo(*this, store, operation);
  inputsDidChange({JobInput::HDR});
}

// Gives 0 when there is no HDR10 block, as the other coordinate readers below do.
double TramoJob::redChromaX() const {
  return valueOf(*this, &HDR10::redX);
}

// Stores the number as given: 1.4 stays 1.4 unless validateRedChromaX has been run on it first.
void TramoJob::setRedChromaX(double value) {
  setHDR10Value("redChromaX", &HDR10::redX, value);
}

// The error argument is unused because validation here cannot fail. The current coordinate is read
// so that a cleared entry falls back to it.
bool TramoJob::validateRedChromaX(Value& value, Error*) const {
  return clampChromaticity(value, redChromaX());
}

double TramoJob::redChromaY() const {
  return valueOf(*this, &HDR10::redY);
}

void TramoJob::setRedChromaY(double value) {
  setHDR10Value("redChromaY", &HDR10::redY, value);
}

bool TramoJob::validateRedChromaY(Value& value, Error*) const {
  return clampChromaticity(value, redChromaY());
}

double TramoJob::greenChromaX() const {
  return valueOf(*this, &HDR10::greenX);
}

void TramoJob::setGreenChromaX(double value) {
  setHDR10Value("greenChromaX", &HDR10::greenX, value);
}

bool TramoJob::validateGreenChromaX(Value& value, Error*) const {
  return clampChromaticity(value, greenChromaX());
}

double TramoJob::greenChromaY() const {
  return valueOf(*this, &HDR10::greenY);
}

void TramoJob::setGreenChromaY(double value) {
  setHDR10Value("greenChromaY", &HDR10::greenY, value);
}

bool TramoJob::validateGreenChromaY(Value& value, Error*) const {
  return clampChromaticity(value, greenChromaY());
}

double TramoJob::blueChromaX() const {
  return valueOf(*this, &HDR10::blueX);
}

void TramoJob::setBlueChromaX(double value) {
  setHDR10Value("blueChromaX", &HDR10::blueX, value);
}

bool TramoJob::validateBlueChromaX(Value& value, Error*) const {
  return clampChromaticity(value, blueChromaX());
}

double TramoJob::blueChromaY() const {
  return valueOf(*this, &HDR10::blueY);
}

void TramoJob::setBlueChromaY(double value) {
  setHDR10Value("blueChromaY", &HDR10::blueY, value);
}

bool TramoJob::validateBlueChromaY(Value& value, Error*) const {
  return clampChromaticity(value, blueChromaY());
}

double TramoJob::whitePointChromaX() const {
  return valueOf(*this, &HDR10::whiteX);
}

void TramoJob::setWhitePointChromaX(double value) {
  setHDR10Value("whitePointChromaX", &HDR10::whiteX, value);
}

// The white point is held to the same 0 to 1 range as the three primaries.
bool TramoJob::validateWhitePointChromaX(Value& value, Error*) const {
  return clampChromaticity(value, whitePointChromaX());
}

double TramoJob::whitePointChromaY() const {
  return valueOf(*this, &HDR10::whiteY);
}

void TramoJob::setWhitePointChromaY(double value) {
  setHDR10Value("whitePointChromaY", &HDR10::whiteY, value);
}

bool TramoJob::validateWhitePointChromaY(Value& value, Error*) const {
  return clampChromaticity(value, whitePointChromaY());
}

double TramoJob::displayLuminanceMin() const {
  return valueOf(*this, &HDR10::minLuminance);
}

void TramoJob::setDisplayLuminanceMin(double value) {
  setHDR10Value("displayLuminanceMin", &HDR10::minLuminance, value);
}

// Only a null entry is replaced. Luminance has no range limit here and is not compared with the
// maximum.
bool TramoJob::validateDisplayLuminanceMin(Value& value, Error*) const {
  return fillIn(value, displayLuminanceMin());
}

double TramoJob::displayLuminanceMax() const {
  return valueOf(*this, &HDR10::maxLuminance);
}

void TramoJob::setDisplayLuminanceMax(double value) {
  setHDR10Value("displayLuminanceMax", &HDR10::maxLuminance, value);
}

// Leaves any number alone, even one below displayLuminanceMin.
bool TramoJob::validateDisplayLuminanceMax(Value& value, Error*) const {
  return fillIn(value, displayLuminanceMax());
}

// 0 can mean a stored zero or no HDR10 block.
uint32_t TramoJob::maxContentLightLevel() const {
  return valueOf(*this, &HDR10::maxContentLightLevel);
}

void TramoJob::setMaxContentLightLevel(uint32_t value) {
  setHDR10Value("maxContentLightLevel", &HDR10::maxContentLightLevel, value);
}

bool TramoJob::validateMaxContentLightLevel(Value& value, Error*) const {
  return clampLightLevel(value, maxContentLightLevel());
}

uint32_t TramoJob::maxFrameAvgLightLevel() const {
  return valueOf(*this, &HDR10::maxFrameAverageLightLevel);
}

// The key and the metadata field are spelled differently, Avg and Average. The key has to keep the
// spelling used in describeHDR and in the undo list.
void TramoJob::setMaxFrameAvgLightLevel(uint32_t value) {
  setHDR10Value("maxFrameAvgLightLevel", &HDR10::maxFrameAverageLightLevel, value);
}

// Uses the same cap as the content light level, but the two levels are not checked against each
// other.
bool TramoJob::validateMaxFrameAvgLightLevel(Value& value, Error*) const {
  return clampLightLevel(value, maxFrameAvgLightLevel());
}

// Kept in the source info itself, next to hdrVideoInfo and not inside it, so it does not depend on
// an HDR10 block being there.
std::optional<Data> TramoJob::ambientVEMetadata() const {
  return jobRef()->sourceInfo()->ambientViewingEnvironmentMetadata;
}

void TramoJob::setAmbientVEMetadata(const std::optional<Data>& metadata) {
  assign("ambientVEMetadata", jobRef()->sourceInfo()->ambientViewingEnvironmentMetadata, metadata);
}

std::optional<URL> TramoJob::dolbyVisionMetadataURL() const {
  return readHDR10(*this,
                   [](const CHDR10VideoInfo& hdr) { return unlessEmpty(hdr.sidecarMetafileURL); });
}

void TramoJob::setDolbyVisionMetadataURL(const std::optional<URL>& url) {
  const auto change = changing("dolbyVisionMetadataURL");
  // The URL is stored inside the HDR10 block, so one is created first if needed. With synthesized
  // Dolby Vision this is skipped, because the reset would replace that entry. Clearing the URL
  // needs no block.
  if (url && !hasHDR10Metadata() && !HDRDolbyVisionIsSynthesized()) resetHDR10Metadata();
  const bool hasRun = writeInfo(*this, [&](CSourceInfo& info) {
    // No URL is stored as an empty one, which the getter reports as no value again.
    if (const auto hdr = info.hdr10VideoInfo()) hdr->sidecarMetafileURL = url.value_or(URL());
  });
  // hasRun tells that the write went through, not that a block was there to take the URL.
  if (hasRun) inputsDidChange({JobInput::HDR});
}

bool TramoJob::HDRDolbyVisionIsSynthesized() const {
  return readInfo(*this, false, [](const CSourceInfo& info) {
    // An HDR10 block fills the same slot, so finding hdrVideoInfo set is not enough and its type
    // has to be compared.
    return info.hdrVideoInfo &&
           info.hdrVideoInfo->videoType() == CHDRVideoInfo::VideoType::SynthesizedDolbyVision;
  });
}

void TramoJob::setHDRDolbyVisionIsSynthesized(bool isSynthesized) {
  const auto change = changing("HDRDolbyVisionIsSynthesized");
  writeInfo(*this, [&](CSourceInfo& info) {
    // Either value discards what the slot held. Passing false therefore also removes an ordinary
    // HDR10 block, not just a synthesized entry.
    info.hdrVideoInfo = isSynthesized ? makeRef<CHDRVideoInfo>() : nullptr;
  });
  inputsDidChange({JobInput::HDR});
}

}  // namespace tramoui
