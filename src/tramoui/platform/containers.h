#pragma once

#include <algorithm>
#include <cstddef>

namespace tramoui::platform {

/// Makes room in `table`, a vector or an unordered container, for `more` than it holds, where a
/// caller is about to add them all: one bulk insertion then grows it once. It makes room for at
/// least twice what it holds, so that room made a little at a time grows it no more often than it
/// grows by itself, and never for less, which would shrink an unordered container.
template <class Table>
void reserveMore(Table& table, size_t more) {
  size_t room = 0;
  if constexpr (requires { table.bucket_count(); }) {
    room = table.bucket_count();
  } else {
    room = table.capacity();
  }
  if (table.size() + more > room) table.reserve(std::max(table.size() + more, 2 * table.size()));
}

}  // namespace tramoui::platform
