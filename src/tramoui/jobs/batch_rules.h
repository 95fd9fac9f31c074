#pragma once

#include <tramoui/jobs/job_batch.h>
#include <tramoui/shared/rule_table.h>

namespace tramoui {

/// What a batch's rules read. A change says which of these it altered, and drops the results of the
/// rules that read it.
enum class BatchInput : uint8_t {
  JobCount,
  JobList,  ///< Which jobs, in which order.
  JobErrors,
  Outputs,  ///< The targets' output URLs.
  Hosts,    ///< The computers of the selected group.
  Action,
};

namespace batch_rule {

using enum BatchInput;
using Row = RuleRow<TramoJobBatch, BatchInput>;
using Table = RuleTable<TramoJobBatch, BatchInput>;

inline constexpr std::string_view kDuplicateOutputsKey = "KRBatchDuplicateOutputURLKey";

bool runsInKorvid();

/// A check of the selected computer group.
template <Errors (TramoJobBatch::*check)() const, bool isForKorvidOnly = true>
RuleResult groupRule(TramoJobBatch& batch) {
  return !isForKorvidOnly || runsInKorvid() ? (batch.*check)() : RuleResult();
}

}  // namespace batch_rule

/// The batch's own rules, which come before a subclass's, and those of its action and its jobs,
/// which come after them.
struct TramoJobBatch::Rules {
  batch_rule::Table own;
  batch_rule::Table closing;
};

}  // namespace tramoui
