#pragma once

#include <tramoui/captions/caption_validator.h>

namespace tramoui {

/// The rules of timed text. Japanese may have four lines, run vertically, and show several regions
/// at once.
class KRITTCaptionValidator : public KRCaptionValidator {
  TRAMO_OBJECT(KRITTCaptionValidator)

 public:
  static std::shared_ptr<Self> initWithCaptionSet(const SetRef& set);

 protected:
  void startObservingCaptionSet(KRCaptionSet& set) override;
  void captionDidChange(const CaptionChange& change) override;

 private:
  KRITTCaptionValidator(CaptionRules captionRules, SetRules setRules)
      : KRCaptionValidator(captionRules, setRules) {}

  static Errors overlaps(KRCaptionValidator& validator);

  bool isJapanese() const;
  Errors overlapErrorsByRegion();
};

/// The rules of SubRip text.
class KRSRTCaptionValidator : public KRCaptionValidator {
  TRAMO_OBJECT(KRSRTCaptionValidator)

 public:
  static std::shared_ptr<Self> initWithCaptionSet(const SetRef& set);

 protected:
  void captionDidChange(const CaptionChange& change) override;

 private:
  KRSRTCaptionValidator(CaptionRules captionRules, SetRules setRules)
      : KRCaptionValidator(captionRules, setRules) {}

  static Errors overlaps(KRCaptionValidator& validator);
};

}  // namespace tramoui
