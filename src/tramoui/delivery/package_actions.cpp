/*
 * Exposes the settings of two packaging actions as named properties, with the engine's action
 * objects holding the values behind the accessors defined here. A getter reads its field through
 * stored(); a setter hands store() the property name, the field and the new value. On the way,
 * missing frames are written as 0 and rates change between double and the engine's own type. The
 * content kind breaks the pattern, being checked against a list both when written and when read.
 */
#include <algorithm>

#include <tramoui/delivery/package_actions.h>

namespace tramoui {

using namespace platform;

namespace {

using IMF = dulvar::CIMFPackageAction;
using Store = dulvar::CSonvexStorePackageAction;
using Text = std::optional<std::string>;

// Passed to stored() for the two frame rates; the other fields are read without such a second
// argument.
constexpr ustrel::CFrameRate kNoRate{0, 1};

// Makes missing and empty the same for readers: "" becomes nothing, and nothing stays nothing,
// since an empty optional does not equal "".
Text unlessEmpty(const Text& text) {
  return text == "" ? std::nullopt : text;
}

}  // namespace

const Class& IMFPackageAction::classInfo() {
  // Built once, on the first call. The start time code, drop frame flag, size and outputs have
  // setters but are left out of the mutable keys; the supported kinds and the localized name have
  // no setter.
  static const Class info =
      describe<Self, JobActionBatch>("IMFPackageAction")
          .property("filename", &Self::filename, &Self::setFilename)
          .property("contentOriginator", &Self::contentOriginator, &Self::setContentOriginator)
          .property("contentTitle", &Self::contentTitle, &Self::setContentTitle)
          .property("contentKind", &Self::contentKind, &Self::setContentKind)
          .property("allowSegmentation", &Self::allowSegmentation, &Self::setAllowSegmentation)
          .property("mainJobSourceInFrame", &Self::mainJobSourceInFrame,
                    &Self::setMainJobSourceInFrame)
          .property("mainJobSourceOutFrame", &Self::mainJobSourceOutFrame,
                    &Self::setMainJobSourceOutFrame)
          .property("mainJobSourceFrameRate", &Self::mainJobSourceFrameRate,
                    &Self::setMainJobSourceFrameRate)
          .property("mainJobTranscodeFrameRate", &Self::mainJobTranscodeFrameRate,
                    &Self::setMainJobTranscodeFrameRate)
          .property("cPLHasTimeCode", &Self::cPLHasTimeCode, &Self::setCPLHasTimeCode)
          .property("mainJobStartTimeCodeFrame", &Self::mainJobStartTimeCodeFrame,
                    &Self::setMainJobStartTimeCodeFrame)
          .property("mainJobTimecodeIsDropFrame", &Self::mainJobTimecodeIsDropFrame,
                    &Self::setMainJobTimecodeIsDropFrame)
          .property("estimatedSize", &Self::estimatedSize, &Self::setEstimatedSize)
          .property("outputs", &Self::outputs, &Self::setOutputs)
          .property("supportedCPLContentKinds", &Self::supportedCPLContentKinds)
          .property("localizedNoneContentKind", &Self::localizedNoneContentKind)
          // The production's "destinationFrameRate" can be observed here, but not read.
          .mutableKeys({"filename", "contentOriginator", "contentTitle", "contentKind",
                        "allowSegmentation", "mainJobSourceInFrame", "mainJobSourceOutFrame",
                        "mainJobSourceFrameRate", "mainJobTranscodeFrameRate",
                        "destinationFrameRate", "cPLHasTimeCode"});
  return info;
}

// The exact lower-case spellings that contentKind and setContentKind compare with. "None" is not
// among them. The list is static, so the returned reference stays good after the action is gone.
const Strings& IMFPackageAction::supportedCPLContentKinds() const {
  static const Strings kinds{"advertisement", "feature", "psa",          "rating",       "short",
                             "teaser",        "test",    "trailer",      "transitional", "episode",
                             "highlights",    "event",   "supplemental", "documentary"};
  return kinds;
}

// The localized word, whereas contentKind answers with the fixed text "None"; the two need not be
// equal.
std::string IMFPackageAction::localizedNoneContentKind() const {
  return localizedString("NoneContentKind");
}

// Though const, this can change the engine's object. After setContentKind("Feature"), whose
// capital makes it unsupported, the field holds nothing until the first read, which answers "None"
// and leaves "None" stored.
Text IMFPackageAction::contentKind() const {
  return guarded(this, std::nullopt, [this] {
    // A reference, not a copy, so that the assignment below reaches the engine's field. That write
    // does not go through store().
    Text& kind = engineRef<IMF>()->contentKind;
    // A missing kind is looked up as "", which is not listed, so it takes this branch too. A
    // stored "None" is not listed either and is simply written again.
    if (std::ranges::count(supportedCPLContentKinds(), kind.value_or("")) == 0) kind = "None";
    return kind;
  });
}

// An unsupported kind raises no error: it is stored as nothing, as are "" and "None", and it
// replaces a valid kind set before.
void IMFPackageAction::setContentKind(const Text& kind) {
  const bool isSupported = std::ranges::count(supportedCPLContentKinds(), kind.value_or("")) > 0;
  store("contentKind", &IMF::contentKind, isSupported ? kind : std::nullopt);
}

Text IMFPackageAction::filename() const {
  return unlessEmpty(stored(&IMF::filename));
}

// The text goes in unchecked: "" is handed on as it is and becomes nothing only in the getter.
void IMFPackageAction::setFilename(const Text& name) {
  store("filename", &IMF::filename, name);
}

Text IMFPackageAction::contentOriginator() const {
  return unlessEmpty(stored(&IMF::contentOriginator));
}

void IMFPackageAction::setContentOriginator(const Text& originator) {
  store("contentOriginator", &IMF::contentOriginator, originator);
}

Text IMFPackageAction::contentTitle() const {
  return unlessEmpty(stored(&IMF::contentTitle));
}

void IMFPackageAction::setContentTitle(const Text& title) {
  store("contentTitle", &IMF::contentTitle, title);
}

bool IMFPackageAction::allowSegmentation() const {
  return stored(&IMF::allowSegmentation);
}

void IMFPackageAction::setAllowSegmentation(bool allows) {
  store("allowSegmentation", &IMF::allowSegmentation, allows);
}

uint32_t IMFPackageAction::mainJobSourceInFrame() const {
  return stored(&IMF::sourceInFrame);
}

// Nothing is written as 0. The frame must not be negative, since the cast to unsigned would turn
// -1 into 4294967295.
void IMFPackageAction::setMainJobSourceInFrame(Frame frame) {
  store("mainJobSourceInFrame", &IMF::sourceInFrame, static_cast<uint32_t>(frame.value_or(0)));
}

uint32_t IMFPackageAction::mainJobSourceOutFrame() const {
  return stored(&IMF::sourceOutFrame);
}

// Not compared with the in frame, so a caller who moves both passes through a moment when only one
// is new.
void IMFPackageAction::setMainJobSourceOutFrame(Frame frame) {
  store("mainJobSourceOutFrame", &IMF::sourceOutFrame, static_cast<uint32_t>(frame.value_or(0)));
}

double IMFPackageAction::mainJobSourceFrameRate() const {
  return stored(&IMF::sourceFrameRate, kNoRate).toDouble();
}

// The double becomes a CFrameRate here and a double again in the getter, so what is read is the
// rate as that type holds it.
void IMFPackageAction::setMainJobSourceFrameRate(double rate) {
  store("mainJobSourceFrameRate", &IMF::sourceFrameRate, ustrel::CFrameRate(rate));
}

double IMFPackageAction::mainJobTranscodeFrameRate() const {
  return stored(&IMF::transcodeFrameRate, kNoRate).toDouble();
}

void IMFPackageAction::setMainJobTranscodeFrameRate(double rate) {
  store("mainJobTranscodeFrameRate", &IMF::transcodeFrameRate, ustrel::CFrameRate(rate));
}

bool IMFPackageAction::cPLHasTimeCode() const {
  return stored(&IMF::hasTimeCode);
}

void IMFPackageAction::setCPLHasTimeCode(bool has) {
  store("cPLHasTimeCode", &IMF::hasTimeCode, has);
}

uint32_t IMFPackageAction::mainJobStartTimeCodeFrame() const {
  return static_cast<uint32_t>(stored(&IMF::startTimeCodeFrame));
}

// Nothing becomes 0, so a missing start frame cannot be told from a start at 0. The flag behind
// cPLHasTimeCode is separate and is not touched.
void IMFPackageAction::setMainJobStartTimeCodeFrame(Frame frame) {
  store("mainJobStartTimeCodeFrame", &IMF::startTimeCodeFrame, frame.value_or(0));
}

bool IMFPackageAction::mainJobTimecodeIsDropFrame() const {
  return stored(&IMF::isDropFrame);
}

// Sets the flag alone; the stored start frame is not recounted.
void IMFPackageAction::setMainJobTimecodeIsDropFrame(bool isDropFrame) {
  store("mainJobTimecodeIsDropFrame", &IMF::isDropFrame, isDropFrame);
}

Text IMFPackageAction::estimatedSize() const {
  return unlessEmpty(stored(&IMF::estimatedSize));
}

void IMFPackageAction::setEstimatedSize(const Text& size) {
  store("estimatedSize", &IMF::estimatedSize, size);
}

Text IMFPackageAction::outputs() const {
  return unlessEmpty(stored(&IMF::outputs));
}

void IMFPackageAction::setOutputs(const Text& outputs) {
  store("outputs", &IMF::outputs, outputs);
}

// The properties from username to titles are answered by members of this class instead of the
// engine's object, and the mutable keys leave them out, naming just the five engine fields.
const Class& SonvexStorePackageAction::classInfo() {
  static const Class info = describe<Self, JobActionBatch>("SonvexStorePackageAction")
                                .property("packageType", &Self::packageType, &Self::setPackageType)
                                .property("shortname", &Self::shortname, &Self::setShortname)
                                .property("vendorID", &Self::vendorID, &Self::setVendorID)
                                .property("title", &Self::title, &Self::setTitle)
                                .property("createSDRFromDVMetadata", &Self::createSDRFromDVMetadata,
                                          &Self::setCreateSDRFromDVMetadata)
                                .property("username", &Self::username, &Self::setUsername)
                                .property("password", &Self::password, &Self::setPassword)
                                .property("posterImage", &Self::posterImage, &Self::setPosterImage)
                                .property("shortnames", &Self::shortnames, &Self::setShortnames)
                                .property("vendorIDs", &Self::vendorIDs, &Self::setVendorIDs)
                                .property("titles", &Self::titles, &Self::setTitles)
                                .mutableKeys({"shortname", "vendorID", "title", "packageType",
                                              "createSDRFromDVMetadata"});
  return info;
}

int64_t SonvexStorePackageAction::packageType() const {
  return stored(&Store::packageType);
}

// The number is handed on as it is, with no check against known types.
void SonvexStorePackageAction::setPackageType(int64_t type) {
  store("packageType", &Store::packageType, type);
}

Text SonvexStorePackageAction::shortname() const {
  return unlessEmpty(stored(&Store::shortname));
}

void SonvexStorePackageAction::setShortname(const Text& name) {
  store("shortname", &Store::shortname, name);
}

Text SonvexStorePackageAction::vendorID() const {
  return unlessEmpty(stored(&Store::vendorID));
}

void SonvexStorePackageAction::setVendorID(const Text& identifier) {
  store("vendorID", &Store::vendorID, identifier);
}

Text SonvexStorePackageAction::title() const {
  return unlessEmpty(stored(&Store::title));
}

// Touches the single title only; the list behind titles is separate, as it is for shortname and
// vendorID.
void SonvexStorePackageAction::setTitle(const Text& title) {
  store("title", &Store::title, title);
}

bool SonvexStorePackageAction::createSDRFromDVMetadata() const {
  return stored(&Store::createSDRFromDVMetadata);
}

void SonvexStorePackageAction::setCreateSDRFromDVMetadata(bool creates) {
  store("createSDRFromDVMetadata", &Store::createSDRFromDVMetadata, creates);
}

}  // namespace tramoui
