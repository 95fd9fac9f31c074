#pragma once

#include <tramoui/platform/url.h>
#include <tramoui/shared/base.h>
#include <tramoui/shared/time_code_conversion.h>

namespace tramoui {

/// What the root element of a timed-text file says about its language and its times. Only an
/// element that is named exactly "tt" counts, and nothing after its start tag is looked at.
class KRITTDocument : public Object {
  TRAMO_OBJECT(KRITTDocument)

 public:
  enum class TimeBase : int64_t { Media = 0, SMPTE = 1, Clock = 2 };
  enum class DropMode : int64_t { DropNTSC = 0, DropPAL = 1, NonDrop = 2 };

  static std::shared_ptr<Self> initWithContentsOfURL(const URL& url, Error* error = nullptr);

  Error xmlParserError() const { return xmlParserError_; }
  void setXmlParserError(Error error) {
    assign("xmlParserError", xmlParserError_, std::move(error));
  }
  std::optional<std::string> languageIdentifier() const { return languageIdentifier_; }
  void setLanguageIdentifier(const std::optional<std::string>& identifier) {
    assign("languageIdentifier", languageIdentifier_, identifier);
  }
  TimeBase timeBase() const { return timeBase_; }
  void setTimeBase(TimeBase base) { assign("timeBase", timeBase_, base); }
  DropMode dropMode() const { return dropMode_; }
  void setDropMode(DropMode mode) { assign("dropMode", dropMode_, mode); }
  int64_t frameRate() const { return frameRate_; }
  void setFrameRate(int64_t rate) { assign("frameRate", frameRate_, rate); }
  int64_t frameRateMultiplierNumerator() const { return numerator_; }
  void setFrameRateMultiplierNumerator(int64_t numerator) {
    assign("frameRateMultiplierNumerator", numerator_, numerator);
  }
  int64_t frameRateMultiplierDenominator() const { return denominator_; }
  void setFrameRateMultiplierDenominator(int64_t denominator) {
    assign("frameRateMultiplierDenominator", denominator_, denominator);
  }

  /// `Invalid` for a zero denominator and for a rate that no video has.
  TimecodeMode timecodeMode() const;
  /// Unlike the mode, it also carries a custom rate.
  std::optional<ZQTimecode> zeroTimecode() const;

 private:
  KRITTDocument() = default;

  Error xmlParserError_;
  std::optional<std::string> languageIdentifier_;
  TimeBase timeBase_ = TimeBase::Media;
  DropMode dropMode_ = DropMode::NonDrop;
  int64_t frameRate_ = 30;
  int64_t numerator_ = 1;
  int64_t denominator_ = 1;
};

}  // namespace tramoui
