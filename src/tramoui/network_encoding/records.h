#pragma once

#include <tramoui/shared/base.h>

/// What the records of network encoding and their tables have in common.
namespace tramoui::records {

/// Null for no identifier.
template <class Table>
typename Table::mapped_type find(const Table& table, const std::optional<std::string>& id) {
  const auto found = id ? table.find(*id) : table.end();
  return found != table.end() ? found->second : nullptr;
}

/// One line of "name = value" entries, with flags as numbers.
std::string describeFields(std::initializer_list<std::pair<const char*, Value>> fields);

/// A saved form, which leaves out what is absent.
Dictionary withoutNulls(Dictionary entries);

}  // namespace tramoui::records
