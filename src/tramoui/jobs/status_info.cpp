/*
 * Indexes the entries of a report by identifier, so that each can be taken out once; entries
 * without a text identifier are left out.
 */
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/jobs/status_info.h>

namespace tramoui {

StatusEntries::StatusEntries(const Value& report, std::string_view listKey) {
  for (const Value& entry : report[listKey].as<Array>()) {
    if (const std::string* identifier = entry[dulvar::ElementInfoUniqueIDKey].string()) {
      // Of several entries with one identifier, the last stays.
      entries_[*identifier] = entry;
    }
  }
}

Value StatusEntries::take(const std::optional<std::string>& identifier) {
  if (!identifier) return {};
  const auto entry = entries_.extract(*identifier);
  return entry ? entry.mapped() : Value();
}

}  // namespace tramoui
