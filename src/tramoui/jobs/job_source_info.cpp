/*
 * Publishes the descriptive fields of a job's source info as properties: languages, territories,
 * warnings, annotations and audio roles. Getters read a field through readInfo with a default to
 * fall back on; setters write through writeInfo while a change of their key is open, and many then
 * report which job input was touched. Annotations are also kept as an array in annotations_, which
 * has to be dropped whenever the stored ones are replaced. The audio setters depend on one
 * another, since descriptive audio and a missing stereo mix each withdraw the primary role.
 */
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {
namespace {

using namespace source_access;

// The default argument is evaluated at the call, so operation holds the name of the calling
// function, such as languageIdentifier. T() is the fallback: false for a flag, an empty string for
// a locale.
template <class T>
T valueOf(const TramoJob& job, T CSourceInfo::*field,
          const char* operation = __builtin_FUNCTION()) {
  const auto read = [&](const CSourceInfo& info) { return info.*field; };
  return readInfo(job, T(), read, operation);
}

bool isNumericAnnotation(std::string_view key) {
  return key == "year" || key.ends_with(".quicktime.year") ||
         key.ends_with(".quicktime.rating.user");
}

// A bit left over from an earlier spatial source reads as false while the present source is not
// spatial; the stored flags themselves are not touched.
bool mixesDown(const TramoJob& job, CSourceInfo::DownMix bit) {
  return job.isSpatialAudio() && (valueOf(job, &CSourceInfo::downMixFlags) & bit) != 0;
}

// Changes one bit and keeps the others, so turning on 5.1 leaves a 2.0 mix as it was. For a source
// that is not spatial nothing is written, but the job is still validated.
void setMixesDown(TramoJob& job, CSourceInfo::DownMix bit, bool mixes) {
  if (job.isSpatialAudio()) {
    writeInfo(job, [&](CSourceInfo& info) {
      info.downMixFlags = mixes ? info.downMixFlags | bit : info.downMixFlags & ~bit;
    });
    // Spatial audio can be the primary audio only through its stereo mix.
    if (bit == CSourceInfo::kDownMixTo2_0 && !mixes && job.isPrimaryAudio()) {
      job.setIsPrimaryAudio(false);
    }
  }
  job.validate();
}

}  // namespace

// In affectedBy the dependent properties come first and those they depend on second. The entry for
// isPrimaryAudio is needed because setIsDescriptiveAudio clears that flag directly in the info,
// without passing through setIsPrimaryAudio. A new setter that alters another property's value
// needs such an entry too.
void TramoJob::describeSourceInfo(ClassBuilder<TramoJob>& table) {
  table.property("languageIdentifier", &Self::languageIdentifier, &Self::setLanguageIdentifier)
      .property("territoryCountryCodes", &Self::territoryCountryCodes,
                &Self::setTerritoryCountryCodes)
      .property("burnedSubtitlesLanguageIdentifier", &Self::burnedSubtitlesLanguageIdentifier,
                &Self::setBurnedSubtitlesLanguageIdentifier)
      .property("burnedForcedSubtitlesLanguageIdentifier",
                &Self::burnedForcedSubtitlesLanguageIdentifier,
                &Self::setBurnedForcedSubtitlesLanguageIdentifier)
      .property("containsTextInVideo", &Self::containsTextInVideo, &Self::setContainsTextInVideo)
      .property("containsIndiaHealthWarning", &Self::containsIndiaHealthWarning,
                &Self::setContainsIndiaHealthWarning)
      .property("annotations", &Self::annotations, &Self::setAnnotations)
      .property("hasAnnotations", &Self::hasAnnotations)
      .property("containsHiddenAnnotations", &Self::containsHiddenAnnotations)
      .property("isDescriptiveAudio", &Self::isDescriptiveAudio, &Self::setIsDescriptiveAudio)
      .property("isPrimaryAudio", &Self::isPrimaryAudio, &Self::setIsPrimaryAudio)
      .property("primaryAudioEligible", &Self::primaryAudioEligible)
      .property("isSpatialAudio", &Self::isSpatialAudio)
      .property("downMixSpatialTo2_0", &Self::downMixSpatialTo2_0, &Self::setDownMixSpatialTo2_0)
      .property("downMixSpatialTo5_1", &Self::downMixSpatialTo5_1, &Self::setDownMixSpatialTo5_1)
      .property("downMixSpatialTo7_1", &Self::downMixSpatialTo7_1, &Self::setDownMixSpatialTo7_1)
      .affectedBy({"burnedSubtitlesLanguageIdentifier", "burnedForcedSubtitlesLanguageIdentifier"},
                  {"containsTextInVideo"})
      .affectedBy("containsHiddenAnnotations", {"annotations"})
      .affectedBy("isSpatialAudio", {"sourceURL"})
      .affectedBy("primaryAudioEligible", {"sourceURL", "isSpatialAudio", "type"})
      .affectedBy("isPrimaryAudio", {"primaryAudioEligible", "sourceURL", "downMixSpatialTo2_0",
                                     "isDescriptiveAudio"});
}

// Common path of the simple setters: open the change, store the value, then report the input. The
// input is reported even when the new value equals the old one.
template <class T>
void TramoJob::setInfoValue(std::string_view key, T CSourceInfo::*field, T value, JobInput input,
                            const char* operation) {
  const auto change = changing(key);
  // Moves the value out of the parameter, so this function is good for a single run.
  const auto store = [&](CSourceInfo& info) { info.*field = std::move(value); };
  writeInfo(*this, store, operation);
  inputsDidChange({input});
}

// No language and an empty locale are the same thing here: the setter stores a missing identifier
// as an empty string, and the getter turns that back into no value. The burned subtitle properties
// work alike.
std::optional<std::string> TramoJob::languageIdentifier() const {
  return unlessEmpty(valueOf(*this, &CSourceInfo::localeID));
}

void TramoJob::setLanguageIdentifier(const std::optional<std::string>& identifier) {
  setInfoValue("languageIdentifier", &CSourceInfo::localeID, identifier.value_or(""),
               JobInput::Language);
}

Strings TramoJob::territoryCountryCodes() const {
  Strings codes;
  for (const auto& code : valueOf(*this, &CSourceInfo::territoryCountryCodes)) {
    // Entries without a value or with an empty one are dropped on reading only. Setting US and an
    // empty code stores two entries but reads back as US alone.
    if (code.value && !code.value->empty()) codes.push_back(*code.value);
  }
  return codes;
}

void TramoJob::setTerritoryCountryCodes(const Strings& codes) {
  std::vector<tramo::CTerritoryCountryCode> territories;
  for (const std::string& code : codes) territories.push_back({code});
  setInfoValue("territoryCountryCodes", &CSourceInfo::territoryCountryCodes, std::move(territories),
               JobInput::Territories);
}

std::optional<std::string> TramoJob::burnedSubtitlesLanguageIdentifier() const {
  return unlessEmpty(valueOf(*this, &CSourceInfo::burnedSubtitlesLocaleID));
}

void TramoJob::setBurnedSubtitlesLanguageIdentifier(const std::optional<std::string>& identifier) {
  setInfoValue("burnedSubtitlesLanguageIdentifier", &CSourceInfo::burnedSubtitlesLocaleID,
               identifier.value_or(""), JobInput::BurnedText);
}

std::optional<std::string> TramoJob::burnedForcedSubtitlesLanguageIdentifier() const {
  return unlessEmpty(valueOf(*this, &CSourceInfo::burnedForcedSubtitlesLocaleID));
}

void TramoJob::setBurnedForcedSubtitlesLanguageIdentifier(
    const std::optional<std::string>& identifier) {
  setInfoValue("burnedForcedSubtitlesLanguageIdentifier",
               &CSourceInfo::burnedForcedSubtitlesLocaleID, identifier.value_or(""),
               JobInput::BurnedText);
}

bool TramoJob::containsTextInVideo() const {
  return valueOf(*this, &CSourceInfo::containsTextInVideo);
}

// Shares the BurnedText input with the burned subtitle languages and the health warning, so a
// change to one of them is reported as the same input.
void TramoJob::setContainsTextInVideo(bool contains) {
  setInfoValue("containsTextInVideo", &CSourceInfo::containsTextInVideo, contains,
               JobInput::BurnedText);
}

bool TramoJob::containsIndiaHealthWarning() const {
  return valueOf(*this, &CSourceInfo::containsIndiaHealthWarning);
}

void TramoJob::setContainsIndiaHealthWarning(bool contains) {
  setInfoValue("containsIndiaHealthWarning", &CSourceInfo::containsIndiaHealthWarning, contains,
               JobInput::BurnedText);
}

Array TramoJob::annotations() const {
  // Built on the first read and kept until annotations_ is reset. The editable mark is taken from
  // the job at that moment and is the same for all entries.
  if (!annotations_) {
    annotations_.emplace();
    for (const auto& [key, value] : valueOf(*this, &CSourceInfo::annotations)) {
      annotations_->push_back(Dictionary{{kAnnotationMetaDataKey, key},
                                         {kAnnotationValueKey, value},
                                         {kAnnotationEditableKey, isEditable()},
                                         {kAnnotationNumericKey, isNumericAnnotation(key)}});
    }
  }
  return *annotations_;
}

void TramoJob::setAnnotations(const Array& annotations) {
  // Compares with the full dictionaries that the getter returns, including the editable and
  // numeric marks. Writing back an unchanged array therefore announces nothing and leaves the
  // targets alone.
  if (annotations == this->annotations()) return;
  const auto change = changing("annotations");
  CSourceInfo::Annotations entries;
  for (const Value& annotation : annotations) {
    const Value& value = annotation[kAnnotationValueKey];
    // An entry whose key is not a string is skipped. A number is stored as text, so a year given
    // as 2024 is kept as "2024".
    if (const std::string* key = annotation[kAnnotationMetaDataKey].string()) {
      entries.emplace(*key, value.isNumber() ? value.description() : value.as<std::string>());
    }
  }
  annotations_.reset();
  // The targets adapt only if the write succeeded. Their settings are updated but not their
  // destination URLs, since the source itself is the same.
  if (writeInfo(*this, [&](CSourceInfo& info) { info.annotations = std::move(entries); })) {
    sourcePropertyDidChange();
  }
}

bool TramoJob::hasAnnotations() const {
  return readInfo(*this, false, [](const CSourceInfo& info) { return info.hasAnnotations(); });
}

bool TramoJob::isDescriptiveAudio() const {
  return valueOf(*this, &CSourceInfo::isDescriptiveAudio);
}

void TramoJob::setIsDescriptiveAudio(bool isDescriptive) {
  const auto change = changing("isDescriptiveAudio");
  writeInfo(*this, [&](CSourceInfo& info) {
    info.isDescriptiveAudio = isDescriptive;
    // Descriptive audio cannot be primary as well. Clearing the descriptive flag later does not
    // bring the primary role back.
    if (isDescriptive) info.isPrimaryAudio = false;
  });
  validate();
}

bool TramoJob::isPrimaryAudio() const {
  return valueOf(*this, &CSourceInfo::isPrimaryAudio);
}

void TramoJob::setIsPrimaryAudio(bool isPrimary) {
  const auto change = changing("isPrimaryAudio");
  // A request to become primary is stored as false when the job is not eligible, so callers should
  // read the property back instead of assuming that it took effect.
  writeInfo(*this,
            [&](CSourceInfo& info) { info.isPrimaryAudio = isPrimary && primaryAudioEligible(); });
}

// Needs both a fitting job type and audio in the source. The type is tested first, so hasAudio is
// not asked for other types.
bool TramoJob::primaryAudioEligible() const {
  const JobType role = type();
  return (role == JobType::PrimaryVideo || role == JobType::AlternativeAudio ||
          role == JobType::HDRPrimaryVideo) &&
         hasAudio();
}

bool TramoJob::isSpatialAudio() const {
  return sourceKind() == MediaKind::SpatialAudio;
}

bool TramoJob::downMixSpatialTo2_0() const {
  return mixesDown(*this, CSourceInfo::kDownMixTo2_0);
}

// Turning this mix off can also withdraw the primary role, which the 5.1 and 7.1 setters do not
// do.
void TramoJob::setDownMixSpatialTo2_0(bool mixes) {
  const auto change = changing("downMixSpatialTo2_0");
  setMixesDown(*this, CSourceInfo::kDownMixTo2_0, mixes);
}

bool TramoJob::downMixSpatialTo5_1() const {
  return mixesDown(*this, CSourceInfo::kDownMixTo5_1);
}

void TramoJob::setDownMixSpatialTo5_1(bool mixes) {
  const auto change = changing("downMixSpatialTo5_1");
  setMixesDown(*this, CSourceInfo::kDownMixTo5_1, mixes);
}

bool TramoJob::downMixSpatialTo7_1() const {
  return mixesDown(*this, CSourceInfo::kDownMixTo7_1);
}

void TramoJob::setDownMixSpatialTo7_1(bool mixes) {
  const auto change = changing("downMixSpatialTo7_1");
  setMixesDown(*this, CSourceInfo::kDownMixTo7_1, mixes);
}

std::string TramoJob::sourceInfoAsXMLString() const {
  return jobRef()->sourceInfo()->toXMLString();
}

// Replaces the whole info, so what was derived from the old one has to go as well: the annotation
// array and the caption sets. The sets are released while captionSets_ still holds them, and only
// then is the member reset.
void TramoJob::setSourceInfoWithXMLString(std::string_view xml) {
  write([&](CJob& job) { job.setSourceInfo(ustrel::newFromXMLString<CSourceInfo>(xml)); });
  annotations_.reset();
  releaseCaptionSets({});
  captionSets_.reset();
}

}  // namespace tramoui
