#include <tramoui/shared/validation_results.h>

namespace tramoui {

namespace {

const Errors kNothingWrong;

}  // namespace

const Errors* ValidationResults::find(std::string_view key) const {
  for (const Result& result : results_) {
    if (result.key == key) return result.errors ? result.errors.get() : &kNothingWrong;
  }
  return nullptr;
}

const Errors& ValidationResults::store(std::string_view key, Errors errors) {
  remove(key);
  Result& result = results_.emplace_back(Result{intern(key), nullptr});
  if (errors.empty()) return kNothingWrong;
  result.errors = std::make_unique<const Errors>(std::move(errors));
  return *result.errors;
}

void ValidationResults::remove(std::string_view key) {
  std::erase_if(results_, [&](const Result& result) { return result.key == key; });
}

void ValidationResults::remove(std::span<const std::string_view> keys) {
  for (const std::string_view key : keys) remove(key);
}

void AddTestResults(ValidationResults& cache, Errors& list, std::string_view key,
                    const Rule& rule) {
  const Errors* errors = cache.find(key);
  if (!errors) {
    RuleResult result = rule();
    // A validation that the rule set off has seen a later state than the rule did.
    errors = cache.find(key);
    if (!errors) errors = &cache.store(key, std::move(result.errors));
  }
  list.insert(list.end(), errors->begin(), errors->end());
}

}  // namespace tramoui
