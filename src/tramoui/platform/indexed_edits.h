#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/index_set.h>

/// A list as it is after an indexed change. Indexes that do not fit are a programming error.
namespace tramoui::platform {

/// `indexes` are the places that the items have afterwards.
template <class T>
std::vector<T> inserting(const std::vector<T>& list, const std::vector<T>& items,
                         const IndexSet& indexes) {
  requireParameter(items.size() == indexes.size() && indexes.fitsInsertion(list.size()),
                   "one index within the list for each item");
  std::vector<T> result;
  result.reserve(list.size() + items.size());
  auto old = list.begin();
  for (size_t i = 0; i < items.size(); ++i) {
    while (result.size() < indexes[i]) result.push_back(*old++);
    result.push_back(items[i]);
  }
  result.insert(result.end(), old, list.end());
  return result;
}

template <class T>
std::vector<T> removing(const std::vector<T>& list, const IndexSet& indexes) {
  requireParameter(indexes.fitsList(list.size()), "indexes within the list");
  std::vector<T> result;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!indexes.contains(i)) result.push_back(list[i]);
  }
  return result;
}

template <class T>
std::vector<T> replacing(std::vector<T> list, const IndexSet& indexes,
                         const std::vector<T>& items) {
  requireParameter(items.size() == indexes.size() && indexes.fitsList(list.size()),
                   "one index within the list for each item");
  for (size_t i = 0; i < items.size(); ++i) list[indexes[i]] = items[i];
  return list;
}

}  // namespace tramoui::platform
