#include <algorithm>

#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace dulvar {

const ustrel::CFieldTable& IJobAction::fields() {
  static const ustrel::CFieldTable table =
      ustrel::fieldsOf<Self, CAction>("jobAction").field("jobCount", &Self::jobCount);
  return table;
}

Errors CJobAction::validateInputs(const IJobRequest& job) const {
  const auto targets = job.requestTargets();
  const auto lacks = [&](bool (IRequestTarget::*writes)() const) {
    return std::none_of(targets.begin(), targets.end(),
                        [&](const auto& target) { return ((*target).*writes)(); });
  };
  Errors findings;
  if (requiresVideo() && lacks(&IRequestTarget::writesVideo)) {
    findings.push_back(finding(Finding::NoVideoOutput, "ActionNeedsVideoMsg", name()));
  }
  if (requiresAudio() && lacks(&IRequestTarget::writesAudio)) {
    findings.push_back(finding(Finding::NoAudioOutput, "ActionNeedsAudioMsg", name()));
  }
  return findings;
}

Errors CJobAction::validate(const IJobRequest& job) {
  Errors findings = validateInputs(job);
  check(job, findings);
  return findings;
}

}  // namespace dulvar
