#pragma once

#include <unordered_map>

#include <tramoui/shared/base.h>

namespace tramoui {

/// The parts of a report from the service that concern a batch's jobs, or a job's targets.
class StatusEntries {
 public:
  /// `listKey` names the list of entries in `report`.
  StatusEntries(const Value& report, std::string_view listKey);

  /// Null when the report does not name the identifier. An entry is handed out once, so that of two
  /// elements with one identifier the first gets it.
  Value take(const std::optional<std::string>& identifier);

  /// Whether both are the very same dictionary, or both none.
  static bool isSameReport(const Value& a, const Value& b) {
    return a.dictionary() == b.dictionary();
  }

 private:
  std::unordered_map<std::string, Value> entries_;
};

}  // namespace tramoui
