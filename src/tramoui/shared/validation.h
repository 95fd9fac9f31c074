#pragma once

#include <tramoui/platform/progress.h>
#include <tramoui/shared/engine_wrapper.h>
#include <tramoui/shared/validation_results.h>

namespace tramoui {

/// What every object that reports its own problems offers the host.
class KRValidation {
 public:
  /// Brings the list up to date, once it has been asked for.
  virtual void validate() = 0;
  /// Forgets every cached result, the children's first, and validates.
  virtual void resetValidationErrors() = 0;
  /// The errors and warnings in rule order. No rule runs before the first call.
  virtual Errors validationErrors() = 0;
  /// Replaces and announces the list, unless it is equal.
  virtual void setValidationErrors(Errors errors) = 0;
  virtual std::shared_ptr<Progress> validationProgress() = 0;

 protected:
  ~KRValidation() = default;
};

/// `KRValidation` over cached rules. A subclass runs its rules in `_validate`, and calls
/// `revalidate` with the keys of those that a change affects.
class ValidatedObject : public EngineWrapper, public KRValidation {
  TRAMO_OBJECT(ValidatedObject)

 public:
  void validate() override;
  void resetValidationErrors() override;
  Errors validationErrors() override;
  void setValidationErrors(Errors errors) override;
  /// One unit, already complete.
  std::shared_ptr<Progress> validationProgress() override;

 protected:
  /// When `validate` announces "validationErrors".
  enum class Announcing { Differences, EveryRun };

  explicit ValidatedObject(Announcing announcing = Announcing::Differences)
      : announcing_(announcing) {}

  /// Calls `AddTestResults` for each rule in order. A failure of the engine ends the run with the
  /// errors found so far.
  virtual void _validate(Errors& list) = 0;

  ValidationResults& validationResults() { return results_; }
  bool hasComputedErrors() const { return errors_.has_value(); }

  /// Drops the results of these rules and validates.
  void revalidate(std::span<const std::string_view> keys);
  void revalidate(std::initializer_list<std::string_view> keys) { revalidate(std::span(keys)); }

 private:
  Errors runRules();

  Announcing announcing_;
  uint32_t runCount_ = 0;
  std::optional<Errors> errors_;
  ValidationResults results_;
};

}  // namespace tramoui
