/*
 * Declares a frame rate that menus can show and observe, and a transformer that formats it.
 * Objects of both classes come from static factories that return shared pointers, since the
 * constructors are private. A rate's setters pass on the name of the property they change.
 */
#pragma once

#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/shared/base.h>
#include <tramoui/shared/value_transformers.h>

namespace tramoui {

/// A frame rate as a value for menus. The mode does not count in comparisons.
class KRFrameRate : public Object {
  TRAMO_OBJECT(KRFrameRate)

 public:
  using List = std::vector<std::shared_ptr<KRFrameRate>>;
  using Rate = ustrel::CTimeCode::CRate;
  // The rate is part of the display text for Explicit and UpTo. For BestFit the text leaves it
  // out.
  enum class AutomaticMode : int32_t { Explicit = 0, BestFit = 1, UpTo = 2 };

  /// The rate -1, which is not valid.
  static std::shared_ptr<KRFrameRate> init() { return initWithRate({}); }
  // The result is in Explicit mode; for an UpTo entry, call setAutomaticMode() afterwards.
  static std::shared_ptr<KRFrameRate> initWithRate(Rate rate);
  static std::shared_ptr<KRFrameRate> initWithDouble(double rate) {
    return initWithRate(Rate(rate));
  }
  static std::shared_ptr<KRFrameRate> frameRateWithRate(Rate rate) { return initWithRate(rate); }
  static std::shared_ptr<KRFrameRate> frameRateWithDouble(double rate) {
    return initWithDouble(rate);
  }
  /// The rate -100.
  static std::shared_ptr<KRFrameRate> bestFitAutomaticFrameRate();

  Rate rate() const { return rate_; }
  // The name has to match the one registered in classInfo(), where isValid is declared to follow
  // it.
  void setRate(Rate rate) { assign("rate", rate_, rate); }
  double doubleValue() const { return rate_.toDouble(); }
  bool isValid() const { return rate_.isValid(); }

  AutomaticMode automaticMode() const { return mode_; }
  void setAutomaticMode(AutomaticMode mode) { assign("automaticMode", mode_, mode); }
  bool isAutomatic() const { return mode_ != AutomaticMode::Explicit; }

  std::optional<std::string> displayName() const;
  std::string description() const override;

  // An UpTo 30 therefore equals an Explicit 30. Compare automaticMode() as well where the
  // difference matters.
  bool isEqualToFrameRate(const KRFrameRate& other) const { return rate_ == other.rate_; }
  bool isEqual(const Object& other) const override;
  size_t hash() const override;

 private:
  KRFrameRate() = default;

  Rate rate_;
  AutomaticMode mode_ = AutomaticMode::Explicit;
};

/// A valid frame rate as text, and text or a number as a frame rate.
class KRFrameRateTransformer : public ValueTransformer {
 public:
  // The format keeps five significant digits and drops trailing zeros: 30000/1001 becomes 29.97,
  // 24000/1001 becomes 23.976 and 25 stays 25.
  static std::shared_ptr<KRFrameRateTransformer> init() { return initWithFormat("%.5lg"); }
  static std::shared_ptr<KRFrameRateTransformer> initWithFormat(std::string format);

  const std::string& format() const { return format_; }
  // The format must take exactly one double, as that is what transformedValue() passes to it. Text
  // that was already produced does not change.
  void setFormat(std::string format) { format_ = std::move(format); }

  Value::Type transformedValueClass() const override { return Value::Type::String; }
  Value transformedValue(const Value& value) const override;
  bool supportsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override;

 private:
  KRFrameRateTransformer() = default;

  std::string format_;
};

}  // namespace tramoui
