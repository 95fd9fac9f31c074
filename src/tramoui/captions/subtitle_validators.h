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
  void _validate(Errors& list) override;
  void startObservingCaptionSet(KRCaptionSet& set) override;
  void captionDidChange(const CaptionChange& change) override;

 private:
  explicit KRITTCaptionValidator(CaptionRules rules) : KRCaptionValidator(rules) {}

  bool isJapanese() const;
  Errors overlapErrorsByRegion();
  void languageDidChange();
};

/// The rules of SubRip text.
class KRSRTCaptionValidator : public KRCaptionValidator {
  TRAMO_OBJECT(KRSRTCaptionValidator)

 public:
  static std::shared_ptr<Self> initWithCaptionSet(const SetRef& set);

 protected:
  void _validate(Errors& list) override;
  void captionDidChange(const CaptionChange& change) override;

 private:
  explicit KRSRTCaptionValidator(CaptionRules rules) : KRCaptionValidator(rules) {}
};

}  // namespace tramoui
