// The background pass, and the texts of errors.

#include <tramoui/captions/caption_clock.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/caption_validator.h>
#include <tramoui/captions/character_set.h>

namespace tramoui {

using namespace platform;

namespace {

using Text = std::optional<std::string>;

std::string located(const Text& setName, const Text& position, const std::string& description) {
  // Both parts are needed for the prefix; if either is missing, the description stands alone. Name
  // "A" and position "P" give "A — P | " followed by the description.
  if (!setName || !position) return description;
  return formatString("%@ — %@ | %@", *setName, *position, description);
}

// The rule's own text is kept beside the description, which changes when a caption moves.
Error captionError(CaptionErrorCode code, const std::string& reason, std::string description,
                   const Value& object) {
  return {TramoUIErrorDomain, code,
          Dictionary{{kDescriptionKey, std::move(description)},
                     {kFailureReasonKey, reason},
                     {KRErrorKindKey, ErrorKind::Error},
                     {KRErrorUnderlyingObjectKey, object}}};
}

}  // namespace

void AddCaptionTestResults(BZCaption& caption, Errors& list, std::string_view key,
                           const Rule& test) {
  auto errors = caption.errorForKey(key);
  // An absent value means that the rule has not run for this caption. A rule that found nothing
  // stores an empty list, which counts as a result and keeps it from running again.
  if (!errors) {
    errors = test().errors;
    caption.setError(*errors, key);
  }
  list.insert(list.end(), errors->begin(), errors->end());
}

void CaptionTest::report(const CaptionProblem& problem, const std::string& argument) {
  const std::string text =
      localizedFormat(isInProduction ? problem.productionKey : problem.batchKey, argument);
  // Description and reason start out the same, and the object is the caption under test, which in
  // a pass is a copy. merge() later adds the location to the description and puts the live caption
  // in place of the copy.
  errors.push_back(captionError(problem.code, text, text, objectAtFaultValue(&caption)));
}

void CaptionTest::reportCharacters(const CaptionProblem& problem, const CharacterSet& disallowed) {
  Strings found = disallowed.occurrencesIn(caption.text());
  for (std::string& character : found) character = formatString("”%@”", character);
  // All characters found go into one error, so a text with two of them gives a single report that
  // lists both.
  if (!found.empty()) report(problem, join(found, ", "));
}

std::string KRCaptionValidator::localizedDescriptionWithDescription(const std::string& description,
                                                                    const Value& object) {
  const Array* list = object.array();
  // For a list, the first caption stands for all of them in finding the set. The position is then
  // the number of captions instead of a start time.
  const auto caption = (list && !list->empty() ? list->front() : object).as<BZCaption::Ref>();
  const SetRef set = caption ? caption->captionSet() : nullptr;
  if (!set) return description;
  return located(set->name(),
                 list ? localizedFormat("CaptionsErrorFormat", list->size())
                      : caption->KRStartTimecodeStringUsingSourceFrameRate(),
                 description);
}

Error KRCaptionValidator::captionErrorWithCode(CaptionErrorCode code,
                                               const std::string& description,
                                               const Value& object) {
  return captionError(code, description, localizedDescriptionWithDescription(description, object),
                      object);
}

Error KRCaptionValidator::updateError(const Error& error, const Value& object) {
  // An error that already names this object is returned as it is, and otherwise a copy that names
  // it.
  return error[KRErrorUnderlyingObjectKey] == object
             ? error
             : error.with(KRErrorUnderlyingObjectKey, object);
}

std::string KRCaptionValidator::localizedStringForBatchKey(std::string_view batchKey,
                                                           std::string_view productionKey) const {
  const SetRef set = captionSet();
  return localizedString(set && set->belongsToProduction() ? productionKey : batchKey);
}

Error KRCaptionValidator::groupError(const CaptionProblem& problem,
                                     const BZCaption::List& captions) const {
  return captionErrorWithCode(problem.code,
                              localizedStringForBatchKey(problem.batchKey, problem.productionKey),
                              captionsAtFaultValue(captions));
}

std::set<std::string> KRCaptionValidator::captionErrorKeys() const {
  std::set<std::string> keys;
  for (const CaptionRule& rule : captionRules_) keys.emplace(rule.key);
  return keys;
}

KRCaptionValidator::Snapshot KRCaptionValidator::validationCaptions() {
  const SetRef set = captionSet();
  if (!set) return {};
  // A separate set with the same format, name and language lets the rules ask a copy about its set
  // without touching the live one from the background.
  Snapshot snapshot{KRCaptionSet::initWithFormat(set->format())};
  snapshot.captionSet->setName(set->name());
  snapshot.captionSet->setLanguageIdentifier(set->languageIdentifier());
  for (const BZCaption::Ref& caption : cachedCaptions()) {
    // The order of the copies is that of cachedCaptions(). merge() pairs copies with live captions
    // by index, so nothing may be left out or reordered here.
    snapshot.duplicateCaptions.push_back(caption->KRMutableCopy());
  }
  // Nobody is to hear of this set, so it is left in a transaction.
  snapshot.captionSet->beginTransaction();
  snapshot.captionSet->setCaptions(snapshot.duplicateCaptions);
  return snapshot;
}

Errors KRCaptionValidator::_validateCaption(BZCaption& copy, CaptionRules rules,
                                            bool isInProduction) {
  Errors list;
  for (const CaptionRule& rule : rules) {
    AddCaptionTestResults(copy, list, rule.key, [&] {
      // The copy's set is used without a check. This relies on the snapshot, which owns that set
      // for as long as the pass runs.
      CaptionTest test{copy, copy.captionSet()->isJapaneseLanguage(), isInProduction};
      rule.run(test);
      return std::move(test.errors);
    });
  }
  return list;
}

void KRCaptionValidator::startPass() {
  const SetRef set = captionSet();
  if (!set) return;
  const uint64_t number = ++passCount_;
  // All inputs are gathered here, before the work is queued, so the background code does not read
  // the live set. The weak reference lets the validator go away while a pass is running.
  auto work = [validator = weakly(this), number, rules = captionRules_,
               isInProduction = set->belongsToProduction(),
               snapshot = validationCaptions()](const Operation& operation) mutable {
    for (const BZCaption::Ref& copy : snapshot.duplicateCaptions) {
      // Checked before each caption, so a cancelled pass stops after the current one and posts
      // nothing.
      if (operation.isCancelled()) return;
      _validateCaption(*copy, rules, isInProduction);
    }
    RunLoop::main().post([validator, number, tested = std::move(snapshot)] {
      if (const Ref self = validator.lock()) self->merge(number, tested.duplicateCaptions);
    });
  };
  // No edit comes between the snapshot and this call, so both lists hold the same captions in the
  // same order. The result is posted to the main run loop and cannot be merged before pass_ is
  // set.
  pass_ = Pass{number, queue_.addOperation(std::move(work)), cachedCaptions()};
}

void KRCaptionValidator::cancelPass() {
  // Cancelling does not recall a result that has already been posted. Clearing pass_ does the
  // rest: if pass 4 is cancelled and pass 5 started, a late merge of 4 finds number 5 and returns.
  if (pass_) pass_->operation->cancel();
  pass_.reset();
}

void KRCaptionValidator::merge(uint64_t passNumber, const BZCaption::List& copies) {
  const auto isWanted = [&] { return pass_ && pass_->number == passNumber; };
  const SetRef set = captionSet();
  if (!isWanted() || !set) return;
  // Moved out because an observer called in the loop may cancel the pass and destroy its list.
  // pass_ itself stays set, so that isWanted() can notice this.
  const BZCaption::List live = std::move(pass_->liveCaptions);
  const CaptionClock clock(set.get());
  const Text name = set->name();

  Errors merged;
  for (size_t i = 0; i < live.size(); ++i) {
    for (const CaptionRule& rule : captionRules_) {
      Errors errors = copies[i]->errorForKey(rule.key).value_or(Errors());
      for (Error& error : errors) {
        const auto start =
            clock.sourceTimecode(live[i]->timeRange().start, SourceTimecodeKind::Start);
        const Value& reason = error[kFailureReasonKey];
        if (const std::string* text = reason.string()) {
          // Built from the plain reason rather than from the old description, so a location added
          // earlier is replaced and not repeated.
          error = error.with(kDescriptionKey, located(name, CaptionClock::format(start), *text));
        }
        error = updateError(error, objectAtFaultValue(live[i].get()));
      }
      // Has to come before the next line, which may move the errors away.
      merged.insert(merged.end(), errors.begin(), errors.end());
      // An absent value differs from an empty list, so a rule that passed is recorded as well.
      // Equal errors are not written again, which spares observers a needless change.
      if (live[i]->errorForKey(rule.key) != errors) live[i]->setError(std::move(errors), rule.key);
      // An observer of the caption's errors may have edited it.
      if (!isWanted()) return;
    }
  }
  // The order counts. With the pass cleared and the result stored, validate() finds the merged
  // errors and shows the progress as finished; without the stored result it would start another
  // pass, and so on without end.
  pass_.reset();
  results_.store(kCaptionErrorsKey, std::move(merged));
  validate();
}

}  // namespace tramoui
