#include <tramoui/shared/validation.h>

namespace tramoui {

const Class& ValidatedObject::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("ValidatedObject")
          .property("validationErrors", &Self::validationErrors, &Self::setValidationErrors)
          .property("validationProgress", &Self::validationProgress);
  return info;
}

Errors ValidatedObject::runRules() {
  const auto run = [this] {
    Errors list;
    guarded({this, "_validate"}, [&] { _validate(list); });
    return list;
  };
  const uint32_t before = runCount_;
  Errors list = run();
  // When a rule validated again, what was gathered before it may be out of date; the cache is not.
  return runCount_ == before ? list : run();
}

Errors ValidatedObject::validationErrors() {
  if (!errors_) {
    if (announcing_ == Announcing::EveryRun) errors_.emplace();
    errors_ = runRules();
  }
  return *errors_;
}

void ValidatedObject::validate() {
  ++runCount_;  // Also during the first run, when there is no list yet.
  if (!errors_) return;
  const auto self = retain(this);
  if (announcing_ == Announcing::Differences) return setValidationErrors(runRules());
  const auto change = changing("validationErrors");
  errors_ = runRules();
}

void ValidatedObject::setValidationErrors(Errors errors) {
  if (errors_ != errors) assign("validationErrors", errors_, std::move(errors));
}

void ValidatedObject::resetValidationErrors() {
  if (!errors_) errors_.emplace();
  results_.clear();
  validate();
}

std::shared_ptr<Progress> ValidatedObject::validationProgress() {
  return Progress::initWithTotalUnitCount(1, 1);
}

void ValidatedObject::revalidate(std::span<const std::string_view> keys) {
  results_.remove(keys);
  validate();
}

}  // namespace tramoui
