#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/dulvar/job_action_batch.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace dulvar {

const ustrel::CFieldTable& IJobActionBatch::fields() {
  static const ustrel::CFieldTable table =
      ustrel::fieldsOf<Self, CAction>("jobActionBatch")
          .field("implicitTargetOutput", &Self::isImplicitTargetOutput)
          .field("implicitTargetOutputURL", &Self::implicitTargetOutputURL);
  return table;
}

Errors CJobActionBatch::validate(const IJobRequestBatch& batch) const {
  Errors findings;
  // The targets leave the check of their folder to the action that chooses it.
  if (isImplicitTargetOutput && implicitTargetOutputURL) {
    checkOutputFolder(*this, implicitTargetOutputURL, findings);
  }
  check(batch, findings);
  return findings;
}

}  // namespace dulvar
