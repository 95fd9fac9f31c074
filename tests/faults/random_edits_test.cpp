// TRAMO_EDIT_SEEDS=N runs N seeds in place of the usual few.

#include "faults/random_edits.h"

#include <cstdlib>

#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/caption_validator.h>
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
  return wanted ? saturate<uint32_t>(leadingInteger(wanted)) : 6;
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
Strings xmlOf(const TramoJobBatch& batch) {
  const std::string xml = replaceAll(batch.asXML().value_or(""), "><", ">\n<");
  Strings lines;
  for (const std::string_view line : split(xml, '\n')) lines.emplace_back(line);
  return lines;
}

// Reading a production fills its empty primary-video roles with new jobs, which these lines drop.
Strings withoutJobsOtherThan(Strings lines, const TramoJobBatch& batch) {
  if (!dynamic_cast<const TramoJobProduction*>(&batch)) return lines;
  std::set<std::string> kept;
  for (const auto& job : batch.jobs())
    kept.insert(formatString("<job id=\"%@\"", *job->uniqueID()));
  bool isDropping = false;
  std::erase_if(lines, [&](const std::string& line) {
    if (line.starts_with("<job id="))
      isDropping = !kept.contains(line.substr(0, line.find("\" ") + 1));
    const bool isDropped = isDropping;
    if (line == "</job>") isDropping = false;
    return isDropped;
  });
  return lines;
}

// Reading a store production moves the SDR video's caption sets to the video that holds the
// package's captions when that has none, as older packages had them on the SDR one. A chained SDR
// video takes those of its source.
bool movesCaptionsWhenRead(const TramoJobBatch& batch) {
  const auto store = dynamic_cast<const KRSonvexStoreProduction*>(&batch);
  const auto sdr = store ? store->primaryVideo() : nullptr;
  const auto holder = store ? store->primaryVideoThatContainsCaptionSets() : nullptr;
  return sdr && !sdr->captionSets().empty() && (!holder || holder->captionSets().empty());
}

// The lines from the first that differs, with the two before it.
std::string difference(const Strings& found, const Strings& expected) {
  const auto [at, _] = std::ranges::mismatch(found, expected);
  const size_t first = static_cast<size_t>(std::max<ptrdiff_t>(at - found.begin() - 2, 0));
  std::string text;
  for (size_t index = first; index-- > 0;) {
    if (found[index].starts_with("<job id=")) {
      text = "\nin " + found[index];
      break;
    }
  }
  for (const Strings* lines : {&found, &expected}) {
    text += lines == &found ? "\nfound:" : "\nexpected:";
    for (size_t index = first; index < std::min(first + 6, lines->size()); ++index) {
      text += "\n  " + (*lines)[index];
    }
  }
  return text;
}

using Sources = std::map<TramoJob::Ref, std::optional<std::string>>;

Sources sourcesOf(const TramoJobBatch& batch) {
  Sources sources;
  for (const auto& job : batch.jobs()) sources[job] = job->sourceURL();
  return sources;
}

// The results that, by design, outlast some of the edits which bear on them.
bool mayStayCached(const Error& error, const Sources& before) {
  const auto target = std::dynamic_pointer_cast<TramoJobTarget>(objectAtFault(error));
  const auto job = target ? target->container() : nullptr;
  // An IMF production sets the start time code outside the stream's bracket, so that the setting
  // does not count as modified; its check is not made anew.
  if (error.domain() == tramo::kTramoTypesErrorDomain &&
      error.code() == underlying(tramo::Finding::InvalidStartTimeCode) && job &&
      std::dynamic_pointer_cast<KRIMFProduction>(job->containingBatch())) {
    return true;
  }
  // Reads the first target, and is not dropped by a change of the target list.
  if (error.domain() == TramoUIErrorDomain &&
      error.code() == underlying(ErrorCode::InvalidVideoCodec)) {
    return true;
  }
  // Whether the output folder and file are checked depends on the batch's action, but a job that
  // comes into a batch keeps what its targets found before.
  constexpr ErrorCode kOutputRules[] = {ErrorCode::OutputFolderMissing,
                                        ErrorCode::OutputFolderNotWritable,
                                        ErrorCode::OutputFileExists};
  if (target && error.domain() == TramoUIErrorDomain &&
      std::ranges::count(kOutputRules, ErrorCode(error.code())) > 0) {
    return !job || !before.contains(job);
  }
  // An encoder's findings are not dropped when its job loses its source.
  if (target) return error.domain() == tramo::kTramoTypesErrorDomain && job && !job->hasSource();
  if (error.domain() != dulvar::DulvarTypesErrorDomain) return false;
  // An action's findings are not dropped by a change of the jobs, nor by a new source.
  const auto atFault = std::dynamic_pointer_cast<TramoJob>(objectAtFault(error));
  return !atFault || (before.contains(atFault) && before.at(atFault) != atFault->sourceURL());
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

std::string missingFrom(const Errors& list, const Errors& errors) {
  std::string text;
  for (const Error& error : errors) {
    if (std::ranges::count(list, error) == 0) {
      const ObjectRef object = objectAtFault(error);
      text += formatString("\n  %@ at %@", error.description(),
                           object ? object->className() : "nothing");
    }
  }
  return text;
}

// The batch's own results, and those that the caption validators keep apart from them.
void resetValidation(TramoJobBatch& batch) {
  batch.resetValidationErrors();
  for (const auto& job : batch.jobs()) {
    for (const auto& set : job->captionSets()) {
      if (const auto validator = set->captionValidator()) validator->resetValidationResults();
    }
  }
}

class RandomEdits : public testing::TestWithParam<uint32_t> {};

TEST_P(RandomEdits, LeaveTheBatchConsistent) {
  const CapturedLog log;
  RandomEditor editor(GetParam());
  std::string history;
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    const Sources before = sourcesOf(*editor.batch());
    history += "\n  " + editor.edit();
    SCOPED_TRACE(history);
    const auto batch = editor.batch();

    expectSettledOverItsEngine(batch);
    const Errors cached = settledErrors(*batch, before);
    resetValidation(*batch);
    const Errors fresh = settledErrors(*batch, before);
    EXPECT_TRUE(cached == fresh) << "only cached:" << missingFrom(fresh, cached)
                                 << "\nonly fresh:" << missingFrom(cached, fresh);
    const Strings xml = xmlOf(*batch);
    const Strings again = withoutJobsOtherThan(xmlOf(*reopened(*batch)), *batch);
    EXPECT_TRUE(again == xml || movesCaptionsWhenRead(*batch)) << difference(again, xml);

    // A key without a text would stand for itself, and a placeholder without an argument remain.
    for (const Error& error : batch->validationErrors()) {
      EXPECT_THAT(error.localizedDescription(),
                  testing::AllOf(HasSubstr(" "), Not(HasSubstr("%@"))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, RandomEdits, testing::Range(0U, seedCount()));

}  // namespace
}  // namespace tramoui::test
