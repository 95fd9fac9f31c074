/*
 * Formats fields for descriptions and strips absent values from saved records.
 */
#include <tramoui/network_encoding/records.h>

namespace tramoui::records {

using namespace platform;

std::string describeFields(std::initializer_list<std::pair<const char*, Value>> fields) {
  Strings entries;
  for (const auto& [name, value] : fields) {
    entries.push_back(formatString(value.isNumber() ? "%s = %d" : "%s = %@", name, value));
  }
  return join(entries, ", ");
}

Dictionary withoutNulls(Dictionary entries) {
  // Only the top level is looked at; nulls inside a nested dictionary stay.
  std::erase_if(entries, [](const auto& entry) { return entry.second.isNull(); });
  return entries;
}

}  // namespace tramoui::records
