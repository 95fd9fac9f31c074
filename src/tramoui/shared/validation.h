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

/// The long last part of an object's list of errors, which its owner edits in place and which
/// remembers what changed, so that validating the object copies no more of it than that.
class ErrorTail {
 public:
  const Errors& errors() const { return errors_; }
  /// Puts `errors` in the place of the `count` errors from `first` on.
  void replace(size_t first, size_t count, std::span<const Error> errors);

 private:
  friend class ValidatedObject;

  /// How many errors at either end are as they were when the changes were last taken.
  struct Unchanged {
    size_t front = 0;
    size_t back = 0;
  };

  /// Null when nothing has changed.
  std::optional<Unchanged> takeChanges() { return std::exchange(unchanged_, std::nullopt); }

  Errors errors_;
  std::optional<Unchanged> unchanged_;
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

  explicit ValidatedObject(Announcing announcing = Announcing::Differences);
  ~ValidatedObject() override;

  /// Calls `AddTestResults` for each rule in order. A failure of the engine ends the run with the
  /// errors found so far.
  virtual void _validate(Errors& list) = 0;

  /// Makes the list end with `tail`, which outlives this or is detached first with null.
  void setErrorTail(ErrorTail* tail);
  const ErrorTail* errorTail() const;
  /// Whether the list may be brought up to date where this runs, rather than through
  /// `setValidationErrors`.
  virtual bool mayUpdateInPlace() const { return true; }

  ValidationResults& validationResults() { return results_; }
  bool hasComputedErrors() const { return errors_.has_value(); }

  /// Drops the results of these rules and validates.
  void revalidate(std::span<const std::string_view> keys);
  void revalidate(std::initializer_list<std::string_view> keys) { revalidate(std::span(keys)); }

 private:
  Errors runRules();
  /// `head` followed by the tail, whose changes it takes.
  Errors withTail(Errors head);
  void update(Errors head);
  /// Answers false when the list must be set as a whole.
  bool updateInPlace(const Errors& head);
  bool equalsList(const Errors& head, size_t front, size_t back) const;
  /// Stores `head` followed by the tail.
  void storeList(Errors head);

  Announcing announcing_;
  uint32_t runCount_ = 0;
  std::optional<Errors> errors_;
  ValidationResults results_;

  /// Of the list, once it has a tail.
  struct Mirror;
  void listDidChange();

  std::unique_ptr<Mirror> mirror_;
};

}  // namespace tramoui
