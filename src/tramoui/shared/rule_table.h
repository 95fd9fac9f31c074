#pragma once

#include <array>
#include <span>
#include <vector>

#include <tramoui/shared/validation_results.h>

namespace tramoui {

/// Kinds of input that the rules of one class read. `Kind` is an enum class whose values count from
/// zero.
template <class Kind>
class InputSet {
 public:
  static constexpr size_t kMaxKinds = 64;

  constexpr InputSet() = default;
  constexpr InputSet(std::initializer_list<Kind> kinds) {
    for (const Kind kind : kinds) bits_ |= bit(kind);
  }

  constexpr bool contains(Kind kind) const { return (bits_ & bit(kind)) != 0; }
  constexpr bool intersects(InputSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr InputSet operator|(InputSet other) const { return fromBits(bits_ | other.bits_); }
  constexpr InputSet& operator|=(InputSet other) { return *this = *this | other; }

 private:
  static constexpr uint64_t bit(Kind kind) {
    const auto index = static_cast<size_t>(kind);
    if (index >= kMaxKinds) throw std::logic_error("a kind of input counts from 0 to 63");
    return uint64_t{1} << index;
  }
  static constexpr InputSet fromBits(uint64_t bits) {
    InputSet set;
    set.bits_ = bits;
    return set;
  }

  uint64_t bits_ = 0;
};

/// One rule: the key that its result is cached under, what it reads, and the rule itself.
template <class Object, class Kind>
struct RuleRow {
  std::string_view key;
  InputSet<Kind> reads;
  RuleResult (*run)(Object&);
  /// Once this rule finds something wrong, the rules after it that read any of these do not run:
  /// nothing is said about an input that could not be read.
  InputSet<Kind> guards = {};
};

/// A class's rules in their order, and, derived once from what each reads, which results a change
/// of each kind of input drops.
template <class Object, class Kind>
class RuleTable {
 public:
  using Row = RuleRow<Object, Kind>;
  using Keys = std::vector<std::string_view>;

  explicit RuleTable(std::span<const Row> rows) : rows_(rows) {
    for (const Row& row : rows_) {
      for (size_t kind = 0; kind < InputSet<Kind>::kMaxKinds; ++kind) {
        if (row.reads.contains(Kind(kind))) readers_[kind].push_back(row.key);
      }
    }
  }

  std::span<const Row> rows() const { return rows_; }

  /// The keys of the rules that read `kind`, in rule order.
  const Keys& readersOf(Kind kind) const { return readers_[static_cast<size_t>(kind)]; }

  /// Removes from `cache` the results of the rules that read any of `changed`.
  void forget(InputSet<Kind> changed, ValidationResults& cache) const {
    for (size_t kind = 0; kind < InputSet<Kind>::kMaxKinds; ++kind) {
      if (changed.contains(Kind(kind))) cache.remove(readers_[kind]);
    }
  }

  /// Runs each rule whose result `cache` lacks, in order, and appends every result to `list`.
  void run(Object& object, ValidationResults& cache, Errors& list) const {
    if (cache.empty()) cache.reserve(rows_.size());
    InputSet<Kind> unreadable;
    for (const Row& row : rows_) {
      if (row.reads.intersects(unreadable)) {
        cache.remove(row.key);  // So that it runs once the input can be read again.
        continue;
      }
      const size_t before = list.size();
      AddTestResults(cache, list, row.key, [&] { return row.run(object); });
      if (list.size() != before) unreadable |= row.guards;
    }
  }

 private:
  std::span<const Row> rows_;
  std::array<Keys, InputSet<Kind>::kMaxKinds> readers_;
};

}  // namespace tramoui
