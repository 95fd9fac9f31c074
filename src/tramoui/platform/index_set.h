#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tramoui::platform {

inline constexpr size_t kNotFound = static_cast<size_t>(-1);

/// Distinct list positions, visited in ascending order.
class IndexSet {
 public:
  IndexSet() = default;
  IndexSet(std::initializer_list<size_t> indexes);
  static IndexSet range(size_t first, size_t count);

  void add(size_t index);
  bool contains(size_t index) const;
  size_t size() const { return indexes_.size(); }
  bool empty() const { return indexes_.empty(); }
  size_t operator[](size_t position) const { return indexes_[position]; }

  /// Whether every index names an item of a list of `count` items.
  bool fitsList(size_t count) const { return empty() || indexes_.back() < count; }
  /// Whether new items can take these places in a list that holds `count` items now.
  bool fitsInsertion(size_t count) const { return fitsList(count + size()); }

  auto begin() const { return indexes_.begin(); }
  auto end() const { return indexes_.end(); }
  /// The order in which to remove items.
  std::vector<size_t> descending() const { return {indexes_.rbegin(), indexes_.rend()}; }

  bool operator==(const IndexSet&) const = default;

 private:
  std::vector<size_t> indexes_;
};

}  // namespace tramoui::platform
