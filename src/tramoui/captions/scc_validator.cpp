/*
 * Checks closed captions in two ways: rules that look at single captions or at groups sharing the
 * screen, and a conversion check that hands the contents of the whole list to a separate
 * validator. An edit names the inputs it touched and schedules a new conversion check after a
 * delay. The outcome of that check comes back through the main run loop, is stored as errors, and
 * reaches the user through a rule that only returns them. A run number and a snapshot of the
 * captions keep late results of an older run out.
 */
#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/scc_rules.h>
#include <tramoui/captions/scc_validator.h>
#include <tramoui/jobs/job.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace scc_rule;
using enum CaptionInput;

constexpr std::string_view kCaptionKey = "SCCCaptionErrors";

constexpr MediaTime kMargin{2, 1};

}  // namespace

const Class& KRSCCCaptionValidator::classInfo() {
  static const Class info = describe<Self, KRCaptionValidator>("KRSCCCaptionValidator");
  return info;
}

std::shared_ptr<KRSCCCaptionValidator> KRSCCCaptionValidator::initWithCaptionSet(
    const SetRef& set) {
  // The inputs in braces are those a rule's result depends on; a rule that starts to read
  // something else needs it listed here.
  static constexpr CaptionRule captionRules[] = {{kCaptionKey, {Text, Cell}, testCaption}};
  static constexpr SetRule setRules[] = {
      {"SCCCaptionExcessMediaDataErrorsKey", {Conversion}, &Self::excessMediaData},
      {"SCCCaptionTooManyLinesErrorsKey", {Timing, Style}, &Self::groupErrors<tooManyRows>},
      {"SCCCaptionMismatchedStylesErrorsKey",
       {Timing, Style},
       &Self::groupErrors<mismatchedStyles>},
      {"SCCCaptionPopOnCaptionsWithDifferentStartEndTimesErrorsKey",
       {Timing, Style},
       &Self::groupErrors<popOnTimes>},
      {"SCCCaptionPaintOnRollUpCaptionsWithMismatchedTimesErrorsKey",
       {Timing, Style},
       &Self::groupErrors<paintOnAndRollUpTimes, true>},
      {"SCCCaptionsOverlapOnScreenErrorsKey",
       {Timing, Style, Cell, Text},
       &Self::groupErrors<overlapOnScreen>},
  };
  auto validator = construct<Self>(captionRules, setRules);
  validator->setCaptionSet(set);
  // Needs the set in place, because the check takes its captions and its time range from it.
  validator->restartCaptionConversionValidator();
  return validator;
}

void KRSCCCaptionValidator::captionTimingChanged() {
  KRCaptionValidator::captionTimingChanged();
  restartCaptionConversionValidatorWithDelay();
}

// A new time range leaves early, because captionTimingChanged already restarts the conversion
// check. Other changes are gathered first, so that one edit touching text and cell is announced
// once.
void KRSCCCaptionValidator::captionDidChange(const CaptionChange& change) {
  if (change.aspect == CaptionAspect::TimeRange) return captionTimingChanged();
  CaptionInputs changed;
  if (change.aspect == CaptionAspect::Text) changed |= {Text};
  if (change.changesCell) changed |= {Cell};
  if (change.changesSCCStyle) changed |= {Style};
  if (!changed.empty()) inputsDidChange(changed, &change.caption);
  restartCaptionConversionValidatorWithDelay();
}

Errors KRSCCCaptionValidator::excessMediaData(KRCaptionValidator& validator) {
  return static_cast<Self&>(validator).validatorErrors_;
}

template <void (*check)(const BZCaption::List&, const Report&), bool collapses>
Errors KRSCCCaptionValidator::groupErrors(KRCaptionValidator& validator) {
  auto& self = static_cast<Self&>(validator);
  Errors errors;
  std::set<std::pair<CaptionErrorCode, BZCaption::List>> reported;
  const Report report = [&](const CaptionProblem& problem, const BZCaption::List& captions) {
    // Without `collapses` nothing is remembered. With it, a finding about A and B in the group A,
    // B, C is dropped when the group A, B, D yields it again.
    if (collapses && !reported.emplace(problem.code, captions).second) return;
    errors.push_back(self.groupError(problem, captions));
  };
  for (const BZCaption::List& group : self.cachedGroups()) {
    if (group.size() > 1) check(group, report);
  }
  return errors;
}

// An engaged snapshot means that a check is running, so both the delay and the run itself count as
// waiting.
bool KRSCCCaptionValidator::isWaiting() const {
  return KRCaptionValidator::isWaiting() || conversionTimer_.isValid() || checkedCaptions_;
}

TimeRange KRSCCCaptionValidator::conversionTimeRange() {
  const SetRef set = captionSet();
  const auto job = set ? set->jobForTiming() : nullptr;
  if (job && job->sourceExists()) return job->inOutTimeRange();
  const BZCaption::List& list = cachedCaptions();
  if (list.empty()) return TimeRange::zero();
  // Captions from 1 s to 10 s give 0 s to 12 s: the start would be -1 s and is held at zero.
  return TimeRange::between(std::max(list.front()->timeRange().start - kMargin, MediaTime::zero()),
                            list.back()->timeRange().end() + kMargin);
}

void KRSCCCaptionValidator::cancelConversionCheck() {
  conversionValidator_.stopValidating();
  // A result already posted to the main loop can still arrive; the empty snapshot makes
  // conversionCheckDidEnd drop it.
  checkedCaptions_.reset();
}

void KRSCCCaptionValidator::restartCaptionConversionValidatorWithDelay() {
  cancelConversionCheck();
  postpone(conversionTimer_, [this] { restartCaptionConversionValidator(); });
}

void KRSCCCaptionValidator::restartCaptionConversionValidator() {
  // A direct call replaces a postponed one, which would otherwise run the check a second time.
  conversionTimer_.invalidate();
  // Warnings name captions by index, so they must be looked up in the list as it was when the
  // check began.
  checkedCaptions_ = cachedCaptions();
  brisal::Captions contents;
  contents.reserve(checkedCaptions_->size());
  for (const BZCaption::Ref& caption : *checkedCaptions_) contents.push_back(caption->content());

  auto handler = [validator = weakly(this), number = ++checkCount_, warnings = Warnings()](
                     const brisal::ConversionValidator::Warning* warning) mutable {
    // Warnings pile up in the handler's own copy; a null pointer marks the end and sends them on.
    if (warning) return warnings.push_back(*warning);
    RunLoop::main().post([validator, number, found = std::move(warnings)] {
      if (const auto self = validator.lock()) self->conversionCheckDidEnd(number, found);
    });
  };
  conversionValidator_.validateCaptionConversionWithWarningHandler(
      std::move(contents), conversionTimeRange(), std::move(handler));
  updateProgress();
}

void KRSCCCaptionValidator::conversionCheckDidEnd(uint64_t number, const Warnings& warnings) {
  // If run 2 has begun when the result of run 1 arrives, there is a snapshot again, and only the
  // number tells that the result is old.
  if (!checkedCaptions_ || number != checkCount_) return;
  validatorErrors_.clear();
  for (const auto& warning : warnings) {
    BZCaption::List late;
    for (const size_t index : warning.captionIndexes) late.push_back((*checkedCaptions_)[index]);
    validatorErrors_.push_back(groupError(kExcessMediaData, late));
  }
  // Has to precede validate, as isWaiting stays true while the snapshot exists. The cached result
  // is forgotten for the same call, which would otherwise not see the new errors.
  checkedCaptions_.reset();
  forgetResultsOf({Conversion});
  validate();
}

}  // namespace tramoui
