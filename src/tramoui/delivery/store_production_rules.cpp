/*
 * Finds what is wrong with a store package, in two passes. One starts from the base class's
 * errors, drops those that the HDR video merely shares with the SDR one, and adds problems among
 * the captions. The other runs a table of package rules, whose results are kept between
 * validations. A change reported to inputsDidChange drops the results that depend on it before
 * validating, so a rule's listed inputs must cover what it reads.
 */
#include <algorithm>

#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/shared/locale_utilities.h>

namespace tramoui {

using namespace platform;

namespace {

using Store = KRSonvexStoreProduction;
using JobRef = Store::JobRef;
using Code = StorePackageErrorCode;

// Named because two places must agree on it: the rule's row and the removal in _validateBatch.
constexpr std::string_view kStereoscopicKey = "KRPackageHasBothSDRAndHDRStereoscopicKey";

// What the SDR and the HDR video have alike is reported once, of the SDR video.
constexpr ErrorCode kSharedProblems[] = {ErrorCode::JobHasNoLanguage,
                                         ErrorCode::NoInitialMarker,
                                         ErrorCode::ChapterImageOutOfRange,
                                         ErrorCode::NoBurnedSubtitlesLanguage,
                                         ErrorCode::SubtitlesAndBurnedSubtitles,
                                         ErrorCode::InvalidVideoCodec};

bool hasSource(const JobRef& job) {
  return job && job->hasSource();
}

// Sets without a language never match. Two English sets of one format and purpose conflict, while
// two that both lack a language do not.
bool areSameTrack(const KRCaptionSet& a, const KRCaptionSet& b) {
  return a.format() == b.format() && a.purpose() == b.purpose() && a.languageIdentifier() &&
         a.languageIdentifier() == b.languageIdentifier();
}

// Only the last part of the path counts, so "a/en.itt" and "b/en.itt" conflict although they lie
// in different folders.
bool haveSameFileName(const KRCaptionSet& a, const KRCaptionSet& b) {
  return a.URL() && b.URL() && a.URL()->lastPathComponent() == b.URL()->lastPathComponent();
}

// A new kind of conflict needs its own code, because addConflicts uses the code to tell which
// kinds it has reported.
struct Conflict {
  bool (*isBetween)(const KRCaptionSet&, const KRCaptionSet&);
  ErrorCode code;
  std::string_view messageKey;
};

constexpr Conflict kConflicts[] = {
    {areSameTrack, ErrorCode::DuplicateCaptionSets,
     "KRSVXP_ConflictingCaptionSetPurposeAndLocaleError"},
    {haveSameFileName, ErrorCode::DuplicateCaptionFileNames,
     "KRSVXP_ConflictingCaptionSetFilenameError"},
};

// Each kind once, in the order in which the other sets bring them up.
void addConflicts(const KRCaptionSet& set, const KRCaptionSet::List& sets, Errors& errors) {
  std::set<ErrorCode> reported;
  for (const auto& other : sets) {
    for (const auto& [isBetween, code, messageKey] : kConflicts) {
      // The insertion must stay the last test, since it records the code. Tried earlier, it would
      // mark a kind as reported for a pair that has no conflict. Each set is reported from its own
      // side, so two alike sets give two errors, and three give three.
      if (other.get() == &set || !isBetween(set, *other) || !reported.insert(code).second) continue;
      errors.push_back(validationError(code, &set, localizedString(messageKey)));
    }
  }
}

// Two values mean no format: the enum's own and the engine's number. The comparison is by value
// even if the two integer types differ in sign.
bool hasKnownFormat(const KRCaptionSet& set) {
  return set.format() != CaptionSetFormat::None &&
         std::cmp_not_equal(underlying(set.format()), tramo::CEncoderSettings::kNoCaptionFormat);
}

}  // namespace

void Store::_validate(Errors& list) {
  TramoJobProduction::_validate(list);
  const JobRef hdr = HDRPrimaryVideo();
  if (hasSource(hdr) && hasSource(primaryVideo())) {
    // Relies on the videos being kept alike: a listed error goes when the HDR video is at fault,
    // without looking for its twin on the SDR video. Other errors of the HDR video stay.
    std::erase_if(list, [&](const Error& error) {
      return objectAtFault(error) == hdr &&
             std::ranges::count(kSharedProblems, static_cast<ErrorCode>(error.code())) > 0;
    });
  } else if (const Error error = hasSource(hdr) ? missingSDRVideo(*hdr) : Error()) {
    list.push_back(error);
  }
  for (Error& error : _validateCaptions(captionSets())) list.push_back(std::move(error));
}

// Asked when only the HDR video has a source. If the SDR version is not to be made from metadata,
// its absence is a warning. If it is, a metadata file settles the matter, and the lack of one is
// an error. Both problems carry the same code.
Error Store::missingSDRVideo(const TramoJob& hdrVideo) {
  const auto action = packageAction();
  if (!action || !action->createSDRFromDVMetadata()) {
    return validationWarning(ErrorCode::NoDolbyVisionFile, &hdrVideo,
                             localizedString("KRSVXP_SDRAssetRequiredWarning"));
  }
  if (hdrVideo.dolbyVisionMetadataURL()) return {};
  return validationError(ErrorCode::NoDolbyVisionFile, &hdrVideo,
                         localizedString("KRSVXP_DolbyVisionRequiredError"));
}

Errors Store::_validateCaptions(const TramoJob::CaptionSets& sets) {
  Errors errors;
  for (const auto& set : sets) addConflicts(*set, sets, errors);
  for (const auto& set : sets) {
    // A set without a known format is passed over. One with a format but no captions at all is
    // reported, because nothing in an empty list is active.
    if (!hasKnownFormat(*set) || std::ranges::any_of(set->captions(), &BZCaption::KRIsActive)) {
      continue;
    }
    errors.push_back(validationError(ErrorCode::NoActiveCaptions, set.get(),
                                     localizedString("KRSVXP_CaptionSetHasNoActiveEntriesError")));
  }
  return errors;
}

// The middle column lists the inputs whose change drops a rule's result. A rule that comes to read
// something else needs that input here, and an observer that passes it to inputsDidChange. The
// rules take the store as an argument, so one table serves all productions.
const RuleTable<Store, Store::Input>& Store::packageRules() {
  using enum Input;
  // The stereoscopic rule reads what no notice tells of, and runs at every validation.
  static constexpr RuleRow<Store, Input> rows[] = {
      {"KRPackageHasNoContentKey",
       {Jobs, VideoSources, CaptionSets},
       [](Store& store) { return store.missingContent(); }},
      {"KRPackageHasMismatchedContentKey",
       {Jobs, VideoSources},
       [](Store& store) { return store.mismatchedVideos(); }},
      {"KRPackageHasNonUniqueAlternateAudioLocaleKey",
       {Jobs, AudioLanguages},
       [](Store& store) { return store.repeatedAudioLanguage(); }},
      {kStereoscopicKey, {}, [](Store& store) { return store.bothStereoscopicVideos(); }},
      {"KRPackageHasMissingWorldwidePreviewKey",
       {Jobs, PreviewTerritories},
       [](Store& store) { return store.missingWorldwidePreview(); }},
  };
  static const RuleTable<Store, Input> table(rows);
  return table;
}

void Store::_validateBatch(Errors& list) {
  TramoJobProduction::_validateBatch(list);
  // This rule lists no inputs, so no change would ever drop its result. Removing it here makes it
  // run again.
  validationResults().remove(kStereoscopicKey);
  packageRules().run(*this, validationResults(), list);
}

void Store::inputsDidChange(std::initializer_list<Input> changed) {
  // Must come before validating, which would otherwise find the old results still in place.
  packageRules().forget(changed, validationResults());
  validate();
}

// Any one kind of content is enough, even captions without a video.
RuleResult Store::missingContent() const {
  if (firstPrimaryVideoWithSource() || !captionSets().empty() ||
      !alternativeAudioTracks().empty() || hasPreviewVideos()) {
    return {};
  }
  return validationError(Code::NoContent, this, localizedString("PackageHasNoContentMsg"));
}

RuleResult Store::mismatchedVideos() const {
  const JobRef sdr = primaryVideo();
  const JobRef hdr = HDRPrimaryVideo();
  if (!hasSource(sdr) || !hasSource(hdr)) return {};
  // Both start and duration must agree, so videos of equal length that start at different times
  // are a mismatch. With only one source there is nothing to compare.
  if (sdr->startTime() == hdr->startTime() && sdr->duration() == hdr->duration()) return {};
  return validationError(Code::MismatchedContent, this,
                         localizedString("PackageHasMismatchedContentErrorMsg"));
}

// Stops at the first repeat: for "en", "fr", "en" the third track is at fault. Tracks without a
// language are skipped.
RuleResult Store::repeatedAudioLanguage() const {
  std::set<std::string> languages;
  for (const JobRef& track : alternativeAudioTracks()) {
    const auto language = track->languageIdentifier();
    if (!language || languages.insert(*language).second) continue;
    return validationError(ErrorCode::AudioLanguagesNotUnique, track.get(),
                           localizedString("KRSVXP_AltAudioUniuqeLanguages"));
  }
  return {};
}

// Asks for sources and not for jobs, because the production fills in both stereoscopic jobs
// itself.
RuleResult Store::bothStereoscopicVideos() const {
  if (!hasSource(stereoscopicPrimaryVideo()) || !hasSource(stereoscopicHDRPrimaryVideo())) {
    return {};
  }
  return validationError(Code::BothStereoscopicVideos, this,
                         localizedString("SDRandHDRSteroscopicError"));
}

RuleResult Store::missingWorldwidePreview() const {
  const auto isWorldwide = [](const JobRef& preview) {
    return std::ranges::count(preview->territoryCountryCodes(), TramoLocaleWorldWideCountryCode) >
           0;
  };
  // One worldwide preview is enough for the whole package, and a package without previews passes.
  if (!hasPreviewVideos() || std::ranges::any_of(previewVideos(), isWorldwide)) return {};
  return validationError(Code::NoWorldwidePreview, this,
                         localizedString("PackageHasMissingWorldwidePreviewErrorMsg"));
}

}  // namespace tramoui
