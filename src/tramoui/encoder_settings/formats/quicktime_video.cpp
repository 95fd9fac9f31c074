/*
 * Puts the engine's video settings for movies and DV streams behind properties. Plain getters read
 * one engine member through stored(), and plain setters use store() or edit() with the property's
 * name. Other setters take their own path: the two qualities write and then mark the owning
 * setting modified, the bit rate and its purpose go through that setting when there is one, and
 * the clean aperture flag belongs to the container's engine object. A codec family, when set,
 * decides the sizes and rates on offer.
 */
#include <algorithm>

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/formats/quicktime_video.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/settings/setting.h>

namespace tramoui {

using namespace platform;

namespace {

using Stream = KRQTVideoMediaEncoderSettings;
using Movie = tramo::CQTVideoMediaEncoderSettings;
using tramo::ICodecFamilies;
using CodesByName = std::map<std::string, std::string, std::less<>>;

// Maps the names of codecs that belong to no family to their four-character codes. The table is
// built on the first call and kept from then on, so iterators into it stay valid. The transparent
// comparator std::less<> lets fourCCForName() search with a string_view without building a string.
const CodesByName& codecsWithoutFamilies() {
  static const CodesByName codecs = [] {
    using Attributes = tramo::CVideoToolboxEncoderAttributes;
    CodesByName found;
    for (const uint32_t code : Attributes::AllKorvidCodecs()) {
      const auto [family, name] = Attributes::EncoderAttributesFor(code);
      // A codec without a name could not be listed, so it is skipped. If two codes share a name,
      // the later one replaces the earlier.
      if (!family && name) found[*name] = ustrel::CString::createFrom4CharCode(code);
    }
    return found;
  }();
  return codecs;
}

}  // namespace

// In affectedBy() the first argument names the properties that follow, the second those they
// follow: a change of preserveAlpha, for example, also counts as one of alphaQuality. The names
// are strings, so the compiler does not catch one that was missed in a renaming. Some links run
// both ways, as between codecFamilyName and codec4cc. The dotted
// encoderSettings.audioPassThroughEnabled reaches into the container.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRAVFBasedVideoMediaEncoderSettings>("KRQTVideoMediaEncoderSettings")
          .property("codecFamilyName", &Self::codecFamilyName, &Self::setCodecFamilyName)
          .property("codecName", &Self::codecName)
          .property("hasEncoderProperties", &Self::hasEncoderProperties)
          .property("encoderVariant", &Self::encoderVariant, &Self::setEncoderVariant)
          .property("encoderProfiles", &Self::encoderProfiles)
          .property("encoderProfile", &Self::encoderProfile, &Self::setEncoderProfile)
          .property("H264EntropyModes", &Self::H264EntropyModes)
          .property("H264EntropyMode", &Self::H264EntropyMode, &Self::setH264EntropyMode)
          .property("supportsFrameReordering", &Self::supportsFrameReordering)
          .property("frameReordering", &Self::frameReordering, &Self::setFrameReordering)
          .property("supportsPreserveAlpha", &Self::supportsPreserveAlpha)
          .property("preserveAlpha", &Self::preserveAlpha, &Self::setPreserveAlpha)
          .property("supportsAlphaQuality", &Self::supportsAlphaQuality)
          .property("alphaQuality", &Self::alphaQuality, &Self::setAlphaQuality)
          .property("supportsSpatialQuality", &Self::supportsSpatialQuality)
          .property("normalizedSpatialQuality", &Self::normalizedSpatialQuality,
                    &Self::setNormalizedSpatialQuality)
          .property("supportsBitRate", &Self::supportsBitRate)
          .property("videoBitRateMutable", &Self::videoBitRateMutable)
          .property("supportsBitRatePurposes", &Self::supportsBitRatePurposes)
          .property("bitRatePurpose", &Self::bitRatePurpose, &Self::setBitRatePurpose)
          .property("keyFrameIntervalEditable", &Self::keyFrameIntervalEditable)
          .property("addCleanApertureTags", &Self::addCleanApertureTags,
                    &Self::setAddCleanApertureTags)
          .affectedBy("multiPassPossible", {"encoderVariant", "preserveAlpha"})
          .affectedOnlyBy("multiPass", {"dataRateLimitEnabled", "preserveAlpha", "fieldDominance",
                                        "codec4cc", "encoderVariant"})
          .affectedBy({"videoDimensions", "videoDimensionsAutomatic", "pixelAspectRatio",
                       "automaticPixelAspectRatio", "frameRate", "frameRateAutomatic",
                       "videoDimensionsImplicit", "frameRateImplicit", "supportedVideoDimensions",
                       "supportedFrameRates"},
                      {"codecFamilyName"})
          .affectedBy(
              {"fieldDominanceMenuItemProgressiveEnabled", "fieldDominanceMenuItemTopFieldEnabled",
               "fieldDominanceMenuItemBottomFieldEnabled"},
              {"codecFamilyName", "codec4cc", "frameRate", "videoDimensions"})
          .affectedBy({"dolbyVisionFormat", "alphaQuality", "supportsAlphaQuality"},
                      {"preserveAlpha"})
          .affectedBy("codec4cc",
                      {"fieldDominance", "frameRateAutomatic", "frameRate",
                       "pixelAspectRatioAutomatic", "pixelAspectRatio", "videoDimensionsAutomatic",
                       "codecFamilyName", "width", "height", "videoDimensions"})
          .affectedBy("codecFamilyName", {"codec4cc"})
          .affectedBy({"frameReordering", "supportsFrameReordering", "supportsPreserveAlpha",
                       "videoBitRateMutable", "supportsBitRate", "bitRatePurpose",
                       "supportsBitRatePurposes", "supportsSpatialQuality"},
                      {"codecFamilyName", "codec4cc"})
          .affectedBy("preserveAlpha",
                      {"codecFamilyName", "codec4cc", "encoderProfile", "dolbyVisionFormat"})
          .affectedBy("encoderVariant", {"codecFamilyName", "codec4cc", "encoderProfile"})
          .affectedBy("codecName", {"preserveAlpha", "fieldDominance", "codec4cc",
                                    "codecFamilyName", "frameRate"})
          .affectedBy("keyFrameIntervalEditable", {"codecFamilyName", "codec4cc", "bitRatePurpose"})
          .affectedBy("normalizedSpatialQuality",
                      {"codecFamilyName", "codec4cc", "preserveAlpha", "encoderProfile"})
          .affectedBy("encoderProfile", {"codecFamilyName", "codec4cc", "preserveAlpha"})
          .affectedBy("videoBitRateKbps",
                      {"codecFamilyName", "codecName", "frameRate", "videoDimensions"})
          .affectedBy("fieldDominance",
                      {"encoderSettings.audioPassThroughEnabled", "encoderProfile"});
  return info;
}

// The names are fetched and sorted on the first call only. Later calls return the same list, so a
// family added afterwards would not show up.
const Strings& Stream::availableCodecFamilies() {
  static const Strings families = [] {
    Strings names = ICodecFamilies::SharedInstance().familyNames();
    ICodecFamilies::SortFamilies(names);
    return names;
  }();
  return families;
}

// The order is that of the map's keys, which compare byte by byte, so "Z" comes before "a".
Strings Stream::availableCodecsWithoutFamilies() {
  Strings names;
  for (const auto& [name, code] : codecsWithoutFamilies()) names.push_back(name);
  return names;
}

std::optional<std::string> Stream::fourCCForName(std::string_view name) {
  const auto found = codecsWithoutFamilies().find(name);
  // Both calls return the same static map, which makes the comparison with end() valid. An unknown
  // name gives no value, and a known one gives a copy of its code.
  return found == codecsWithoutFamilies().end() ? std::nullopt : std::optional(found->second);
}

CSharedObjectRef<Movie> Stream::QTVideoMediaEncoderSettingsRef() const {
  return engineRef<Movie>();
}

// Pass-through is a choice of the container, so the label is looked up there. Without a container
// the stream gets the plain label.
std::string Stream::streamTag() const {
  const auto container = encoderSettings();
  return localizedString(container && container->videoPassThroughEnabled() ? "VideoStreamPassLabel"
                                                                           : "VideoStreamLabel");
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  const auto family = codecFamilyName();
  // Without a family there is no table of formats to read, and the base class's list applies.
  if (!family) return KRVideoMediaEncoderSettings::supportedVideoDimensions();
  std::vector<tramo::FrameSize> sizes;
  for (const tramo::VideoFormat& format : ICodecFamilies::SharedInstance().formats(*family)) {
    // Formats that differ only in rate repeat a size: 1920x1080 at 25 and at 50 frames per second
    // makes one entry. The search keeps the sizes in the order in which they first appear.
    if (!std::ranges::count(sizes, format.size)) sizes.push_back(format.size);
  }
  return bestFitAndSizes(sizes);
}

Stream::FrameRates Stream::supportedFrameRates() const {
  const auto family = codecFamilyName();
  if (!family) return KRVideoMediaEncoderSettings::supportedFrameRates();
  // A format may give a rate as its rounded decimal; the list offers the fraction, once.
  std::vector<ustrel::CFrameRate> rates;
  for (const auto rate : ICodecFamilies::SharedInstance().frameRates(*family)) {
    // The search compares converted rates, because 29.97 and 30000/1001 differ as raw values and
    // would otherwise fill two entries.
    if (!std::ranges::count(rates, tramo::exactRate(rate))) rates.push_back(tramo::exactRate(rate));
  }
  return bestFitAndRates(rates);
}

bool Stream::fieldDominanceMutable() const {
  // Field dominance is locked only while multi-pass is both possible and on. A multiPass() that is
  // on where multi-pass is not possible does not lock it.
  return !(multiPassPossible() && multiPass()) &&
         KRVideoMediaEncoderSettings::fieldDominanceMutable();
}

// Has no value for a codec outside the families. frameRateImplicit() and the lists of sizes and
// rates depend on that.
std::optional<std::string> Stream::codecFamilyName() const {
  return stored(&Movie::codecFamilyName, std::nullopt);
}

void Stream::setCodecFamilyName(const std::optional<std::string>& family) {
  // The engine's setter is given a string, so there is nothing to pass on here. Returning before
  // edit() means that a refused call does not start an edit.
  if (!family) {
    return logFormat(
        "%@ %@ Cannot set family name to NIL, set codec4cc expliitly to clear family name",
        className(), __func__);
  }
  edit("codecFamilyName", [&](Movie& movie) { movie.setCodecFamilyName(*family); });
}

std::optional<std::string> Stream::codecName() const {
  return stored(&Movie::codecName, std::nullopt);
}

bool Stream::hasEncoderProperties() const {
  return stored(&Movie::hasEncoderProperties, false);
}

EncoderVariant Stream::encoderVariant() const {
  return stored(&Movie::encoderVariant);
}

void Stream::setEncoderVariant(EncoderVariant variant) {
  // The declaration order matters, since destruction runs in reverse: the container's two notices
  // end first, then the edit, and last the notice for encoderVariant. All of them are still open
  // when the variant is written.
  const auto change = changing("encoderVariant");
  const OpenEdit open(*this);
  // The optionals are declared outside the if so that the notices last until the end of the
  // method. Declared inside it, they would end before the engine is written. They stay empty for a
  // stream without a container.
  std::optional<ScopedChange> enabled;
  std::optional<ScopedChange> allowed;
  if (const auto container = encoderSettings()) {
    enabled.emplace(*container, "segmentationEnabled");
    allowed.emplace(*container, "segmentationAllowed");
  }
  write([&](Movie& movie) { movie.encoderVariant = variant; });
}

std::vector<Dictionary> Stream::encoderProfiles() const {
  return stored(&Movie::encoderProfiles);
}

std::optional<Dictionary> Stream::encoderProfile() const {
  return stored(&Movie::encoderProfile, std::nullopt);
}

void Stream::setEncoderProfile(const std::optional<Dictionary>& profile) {
  edit("encoderProfile", [&](Movie& movie) {
    // No value leaves the engine's profile as it is; it does not reset it.
    if (profile) movie.setEncoderProfile(*profile);
  });
}

std::vector<Dictionary> Stream::H264EntropyModes() const {
  return stored(&Movie::entropyModes);
}

std::optional<Dictionary> Stream::H264EntropyMode() const {
  return stored(&Movie::entropyMode, std::nullopt);
}

void Stream::setH264EntropyMode(const std::optional<Dictionary>& mode) {
  edit("H264EntropyMode", [&](Movie& movie) {
    // As with the profile, no value writes nothing and the current mode stays.
    if (mode) movie.setEntropyMode(*mode);
  });
}

bool Stream::supportsFrameReordering() const {
  return stored(&Movie::supportsFrameReordering, false);
}

bool Stream::frameReordering() const {
  return stored(&Movie::frameReordering, false);
}

void Stream::setFrameReordering(bool reorders) {
  store("frameReordering", &Movie::frameReordering, reorders);
}

bool Stream::supportsPreserveAlpha() const {
  return stored(&Movie::supportsPreserveAlpha, false);
}

bool Stream::preserveAlpha() const {
  return stored<Movie>(&Movie::preserveAlpha, false);
}

void Stream::setPreserveAlpha(bool preserves) {
  store<Movie>("preserveAlpha", &Movie::preserveAlpha, preserves);
}

bool Stream::supportsAlphaQuality() const {
  return stored(&Movie::supportsAlphaQuality, false);
}

double Stream::alphaQuality() const {
  return stored(&Movie::alphaQuality, 0.0);
}

void Stream::setAlphaQuality(double quality) {
  const auto change = changing("alphaQuality");
  // The result of write() decides whether the setting is marked, so a write that did not succeed
  // leaves the setting's modified state alone.
  if (write([&](Movie& movie) { movie.alphaQuality = quality; })) markSettingModified();
}

bool Stream::supportsSpatialQuality() const {
  return stored(&Movie::supportsSpatialQuality, false);
}

double Stream::normalizedSpatialQuality() const {
  return readOr(0.0, 0.5, [](const Movie& movie) { return movie.spatialQuality; });
}

void Stream::setNormalizedSpatialQuality(double quality) {
  const auto change = changing("normalizedSpatialQuality");
  // Follows the same path as the alpha quality: one notice, a bare write, and the mark only on
  // success.
  if (write([&](Movie& movie) { movie.spatialQuality = quality; })) markSettingModified();
}

void Stream::markSettingModified() {
  // A stream that no setting owns has nothing to mark, and the call does nothing.
  if (const auto setting = owningSetting()) setting->setModified(true);
}

bool Stream::supportsBitRate() const {
  return stored<Movie>(&Movie::supportsBitRate, false);
}

bool Stream::videoBitRateMutable() const {
  return stored<Movie>(&Movie::allowsBitRateEditing, false);
}

int64_t Stream::videoBitRateKbps() const {
  // The engine counts in bits per second, so 5,000,000 reads as 5000 here. saturate() keeps the
  // result within the range of int64_t.
  return read(0, [](const Movie& movie) { return saturate<int64_t>(movie.bitRate() / 1000); });
}

void Stream::setVideoBitRateKbps(int64_t kbps) {
  // Opened before the two paths part, so that the notice covers a change made through the setting
  // as well as a direct one. That is why edit() below gets no property name.
  const auto change = changing("videoBitRateKbps");
  if (const auto setting = owningSetting()) return setting->setVideoBitRate(bitsPerSecondOf(kbps));
  edit([&](Movie& movie) { movie.setBitRate(bitsPerSecondOf(kbps)); });
}

BitRatePurpose Stream::bitRatePurpose() const {
  return stored<Movie>(&Movie::bitRatePurpose);
}

void Stream::setBitRatePurpose(BitRatePurpose purpose) {
  const auto change = changing("bitRatePurpose");
  // The setting takes the purpose as its underlying integer, the engine as the enumeration. The
  // return keeps the stream from being written a second time after the setting has dealt with it.
  if (const auto setting = owningSetting()) return setting->setBitRatePurpose(underlying(purpose));
  edit([&](Movie& movie) { movie.bitRatePurpose = purpose; });
}

bool Stream::addCleanApertureTags() const {
  // The flag lies in the movie's engine object, not in the stream's. In another kind of container
  // the reference is empty, and the && below stops before the lambda would use it.
  const auto movie = containerRef<tramo::CQTEncoderSettings>();
  return movie && guarded(this, false, [&] { return movie->addCleanApertureTags; });
}

void Stream::setAddCleanApertureTags(bool adds) {
  const auto change = changing("addCleanApertureTags");
  const auto movie = containerRef<tramo::CQTEncoderSettings>();
  // Without a movie there is no flag to write, so the call ends before an edit is opened.
  if (!movie) return;
  // write() and edit() hand out the stream's engine object, which does not hold this flag. The
  // edit is therefore opened by hand and lasts until the flag has been set.
  const OpenEdit open(*this);
  guarded(this, [&] { movie->addCleanApertureTags = adds; });
}

}  // namespace tramoui
