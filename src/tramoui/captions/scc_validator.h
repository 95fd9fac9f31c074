#pragma once

#include <tramoui/captions/caption_validator.h>
#include <tramoui/captions/scc_rules.h>
#include <tramoui/engine/brisal/conversion_validator.h>

namespace tramoui {

/// The rules of closed captions, and the check that the channel can carry them in time.
class KRSCCCaptionValidator : public KRCaptionValidator {
  TRAMO_OBJECT(KRSCCCaptionValidator)

 public:
  static std::shared_ptr<Self> initWithCaptionSet(const SetRef& set);

  void captionTimingChanged() override;

  /// What is encoded of the source; without one, the captions and two seconds on either side.
  TimeRange conversionTimeRange();
  /// The errors of the last check stay until the new one has ended.
  void restartCaptionConversionValidator();
  void restartCaptionConversionValidatorWithDelay();

 protected:
  void captionDidChange(const CaptionChange& change) override;
  bool isWaiting() const override;

 private:
  using Warnings = std::vector<brisal::ConversionValidator::Warning>;

  KRSCCCaptionValidator(CaptionRules captionRules, SetRules setRules)
      : KRCaptionValidator(captionRules, setRules) {}

  static Errors excessMediaData(KRCaptionValidator& validator);
  /// Runs `check` on each group of captions that share the screen. With `collapses`, what it finds
  /// in several groups is reported once.
  template <void (*check)(const BZCaption::List&, const scc_rule::Report&), bool collapses = false>
  static Errors groupErrors(KRCaptionValidator& validator);

  void cancelConversionCheck();
  void conversionCheckDidEnd(uint64_t number, const Warnings& warnings);

  Errors validatorErrors_;
  Timer conversionTimer_;
  /// Those of the check that is running.
  std::optional<BZCaption::List> checkedCaptions_;
  uint64_t checkCount_ = 0;
  brisal::ConversionValidator conversionValidator_;
};

}  // namespace tramoui
