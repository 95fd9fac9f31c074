#pragma once

#include <span>

#include <tramoui/shared/errors.h>

namespace tramoui {

/// What a rule answers: one error, several, or, as `{}` or an empty `Error`, that nothing is wrong.
struct RuleResult {
  RuleResult() = default;
  RuleResult(Errors errors) : errors(std::move(errors)) {}
  RuleResult(const Error& error) : errors(error ? 1 : 0, error) {}

  Errors errors;
};

using Rule = std::function<RuleResult()>;

/// The last result of each rule of one object. Whoever changes what a rule reads removes its key.
class ValidationResults {
 public:
  /// Null when the rule must run again. Good until the next change of the cache.
  const Errors* find(std::string_view key) const;
  /// Answers what it stored, which is good until the next change of the cache.
  const Errors& store(std::string_view key, Errors errors);

  void remove(std::string_view key);
  void remove(std::span<const std::string_view> keys);
  void remove(std::initializer_list<std::string_view> keys) { remove(std::span(keys)); }
  void clear() {
    passed_.clear();
    found_.reset();
  }

  bool empty() const { return passed_.empty() && !found_; }
  /// Room for `count` results, where a caller knows how many rules it has.
  void reserve(size_t count) { passed_.reserve(count); }

 private:
  /// Keys are few and last as long as the process, so a result names its key by number.
  using Key = uint32_t;

  struct Found {
    Key key;
    std::unique_ptr<const Errors> errors;
  };

  void remove(Key key);

  // A batch holds tens of results for each of its objects, nearly all of them empty: those are
  // their key alone, and the others are made when there are any.
  std::vector<Key> passed_;
  std::unique_ptr<std::vector<Found>> found_;
};

/// Appends a rule's result to `list`, running the rule only when `cache` has none under `key`. The
/// rule may change the cache, and may validate again.
void AddTestResults(ValidationResults& cache, Errors& list, std::string_view key, const Rule& rule);

}  // namespace tramoui
