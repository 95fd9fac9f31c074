// TRAMO_EDIT_SEEDS=N runs N seeds in place of the usual few.

#include "faults/random_edits.h"

#include <cstdlib>

#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/filters/filter_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>

namespace tramoui::test {
namespace {

constexpr int kSteps = 40;

uint32_t seedCount() {
  const char* wanted = std::getenv("TRAMO_EDIT_SEEDS");
  return wanted ? saturate<uint32_t>(leadingInteger(wanted)) : 4;
}

void expectSettledOverItsEngine(const Setting& setting, const tramo::CJobTarget& engine) {
  EXPECT_EQ(setting.coreSettingsRef().get(), engine.coreSettings().get());
  EXPECT_EQ(setting.encoderSettings()->encoderSettingsRef().get(), engine.encoderSettings().get());
  const auto filters = engine.coreSettings()->filterSettings;
  EXPECT_EQ(setting.imageFilters().size() + setting.audioFilters().size(),
            filters ? filters->filters().size() : 0);
  EXPECT_EQ(setting.willChangeEncoderSettingsCount(), 0U);
  EXPECT_EQ(setting.encoderSettings()->willChangeMediaEncoderSettingsCount(), 0U);
}

void expectSettledOverItsEngine(const TramoJob::Ref& job) {
  const auto& engineTargets = job->jobRef()->targets();
  ASSERT_EQ(job->countTargets(), engineTargets.size());
  for (size_t index = 0; index < engineTargets.size(); ++index) {
    const auto target = job->targetAtIndex(index);
    EXPECT_EQ(target->jobTargetRef().get(), engineTargets[index].get());
    EXPECT_EQ(target->container(), job);
    ASSERT_TRUE(target->setting());
    EXPECT_EQ(target->setting()->target(), target);
    expectSettledOverItsEngine(*target->setting(), *engineTargets[index]);
  }
}

void expectSettledOverItsEngine(const TramoJobBatch::Ref& batch) {
  EXPECT_FALSE(batch->inBatchModificationMode());
  const auto& requests = batch->jobRequestBatchRef()->jobRequests();
  ASSERT_EQ(batch->jobCount(), requests.size());
  for (size_t index = 0; index < requests.size(); ++index) {
    const auto job = batch->jobAtIndex(index);
    EXPECT_EQ(job->jobRef().get(), requests[index].get());
    EXPECT_EQ(job->containingBatch(), batch);
    EXPECT_EQ(batch->jobWithID(*job->uniqueID()), job);
    expectSettledOverItsEngine(job);
  }
}

// One element to a line, so that a failure shows the difference.
std::string xmlOf(const TramoJobBatch& batch) {
  return replaceAll(batch.asXML().value_or(""), "><", ">\n<");
}

using Sources = std::map<TramoJob::Ref, std::optional<std::string>>;

Sources sourcesOf(const TramoJobBatch& batch) {
  Sources sources;
  for (const auto& job : batch.jobs()) sources[job] = job->sourceURL();
  return sources;
}

// The results that, by design, outlast some of the edits which bear on them.
bool mayStayCached(const Error& error, const Sources& before) {
  // Reads the first target, and is not dropped by a change of the target list.
  if (error.domain() == TramoUIErrorDomain &&
      error.code() == underlying(ErrorCode::InvalidVideoCodec)) {
    return true;
  }
  // Not dropped by an edit of the encoder.
  if (error.code() == underlying(ErrorCode::Incompatible360Metadata)) {
    return IsTramoUIMayFailError(error);
  }
  // An encoder's findings are not dropped when its job loses its source.
  if (const auto target = std::dynamic_pointer_cast<TramoJobTarget>(objectAtFault(error))) {
    return error.domain() == tramo::kTramoTypesErrorDomain && !target->container()->hasSource();
  }
  if (error.domain() != dulvar::DulvarTypesErrorDomain) return false;
  // An action's findings are not dropped by a change of the jobs, nor by a new source.
  const auto job = std::dynamic_pointer_cast<TramoJob>(objectAtFault(error));
  return !job || (before.contains(job) && before.at(job) != job->sourceURL());
}

Errors settledErrors(TramoJobBatch& batch, const Sources& before) {
  batch.validationErrors();
  EXPECT_TRUE(eventually([&] { return batch.validationProgress()->isFinished(); }));
  Errors errors = batch.validationErrors();
  std::erase_if(errors, [&](const Error& error) { return mayStayCached(error, before); });
  // These go on calling a renamed setting by its old name.
  for (Error& error : errors) {
    if (error.code() == underlying(ErrorCode::AudioTargetWithoutAudio) ||
        error.code() == underlying(ErrorCode::VideoTargetWithoutVideo)) {
      error = error.with(kDescriptionKey, "");
    }
  }
  return errors;
}

void expectConsistentThroughout(RandomEditor& editor) {
  const CapturedLog log;
  std::string history;
  for (int step = 0; step < kSteps && !testing::Test::HasFailure(); ++step) {
    const Sources before = sourcesOf(*editor.batch());
    history += "\n  " + editor.edit();
    SCOPED_TRACE(history);
    const auto batch = editor.batch();

    expectSettledOverItsEngine(batch);
    const Errors cached = settledErrors(*batch, before);
    batch->resetValidationErrors();
    EXPECT_EQ(cached, settledErrors(*batch, before));
    // A production that is read back fills its roles and action, and moves its captions to the
    // video that holds them; after that it stays as it is.
    const auto again = reopened(*batch);
    const bool isProduction = std::dynamic_pointer_cast<TramoJobProduction>(batch) != nullptr;
    EXPECT_EQ(xmlOf(isProduction ? *reopened(*again) : *again),
              xmlOf(isProduction ? *again : *batch));

    // A key without a text would stand for itself, and a placeholder without an argument remain.
    for (const Error& error : batch->validationErrors()) {
      EXPECT_THAT(error.localizedDescription(),
                  testing::AllOf(HasSubstr(" "), Not(HasSubstr("%@"))));
    }
  }
}

class RandomEdits : public testing::TestWithParam<uint32_t> {};

TEST_P(RandomEdits, LeaveTheBatchConsistent) {
  RandomEditor editor(GetParam());
  expectConsistentThroughout(editor);
}

TEST_P(RandomEdits, LeaveTheProductionsConsistent) {
  for (const auto& production : {TramoJobBatch::Ref(KRIMFProduction::init()),
                                 TramoJobBatch::Ref(KRSonvexStoreProduction::init())}) {
    SCOPED_TRACE(production->className());
    RandomEditor editor(GetParam(), production);
    expectConsistentThroughout(editor);
  }
}

INSTANTIATE_TEST_SUITE_P(, RandomEdits, testing::Range(0U, seedCount()));

}  // namespace
}  // namespace tramoui::test
