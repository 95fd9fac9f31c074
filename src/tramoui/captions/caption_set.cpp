/*
 * Wraps an engine caption set for observation, undo and validation. Getters read the engine object
 * or fall back to a default, and setters write to it. A setter whose value a rule depends on then
 * calls inputsDidChange, which forgets the stored results of the affected rules and validates
 * again. Caption errors take a longer path: the validator is created on demand, its `errors` are
 * observed, and each change there reruns the rule that collects them. The set's place in its job
 * decides its target.
 */
#include <algorithm>

#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/caption_validator.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/jobs/validation_progress.h>
#include <tramoui/platform/file_icons.h>
#include <tramoui/platform/files.h>
#include <tramoui/shared/locale_utilities.h>

namespace tramoui {

using namespace platform;

namespace {

using Set = tramo::CCaptionSet;
using Text = std::optional<std::string>;

/// Also read by `captionValidationErrors`.
constexpr std::string_view kCaptionErrorsKey = "KRCaptionSetCaptionErrorsKey";

// By purpose.
constexpr std::string_view kPurposeKeys[] = {
    "SubtitleCaptionPurposeTranslation", "SubtitleCaptionPurposeForced",
    "SubtitleCaptionPurposeHearingImpaired", "SubtitleCaptionPurposeBurnIn"};

// The names of its language and its country, and for subtitles that of its purpose.
Strings descriptionParts(const KRCaptionSet& set) {
  using Locales = TramoLocaleUtilities;
  // Language and country are always present, as placeholders if need be, because debugDescription
  // reads both by index. The purpose comes third, and only for subtitles.
  const Text identifier = set.languageIdentifier();
  const std::string none = localizedString("NoValue");
  Strings parts{none, none};
  if (identifier) {
    parts = {Locales::localizedLanguageNameForLanguageIdentifier(*identifier).value_or(none),
             Locales::localizedCountryNameForLanguageIdentifier(*identifier).value_or(none)};
  }
  if (!set.isClosedCaption()) parts.push_back(KRStringFromPurpose(set.purpose()).value_or(none));
  return parts;
}

// A set outside a job may lack a language. An empty result means that the rule found nothing.
RuleResult missingLanguage(KRCaptionSet& set) {
  if (!set.job() || set.languageIdentifier()) return {};
  const char* key = set.isClosedCaption() ? "ClosedCaptionsDoesNotHaveLanguageIdentifierErrorMsg"
                                          : "SubtitleDoesNotHaveLanguageIdentifierErrorMsg";
  return validationError(ErrorCode::CaptionSetHasNoLanguage, &set,
                         localizedFormat(key, set.name().value_or("")));
}

// A set without a URL has no file to miss, so it passes.
RuleResult missingFile(KRCaptionSet& set) {
  const auto url = set.URL();
  if (!url || fileExists(url->path())) return {};
  const char* key =
      set.isClosedCaption() ? "ClosedCaptionsFileNotFoundErrorMsg" : "SubtitleFileNotFoundErrorMsg";
  return validationError(ErrorCode::CaptionFileNotFound, &set,
                         localizedFormat(key, url->lastPathComponent()));
}

RuleResult captionErrors(KRCaptionSet& set) {
  // Asking for the validator creates it if there is none yet, so running this rule also starts the
  // observation of its errors.
  const auto validator = set.captionValidator();
  return validator ? validator->errors() : Errors();
}

}  // namespace

Text KRStringFromPurpose(KRCaptionSetPurpose purpose) {
  // Guards the table against values outside the enumeration: with four keys, 4 and above give
  // nothing.
  if (underlying(purpose) >= std::size(kPurposeKeys)) return std::nullopt;
  return localizedString(kPurposeKeys[underlying(purpose)]);
}

const Class& KRCaptionSet::classInfo() {
  static const Class info =
      describe<Self, ValidatedObject>("KRCaptionSet")
          .property("format", &Self::format)
          .property("isClosedCaption", &Self::isClosedCaption)
          .property("icon", &Self::icon)
          .property("name", &Self::name, &Self::setName)
          .property("displayName", &Self::displayName)
          .property("URL", &Self::URL, &Self::setURL)
          .property("languageIdentifier", &Self::languageIdentifier, &Self::setLanguageIdentifier)
          .property("isJapaneseLanguage", &Self::isJapaneseLanguage)
          .property("purpose", &Self::purpose, &Self::setPurpose)
          .property("description", &Self::description)
          .property("job", &Self::job, &Self::setJob)
          .property("jobForTiming", &Self::jobForTiming)
          .property("belongsToProduction", &Self::belongsToProduction)
          .property("target", &Self::target)
          .property("captionValidator", &Self::captionValidator)
          .property("captionValidationErrors", &Self::captionValidationErrors)
          .property("captions", &Self::captions, &Self::setCaptions)
          .listAccessors("captions", &Self::insertCaption, &Self::removeCaptionAtIndex,
                         &Self::replaceCaptionAtIndex)
          .property("transactionCount", &Self::transactionCount, &Self::setTransactionCount)
          .property("offsetTime", &Self::offsetTime)
          .property("offsetTimecode", &Self::offsetTimecode, &Self::setOffsetTimecode)
          .property("captionSetOffset", &Self::captionSetOffset, &Self::setCaptionSetOffset)
          .affectedBy("displayName", {"URL"})
          .affectedBy("isJapaneseLanguage", {"languageIdentifier"})
          .affectedBy("description", {"languageIdentifier", "purpose"})
          .affectedBy("target", {"job.captionTargets"})
          .affectedBy("captionValidationErrors", {"validationErrors"})
          .affectedBy("offsetTimecode", {"captionSetOffset"});
  return info;
}

// The name and the format are not among the keys recorded for undo.
const std::set<std::string>& KRCaptionSet::propertyKeysForUndo() {
  static const std::set<std::string> keys{"URL", "languageIdentifier", "purpose",
                                          "captionSetOffset"};
  return keys;
}

// Null without an engine object, which lets copy() pass on a missing one unchecked.
KRCaptionSet::Ref KRCaptionSet::initWithCaptionSetRef(const EngineRef& engine) {
  Ref set = engine ? construct<KRCaptionSet>() : nullptr;
  if (set) set->setEngineRef(engine);
  return set;
}

KRCaptionSet::Ref KRCaptionSet::initWithFormat(CaptionSetFormat format) {
  const auto engine = ustrel::makeRef<Set>();
  engine->format = format;
  return initWithCaptionSetRef(engine);
}

// The observations go first, since their callbacks use `this`. The validator is shared and may
// outlive the set, so its link back is cleared too.
KRCaptionSet::~KRCaptionSet() {
  validatorObservation_.reset();
  jobObservation_.reset();
  if (captionValidator_) captionValidator_->setCaptionSet(nullptr);
  if (captions_) stopObservingCaptions(*captions_);
}

KRCaptionSet::Ref KRCaptionSet::copy() const {
  return initWithCaptionSetRef(read({}, [](const Set& set) { return ustrel::copyOf(set); }));
}

KRCaptionSet::EngineRef KRCaptionSet::captionSetRef() const {
  return engineRef<Set>();
}

CaptionSetFormat KRCaptionSet::format() const {
  return stored(&Set::format, CaptionSetFormat::None);
}

std::shared_ptr<Image> KRCaptionSet::icon() const {
  // Closed captions and SonvexTimedText have an icon; other formats give null.
  if (!isClosedCaption() && format() != CaptionSetFormat::SonvexTimedText) return nullptr;
  return HostServices::shared().get<FileIcons>()->iconForFileType(isClosedCaption() ? "scc"
                                                                                    : "itt");
}

Text KRCaptionSet::name() const {
  return stored(&Set::name, std::nullopt);
}

void KRCaptionSet::setName(const Text& name) {
  store("name", &Set::name, name);
  // The message about a missing language contains the name, so that rule has to run again.
  inputsDidChange({Input::Name});
}

Text KRCaptionSet::displayName() const {
  return read(std::nullopt, [](const Set& set) -> Text {
    // The suffix is added only to a named set that has no file and was not authored.
    if (!set.name || set.file || set.isAuthored) return set.name;
    return *set.name + " " + localizedString("CaptionSetNameSuffix");
  });
}

std::optional<platform::URL> KRCaptionSet::URL() const {
  return read(std::nullopt, [](const Set& set) {
    // An empty engine URL stands for no file. setURL writes one for nullopt, so the two agree.
    return set.file ? std::optional<platform::URL>(set.file) : std::nullopt;
  });
}

void KRCaptionSet::setURL(const std::optional<platform::URL>& url) {
  // Setting the same URL again does not look for the file anew.
  if (url == URL()) return;
  // Observers told of the change may release the last other reference, and the set is still needed
  // for the validation below.
  const auto self = retain(this);
  store("URL", &Set::file, url.value_or(platform::URL()));
  inputsDidChange({Input::File});
}

Text KRCaptionSet::languageIdentifier() const {
  return stored(&Set::localeIdentifier, std::nullopt);
}

void KRCaptionSet::setLanguageIdentifier(const Text& identifier) {
  // `change` lives to the end of the method, so it also spans the validation.
  const auto change = changing("languageIdentifier");
  write([&](Set& set) { set.localeIdentifier = identifier; });
  inputsDidChange({Input::Language});
}

KRCaptionSetPurpose KRCaptionSet::purpose() const {
  return stored(&Set::purpose, KRCaptionSetPurpose::HearingImpaired);
}

// No rule reads the purpose, so nothing is validated again.
void KRCaptionSet::setPurpose(KRCaptionSetPurpose purpose) {
  store("purpose", &Set::purpose, purpose);
}

std::string KRCaptionSet::description() const {
  return join(descriptionParts(*this), ", ");
}

std::string KRCaptionSet::debugDescription() const {
  const Strings parts = descriptionParts(*this);
  return formatString("<%@ 0x%x: Language: %@, Country: %@%@>", className(),
                      reinterpret_cast<uintptr_t>(this), parts[0], parts[1],
                      parts.size() > 2 ? ", Purpose: " + parts[2] : "");
}

// The observation of the old job ends before the job is replaced. The steps of inputsDidChange are
// spelled out because observing the new job has to come between forgetting and validating.
void KRCaptionSet::setJob(const std::shared_ptr<TramoJob>& job) {
  const auto change = changing("job");
  jobObservation_.reset();
  job_ = job;
  rules().forget({Input::Job}, validationResults());
  startObservingJob();
  validate();
}

bool KRCaptionSet::belongsToProduction() const {
  const auto owner = job();
  return owner && owner->batch();
}

// Sets and targets of a job are matched by position. The third set of a job with two targets has
// index 2 and gets null, as does a set the job does not list.
std::shared_ptr<TramoJobTarget> KRCaptionSet::target() const {
  const auto owner = job();
  if (!owner) return nullptr;
  const List sets = owner->captionSets();
  const auto found = std::ranges::find(sets, this, &Ref::get);
  const auto index = static_cast<size_t>(found - sets.begin());
  const TramoJob::Targets targets = owner->captionTargets();
  return found != sets.end() && index < targets.size() ? targets[index] : nullptr;
}

// Created on the first call and then kept. If none can be made, null is returned and the next call
// tries again. The callback captures `this`, which is why the destructor resets the observation.
std::shared_ptr<KRCaptionValidator> KRCaptionSet::captionValidator() {
  if (captionValidator_) return captionValidator_;
  captionValidator_ = KRCaptionValidator::captionValidatorWithCaptionSet(retain(this));
  if (captionValidator_) {
    validatorObservation_ =
        captionValidator_->observe("errors", [this] { inputsDidChange({Input::CaptionErrors}); });
  }
  return captionValidator_;
}

// The set holds these weakly, so those that are gone are skipped.
std::vector<std::shared_ptr<KRCaptionValidator>> KRCaptionSet::validators() const {
  std::vector<std::shared_ptr<KRCaptionValidator>> living;
  for (const auto& weak : validators_) {
    if (auto validator = weak.lock()) living.push_back(std::move(validator));
  }
  return living;
}

// Returns what the last run of the rules stored. It neither creates a validator nor starts a
// check, and gives an empty list before the first run.
Errors KRCaptionSet::captionValidationErrors() {
  const Errors* cached = validationResults().find(kCaptionErrorsKey);
  return cached ? *cached : Errors();
}

// Validation rests while a transaction is open. inputsDidChange still forgets results in the
// meantime, so a later validation does not rely on outdated ones.
void KRCaptionSet::validate() {
  if (transactionCount_ == 0) ValidatedObject::validate();
}

// Without a validator the progress covers no parts, so callers need no null check.
std::shared_ptr<Progress> KRCaptionSet::validationProgress() {
  const auto validator = captionValidator();
  return validator ? progressOver({validator->validationProgress()}) : progressOver({});
}

// Each row gives the key of a result, the inputs that make it outdated, and the rule. A rule that
// starts to use another value needs that input in its row, or its old result stays.
const RuleTable<KRCaptionSet, KRCaptionSet::Input>& KRCaptionSet::rules() {
  using enum Input;
  // Whether its file is there is asked anew when the URL changes, and at a reset.
  static constexpr RuleRow<KRCaptionSet, Input> rows[] = {
      {"KRCaptionSetDoesNotHaveLanguageIdentifierErrorKey", {Job, Language, Name}, missingLanguage},
      {"KRCaptionSetFileNotFoundErrorKey", {File}, missingFile},
      {kCaptionErrorsKey, {CaptionErrors}, captionErrors},
  };
  static const RuleTable<KRCaptionSet, Input> table(rows);
  return table;
}

void KRCaptionSet::_validate(Errors& list) {
  rules().run(*this, validationResults(), list);
}

// Forgetting has to come first, or validation would find the old results. After setName only the
// language rule is forgotten, and the file is not looked for again.
void KRCaptionSet::inputsDidChange(std::initializer_list<Input> changed) {
  rules().forget(changed, validationResults());
  validate();
}

}  // namespace tramoui
