#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tramo {

/// An empty list sets no limit.
template <class T>
bool allows(const std::vector<T>& choices, T value) {
  return choices.empty() || std::ranges::count(choices, value) > 0;
}

/// The smallest choice that loses nothing, else the largest.
template <class T, class Measure = std::identity>
T nearest(const std::vector<T>& choices, T wanted, Measure measure = {}) {
  if (allows(choices, wanted)) return wanted;
  return std::ranges::min(choices, {}, [&](T choice) {
    const int64_t excess = int64_t{measure(choice)} - measure(wanted);
    return std::pair(excess < 0, std::abs(excess));
  });
}

/// Like `std::clamp`, but defined for every input: the lower bound wins over the upper, and over
/// NaN.
template <class T>
T within(T value, T least, T most) {
  return value >= least ? std::min(value, std::max(least, most)) : least;
}

}  // namespace tramo
