/*
 * Keeps the errors of a caption set current while the set is edited. Observed changes drop the
 * results they make stale and start a short timer, and when it fires validate() runs the rules
 * again. _validate() puts the merged result of the background pass first and then adds the rules
 * about the whole set, reusing results cached by key. The captions within the timing range and
 * their groups are cached too, and are dropped whenever timing changes. Nothing is validated until
 * errors() has been called once.
 */
#include <unordered_map>
#include <utility>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/scc_validator.h>
#include <tramoui/captions/subtitle_validators.h>
#include <tramoui/jobs/job.h>

namespace tramoui {

using namespace platform;

const Class& KRCaptionValidator::classInfo() {
  static const Class info = describe<Self, Object>("KRCaptionValidator")
                                .property("captionSet", &Self::captionSet, &Self::setCaptionSet)
                                .property("errors", &Self::errors, &Self::setErrors)
                                .property("captions", &Self::captions)
                                .property("captionGroups", &Self::captionGroups)
                                .property("validationProgress", &Self::validationProgress);
  return info;
}

KRCaptionValidator::Ref KRCaptionValidator::captionValidatorWithCaptionSet(const SetRef& set) {
  // A null set is treated as having no format, so the caller gets null just as for a format
  // without rules.
  switch (set ? set->format() : CaptionSetFormat::None) {
    case CaptionSetFormat::ScenaristClosedCaption:
      return KRSCCCaptionValidator::initWithCaptionSet(set);
    case CaptionSetFormat::SonvexTimedText: return KRITTCaptionValidator::initWithCaptionSet(set);
    case CaptionSetFormat::SubRip: return KRSRTCaptionValidator::initWithCaptionSet(set);
    default: return nullptr;
  }
}

void KRCaptionValidator::setCaptionSet(const SetRef& set) {
  const auto change = changing("captionSet");
  // Has to come before the assignment, because it finds the old set through captionSet().
  // Afterwards this validator would stay registered with the old set.
  stopObservingCaptionSet();
  captionSet_ = set;
  if (set) startObservingCaptionSet(*set);
  captionTimingChanged();
}

void KRCaptionValidator::startObservingCaptionSet(KRCaptionSet& set) {
  std::erase_if(set.validators_, [](const auto& validator) { return validator.expired(); });
  // The set holds only a weak reference, so it does not keep the validator alive. Entries of
  // validators that are gone are swept out just before.
  set.validators_.push_back(weakly(this));
  // Each description begins with the set's name. A new source brings new in and out points
  // without announcing them. A production tells of a change of another timing job.
  for (const char* keyPath : {"captions", "name", "job.inTime", "job.outTime", "job.sourceURL"}) {
    observations_.push_back(set.observe(keyPath, [this] { captionTimingChanged(); }));
  }
  isInProduction_ = set.belongsToProduction();
  observations_.push_back(set.observe("job.batch", [this] { membershipMayHaveChanged(); }));
}

void KRCaptionValidator::membershipMayHaveChanged() {
  const SetRef set = captionSet();
  const bool isInProduction = set && set->belongsToProduction();
  // Stores the new membership and compares it with the old one in a single step. Moving from one
  // batch to another of the same sort ends here and keeps the results.
  if (std::exchange(isInProduction_, isInProduction) == isInProduction) return;
  // What was found is told in other words in a production.
  resetValidationResults();
}

void KRCaptionValidator::resetValidationResults() {
  if (const SetRef set = captionSet()) {
    for (const BZCaption::Ref& caption : set->captions()) {
      // AddCaptionTestResults() runs a rule only if the caption has nothing stored under its key,
      // so results left on the captions would keep their old wording.
      for (const std::string& key : captionErrorKeys()) caption->removeErrorForKey(key);
    }
  }
  captionTimingChanged();
}

void KRCaptionValidator::stopObservingCaptionSet() {
  observations_.clear();
  if (const SetRef set = captionSet()) {
    std::erase_if(set->validators_, [&](const auto& other) { return other.lock().get() == this; });
  }
}

void KRCaptionValidator::captionDidChange(const CaptionChange& change) {
  if (change.aspect == CaptionAspect::TimeRange) captionTimingChanged();
}

void KRCaptionValidator::captionTimingChanged() {
  // Comes first so that a pass already under way cannot store results for the old timing: merge()
  // ignores a pass that is no longer the current one.
  cancelPass();
  results_.clear();
  resetCaptions();
  resetCaptionGroups();
  validateWithDelay();
}

void KRCaptionValidator::inputsDidChange(CaptionInputs changed, BZCaption* caption) {
  forgetResultsOf(changed, caption);
  validateWithDelay();
}

void KRCaptionValidator::forgetResultsOf(CaptionInputs changed, BZCaption* caption) {
  const SetRef set = captionSet();
  // Filled only when no single caption is given, so exactly one of the two removals below has an
  // effect.
  const BZCaption::List all = caption || !set ? BZCaption::List() : set->captions();
  for (const CaptionRule& rule : captionRules_) {
    if (!rule.reads.intersects(changed)) continue;
    // The merged result covers all captions and all caption rules in one list, so one stale rule
    // makes the whole list stale. Removing it also cancels a running pass. Errors stored on
    // captions under the keys of unaffected rules are kept.
    removeValidationResultForKey(kCaptionErrorsKey);
    if (caption) caption->removeErrorForKey(rule.key);
    for (const BZCaption::Ref& each : all) each->removeErrorForKey(rule.key);
  }
  for (const SetRule& rule : setRules_) {
    if (rule.reads.intersects(changed)) removeValidationResultForKey(rule.key);
  }
}

void KRCaptionValidator::removeValidationResultForKey(std::string_view key) {
  if (key == kCaptionErrorsKey) cancelPass();
  results_.remove(key);
}

void KRCaptionValidator::removeValidationResultsForKeys(std::span<const std::string_view> keys) {
  for (const std::string_view key : keys) removeValidationResultForKey(key);
}

KRCaptionValidator::ChosenBy KRCaptionValidator::timing() const {
  const SetRef set = captionSet();
  const auto job = set ? set->jobForTiming() : nullptr;
  if (!job) return {};
  ChosenBy timing{job.get(), job->sourceURL()};
  // Both points have to be valid. Otherwise the range stays empty and cachedCaptions() keeps every
  // caption of the set.
  if (job->inTime().isValid() && job->outTime().isValid()) {
    timing.range = TimeRange::between(job->inTime(), job->outTime());
  }
  return timing;
}

void KRCaptionValidator::timingMayHaveChanged() {
  if (timing() != captionsTiming_) captionTimingChanged();
}

const BZCaption::List& KRCaptionValidator::cachedCaptions() {
  if (captions_) return *captions_;
  const SetRef set = captionSet();
  BZCaption::List list = set ? set->captions() : BZCaption::List();
  // Recorded together with the list it selects, since timingMayHaveChanged() compares against it
  // to find out whether the list is out of date.
  captionsTiming_ = timing();
  if (const auto& range = captionsTiming_.range) {
    std::erase_if(list,
                  [&](const auto& caption) { return !range->contains(caption->timeRange()); });
  }
  return captions_.emplace(std::move(list));
}

const KRCaptionValidator::Groups& KRCaptionValidator::cachedGroups() {
  if (!captionGroups_) captionGroups_ = KRCaptionGroupsFromCaptions(cachedCaptions());
  return *captionGroups_;
}

void KRCaptionValidator::resetCaptions() {
  assign("captions", captions_, std::nullopt);
}

void KRCaptionValidator::resetCaptionGroups() {
  assign("captionGroups", captionGroups_, std::nullopt);
}

bool KRCaptionValidator::isInTransaction() const {
  const SetRef set = captionSet();
  return set && set->transactionCount() != 0;
}

Errors KRCaptionValidator::runRules() {
  // This run does the work a pending timer was waiting to do, so the timer is stopped to avoid a
  // second run.
  timer_.invalidate();
  Errors list;
  _validate(list);
  return list;
}

Errors KRCaptionValidator::errors() {
  if (!errors_) {
    // Returns at once with the results of the set rules. The run has usually started a background
    // pass, whose errors come later when merge() calls validate().
    errors_ = runRules();
    updateProgress();
  }
  return *errors_;
}

void KRCaptionValidator::setErrors(Errors errors) {
  if (errors_ != errors) assign("errors", errors_, std::move(errors));
}

void KRCaptionValidator::validate() {
  // Observers told of the new errors may release the last reference to this validator, and
  // updateProgress() still needs its members.
  const auto self = retain(this);
  if (errors_ && !isInTransaction()) setErrors(runRules());
  updateProgress();
}

void KRCaptionValidator::validateWithDelay() {
  postpone(timer_, [this] { validate(); });
}

void KRCaptionValidator::postpone(Timer& timer, Task task) {
  // A transaction may edit every caption, and its end validates anyway.
  if (timer.isValid() && isInTransaction()) return;
  // Each call restarts the wait, so edits 5 ms apart lead to one run, 10 ms after the last of
  // them.
  timer.start(kDefaultValidationDelay, std::move(task));
  updateProgress();
}

void KRCaptionValidator::updateProgress() {
  // A total of zero units marks the progress as indeterminate, and one of one as finished. Before
  // the first errors() nobody is waiting for a result, so it shows as finished.
  const int64_t units = errors_ && isWaiting() ? 0 : 1;
  if (progress_->totalUnitCount() == units) return;
  const ScopedChange change(*progress_, "totalUnitCount");
  progress_->setTotalUnitCount(units);
  progress_->setCompletedUnitCount(units);
}

void KRCaptionValidator::_validate(Errors& list) {
  // If a pass is still running, neither branch applies: the list goes out without its errors and
  // no second pass is started.
  if (const Errors* merged = results_.find(kCaptionErrorsKey)) {
    list = *merged;
  } else if (!pass_) {
    startPass();
  }
  for (const SetRule& rule : setRules_) {
    addCaptionSetTestResultsForKey(rule.key, list, [&] { return rule.run(*this); });
  }
}

void KRCaptionValidator::addCaptionSetTestResultsForKey(std::string_view key, Errors& list,
                                                        const Rule& test) {
  // Has to be asked before AddTestResults(), which caches the result under the key. Asked
  // afterwards, every rule would seem to have been cached and no caption would get its errors.
  const bool runs = !results_.find(key);
  const size_t first = list.size();
  AddTestResults(results_, list, key, test);
  const SetRef set = captionSet();
  if (!runs || !set) return;

  std::unordered_map<const BZCaption*, Errors> byCaption;
  // The list already holds errors of earlier rules. With three in it and two added by this rule,
  // the span starts at index 3 and covers just those two.
  for (const Error& error : std::span(list).subspan(first)) {
    for (const BZCaption::Ref& caption : captionsAtFault(error)) {
      byCaption[caption.get()].push_back(error);
    }
  }
  // Goes through the whole set, not only the captions in range, so that a caption no longer at
  // fault loses the error an earlier run left with it.
  for (const BZCaption::Ref& caption : set->captions()) {
    if (const auto found = byCaption.find(caption.get()); found != byCaption.end()) {
      caption->setError(found->second, key);
    } else if (caption->errorForKey(key)) {
      caption->removeErrorForKey(key);
    }
  }
}

Errors KRCaptionValidator::overlapErrors(const CaptionProblem& problem) {
  Errors errors;
  for (const BZCaption::List& group : cachedGroups()) {
    // A group of one overlaps nothing. Groups of 1, 3 and 2 captions give two errors.
    if (group.size() > 1) errors.push_back(groupError(problem, group));
  }
  return errors;
}

}  // namespace tramoui
