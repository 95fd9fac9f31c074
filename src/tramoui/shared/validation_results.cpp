#include <tramoui/shared/validation_results.h>

namespace tramoui {

const Errors* ValidationResults::find(std::string_view key) const {
  for (const auto& [known, errors] : results_) {
    if (known == key) return &errors;
  }
  return nullptr;
}

const Errors& ValidationResults::store(std::string_view key, Errors errors) {
  remove(key);
  return results_.emplace_back(intern(key), std::move(errors)).second;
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
