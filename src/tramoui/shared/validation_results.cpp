#include <tramoui/shared/validation_results.h>

namespace tramoui {

const Errors* ValidationResults::find(std::string_view key) const {
  for (const auto& [known, errors] : results_) {
    if (known == key) return &errors;
  }
  return nullptr;
}

void ValidationResults::store(std::string_view key, Errors errors) {
  remove(key);
  results_.emplace_back(intern(key), std::move(errors));
}

void ValidationResults::remove(std::string_view key) {
  std::erase_if(results_, [&](const auto& result) { return result.first == key; });
}

void ValidationResults::remove(std::span<const std::string_view> keys) {
  for (const std::string_view key : keys) remove(key);
}

Errors ValidationResults::allErrors() const {
  Errors all;
  for (const auto& [key, errors] : results_) all.insert(all.end(), errors.begin(), errors.end());
  return all;
}

void AddTestResults(ValidationResults& cache, Errors& list, std::string_view key,
                    const Rule& rule) {
  if (!cache.find(key)) {
    RuleResult result = rule();
    // A validation that the rule set off has seen a later state than the rule did.
    if (!cache.find(key)) cache.store(key, std::move(result.errors));
  }
  const Errors& errors = *cache.find(key);
  list.insert(list.end(), errors.begin(), errors.end());
}

}  // namespace tramoui
