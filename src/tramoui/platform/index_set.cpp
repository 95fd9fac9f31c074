#include <algorithm>
#include <numeric>

#include <tramoui/platform/index_set.h>

namespace tramoui::platform {

IndexSet::IndexSet(std::initializer_list<size_t> indexes) {
  for (const size_t index : indexes) add(index);
}

IndexSet IndexSet::range(size_t first, size_t count) {
  IndexSet set;
  set.indexes_.resize(count);
  std::iota(set.indexes_.begin(), set.indexes_.end(), first);
  return set;
}

void IndexSet::add(size_t index) {
  const auto place = std::ranges::lower_bound(indexes_, index);
  if (place == indexes_.end() || *place != index) indexes_.insert(place, index);
}

bool IndexSet::contains(size_t index) const {
  return std::ranges::binary_search(indexes_, index);
}

}  // namespace tramoui::platform
