#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/scc_rules.h>
#include <tramoui/captions/scc_validator.h>
#include <tramoui/jobs/job.h>

namespace tramoui {
namespace {

using namespace scc_rule;

constexpr std::string_view kCaptionKey = "SCCCaptionErrors";
constexpr std::string_view kExcessMediaDataKey = "SCCCaptionExcessMediaDataErrorsKey";
constexpr std::string_view kOverlapOnScreenKey = "SCCCaptionsOverlapOnScreenErrorsKey";

struct GroupRule {
  std::string_view key;
  void (*run)(const BZCaption::List&, const Report&);
  /// Whether what it finds in several groups is reported once.
  bool collapses = false;
};

constexpr GroupRule kGroupRules[] = {
    {"SCCCaptionTooManyLinesErrorsKey", tooManyRows},
    {"SCCCaptionMismatchedStylesErrorsKey", mismatchedStyles},
    {"SCCCaptionPopOnCaptionsWithDifferentStartEndTimesErrorsKey", popOnTimes},
    {"SCCCaptionPaintOnRollUpCaptionsWithMismatchedTimesErrorsKey", paintOnAndRollUpTimes, true},
    {kOverlapOnScreenKey, overlapOnScreen},
};

constexpr MediaTime kMargin{2, 1};

}  // namespace

const Class& KRSCCCaptionValidator::classInfo() {
  static const Class info = describe<Self, KRCaptionValidator>("KRSCCCaptionValidator");
  return info;
}

std::shared_ptr<KRSCCCaptionValidator> KRSCCCaptionValidator::initWithCaptionSet(
    const SetRef& set) {
  static constexpr CaptionRule rules[] = {{kCaptionKey, testCaption}};
  auto validator = construct<Self>(rules);
  validator->setCaptionSet(set);
  validator->restartCaptionConversionValidator();
  return validator;
}

void KRSCCCaptionValidator::captionTimingChanged() {
  KRCaptionValidator::captionTimingChanged();
  restartCaptionConversionValidatorWithDelay();
}

void KRSCCCaptionValidator::captionDidChange(const CaptionChange& change) {
  if (change.aspect == CaptionAspect::TimeRange) return captionTimingChanged();
  if (change.changesCell || change.aspect == CaptionAspect::Text) {
    removeValidationResultForKey(kOverlapOnScreenKey);
    retest(change.caption, kCaptionKey);
  }
  if (change.changesSCCStyle) {
    for (const GroupRule& rule : kGroupRules) removeValidationResultForKey(rule.key);
    validateWithDelay();
  }
  restartCaptionConversionValidatorWithDelay();
}

void KRSCCCaptionValidator::_validate(Errors& list) {
  KRCaptionValidator::_validate(list);
  addCaptionSetTestResultsForKey(kExcessMediaDataKey, list, [&] { return validatorErrors_; });
  for (const GroupRule& rule : kGroupRules) {
    addCaptionSetTestResultsForKey(rule.key, list, [&] {
      Errors errors;
      std::set<std::pair<CaptionErrorCode, BZCaption::List>> reported;
      const Report report = [&](const CaptionProblem& problem, const BZCaption::List& captions) {
        if (rule.collapses && !reported.emplace(problem.code, captions).second) return;
        errors.push_back(groupError(problem, captions));
      };
      for (const BZCaption::List& group : cachedGroups()) {
        if (group.size() > 1) rule.run(group, report);
      }
      return errors;
    });
  }
}

bool KRSCCCaptionValidator::isWaiting() const {
  return KRCaptionValidator::isWaiting() || conversionTimer_.isValid() || checkedCaptions_;
}

TimeRange KRSCCCaptionValidator::conversionTimeRange() {
  const SetRef set = captionSet();
  const auto job = set ? set->jobForTiming() : nullptr;
  if (job && job->sourceExists()) return job->inOutTimeRange();
  const BZCaption::List& list = cachedCaptions();
  if (list.empty()) return TimeRange::zero();
  return TimeRange::between(std::max(list.front()->timeRange().start - kMargin, MediaTime::zero()),
                            list.back()->timeRange().end() + kMargin);
}

void KRSCCCaptionValidator::cancelConversionCheck() {
  conversionValidator_.stopValidating();
  checkedCaptions_.reset();
}

void KRSCCCaptionValidator::restartCaptionConversionValidatorWithDelay() {
  cancelConversionCheck();
  postpone(conversionTimer_, [this] { restartCaptionConversionValidator(); });
}

void KRSCCCaptionValidator::restartCaptionConversionValidator() {
  conversionTimer_.invalidate();
  checkedCaptions_ = cachedCaptions();
  brisal::Captions contents;
  contents.reserve(checkedCaptions_->size());
  for (const BZCaption::Ref& caption : *checkedCaptions_) contents.push_back(caption->content());

  auto handler = [validator = weakly(this), number = ++checkCount_, warnings = Warnings()](
                     const brisal::ConversionValidator::Warning* warning) mutable {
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
  if (!checkedCaptions_ || number != checkCount_) return;
  validatorErrors_.clear();
  for (const auto& warning : warnings) {
    BZCaption::List late;
    for (const size_t index : warning.captionIndexes) late.push_back((*checkedCaptions_)[index]);
    validatorErrors_.push_back(groupError(kExcessMediaData, late));
  }
  checkedCaptions_.reset();
  removeValidationResultForKey(kExcessMediaDataKey);
  validate();
}

}  // namespace tramoui
