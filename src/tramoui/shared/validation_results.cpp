/*
 * Caches rule results so that a validation reruns a rule only when it has no stored result.
 * `AddTestResults` asks the cache, runs the rule on a miss, stores its errors and appends them to
 * the caller's list. Keys are turned into numbers shared by the whole process, and a number sits
 * either among the rules that passed or among those with errors.
 */
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include <tramoui/shared/validation_results.h>

namespace tramoui {

using namespace platform;

namespace {

const Errors kNothingWrong;

// Numbers count up from 0 in order of first use. The map is not destroyed at exit, and the lock
// lets threads share it.
uint32_t numberOf(std::string_view key) {
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  static std::mutex mutex;
  static auto& numbers = *new std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>>;
  const std::lock_guard lock(mutex);
  const auto found = numbers.find(key);
  if (found != numbers.end()) return found->second;
  return numbers.emplace(key, saturate<uint32_t>(numbers.size())).first->second;
}

}  // namespace

// A new object has no results, and a key takes a lock to number.
const Errors* ValidationResults::find(std::string_view key) const {
  if (empty()) return nullptr;
  const Key number = numberOf(key);
  if (std::ranges::find(passed_, number) != passed_.end()) return &kNothingWrong;
  if (!found_) return nullptr;
  const auto found = std::ranges::find(*found_, number, &Found::key);
  return found != found_->end() ? found->errors.get() : nullptr;
}

const Errors& ValidationResults::store(std::string_view key, Errors errors) {
  const Key number = numberOf(key);
  // The old result goes first, whichever list holds it, so a key is not held twice.
  remove(number);
  if (errors.empty()) {
    passed_.push_back(number);
    return kNothingWrong;
  }
  if (!found_) found_ = std::make_unique<std::vector<Found>>();
  return *found_->emplace_back(Found{number, std::make_unique<const Errors>(std::move(errors))})
              .errors;
}

void ValidationResults::remove(std::string_view key) {
  if (!empty()) remove(numberOf(key));
}

void ValidationResults::remove(Key key) {
  std::erase(passed_, key);
  if (!found_) return;
  std::erase_if(*found_, [&](const Found& found) { return found.key == key; });
  // `empty` takes a null pointer to mean no errors, so an emptied vector must not stay.
  if (found_->empty()) found_.reset();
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
  // Copied at once, since the pointer is good only until the cache changes.
  list.insert(list.end(), errors->begin(), errors->end());
}

}  // namespace tramoui
