/*
 * Tests the caption sets of a job and the caption file targets that follow from them. Sets are
 * added, edited, moved and removed, and the tests then check that the targets keep the order,
 * language and format of the sets and that errors reach the batch. Many tests compare a batch's
 * XML with that of the same batch reopened: a target left with old caption details would make the
 * two differ. Caption targets appear when the job is told to save captions separately, or when its
 * action publishes them.
 */
#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/platform/path.h>

#include "captions/captions.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

// The language and the extension of each caption target.
Strings captionOutputs(const TramoJob& job) {
  Strings outputs;
  for (const auto& target : job.captionTargets()) {
    const auto encoder = std::dynamic_pointer_cast<KRCaptionFileEncoderSettings>(
        target->setting()->encoderSettings());
    // A set without a language gives an entry that starts with the dot, such as ".itt".
    outputs.push_back(encoder->localeIdentifier().value_or("") + "." +
                      pathExtension(target->destinationPath()));
  }
  return outputs;
}

TEST(JobCaptions, CaptionTargetsStayInStepWithTheSets) {
  const auto job = jobFor(makeClip("clip.mov"));
  // The folder is set on the video target before any caption target exists, and the caption target
  // made later has to land in the same one.
  job->targetAtIndex(0)->setDestinationDirectory(scratchFolder("out"));
  const auto english = setOf(kITT);
  job->setCaptionSets({english});
  job->setShouldSaveCaptionsAsSeparateFiles(true);
  EXPECT_THAT(captionOutputs(*job), ElementsAre("en.itt"));
  EXPECT_EQ(english->target()->parentDestinationComponent(), scratch("out"));

  // The new set goes in front, so its target must too: targets follow the order of the sets, not
  // the order in which they were made.
  job->insertCaptionSets({setOf(kSRT, {}, "de")}, {0});
  EXPECT_THAT(captionOutputs(*job), ElementsAre("de.srt", "en.itt"));
  EXPECT_EQ(job->captionSetForTarget(job->captionTargets()[1]), english);
  // Only the iTT set counts as a subtitle object here; the SRT set beside it does not.
  EXPECT_THAT(job->subtitleObjects(), ElementsAre(english));
  english->setLanguageIdentifier("es");
  // Replacing the first set must leave the second alone, including the language it was just given.
  job->replaceCaptionSetsAtIndexes({0}, {setOf(kSCC, {}, "fr")});
  EXPECT_THAT(captionOutputs(*job), ElementsAre("fr.scc", "es.itt"));

  job->removeCaptionSetsAtIndexes({1});
  EXPECT_THAT(captionOutputs(*job), ElementsAre("fr.scc"));
  EXPECT_FALSE(english->job());
  job->setShouldSaveCaptionsAsSeparateFiles(false);
  // With separate files switched off, just the video target is left.
  EXPECT_EQ(job->countTargets(), 1);
  // The edits above must leave undo registration switched on when they are done.
  EXPECT_TRUE(job->isUndoRegistrationEnabled());
}

// Each target's setting describes the captions of the source, as a batch file keeps them.
TEST(JobCaptions, EveryTargetFollowsTheLanguageFormatAndPurposeOfTheSets) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto set = setOf(kITT);
  job->setCaptionSets({set});
  // Language and purpose change after the job has taken the set, so the target's setting has to
  // follow later edits and not just the first assignment.
  set->setLanguageIdentifier("de");
  set->setPurpose(KRCaptionSetPurpose::BurnIn);
  const auto batch = batchOf({job});
  EXPECT_EQ(reopened(*batch)->asXML(), batch->asXML());
  EXPECT_THAT(*batch->asXML(), HasSubstr("locale=\"de\"/>"));
}

TEST(JobCaptions, ABurnedInSetDoesNotTakeTheTargetOfTheNext) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto burned = setOf(kITT, {}, "de");
  burned->setPurpose(KRCaptionSetPurpose::BurnIn);
  // The burned-in set comes first but needs no file. Targets therefore cannot be paired with sets
  // by position: the one file belongs to the second set.
  job->setShouldSaveCaptionsAsSeparateFiles(true);
  job->setCaptionSets({burned, setOf(kITT)});
  // Runs the job's validation again, which must not disturb the pairing.
  job->resetValidationErrors();
  EXPECT_THAT(captionOutputs(*job), ElementsAre("en.itt"));
  // Removing the set without a file must not take the other set's target with it.
  job->removeCaptionSetsAtIndexes({0});
  EXPECT_THAT(captionOutputs(*job), ElementsAre("en.itt"));
}

TEST(JobCaptions, AnActionThatPublishesFilesGetsThemInTheFormatOfTheSet) {
  const auto job = jobFor(makeClip("clip.mov"));
  job->setCaptionSets({setOf(kSRT)});
  // The job is not told to save captions separately; the action alone calls for the file.
  job->setJobAction(VimeoJobAction::init());
  EXPECT_THAT(captionOutputs(*job), ElementsAre("en.srt"));
}

TEST(JobCaptions, TargetsThatAnActionMakesTakeTheFormatOfTheirSetsAtOnce) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  // The action comes before the sets, so the targets are made while the sets are being assigned.
  job->setJobAction(VimeoJobAction::init());
  job->setCaptionSets({setOf(kSRT), setOf(kITT, {}, "de")});
  for (const auto& target : job->captionTargets()) {
    const auto encoder = std::dynamic_pointer_cast<KRCaptionFileEncoderSettings>(
        target->setting()->encoderSettings());
    // The format has to be settled already, with no validation pass in between.
    EXPECT_FALSE(encoder->format()->isAutomatic());
  }
  EXPECT_THAT(captionOutputs(*job), ElementsAre("en.srt", "de.itt"));
  EXPECT_EQ(batch->asXML(), reopened(*batch)->asXML());
}

TEST(JobCaptions, EveryTargetSeesTheNewLanguageOfASet) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  const auto english = setOf(kITT);
  job->setCaptionSets({english, setOf(kSCC, {}, "de")});
  job->setShouldSaveCaptionsAsSeparateFiles(true);
  constexpr int64_t kCharactersLimited = underlying(tramo::Finding::CaptionCharactersLimited);
  // One set is English and the other German, so the limits of the closed-caption file do not touch
  // the iTT text. They do once both sets have the same language.
  EXPECT_THAT(codes(settledErrors(*batch)), Not(Contains(kCharactersLimited)));

  // The closed-caption file now also stands for a timed-text set, whose characters it limits.
  english->setLanguageIdentifier("de");
  EXPECT_THAT(codes(settledErrors(*batch)), Contains(kCharactersLimited));
  EXPECT_EQ(batch->asXML(), reopened(*batch)->asXML());
}

TEST(JobCaptions, ASetBelongsToTheLastJobThatTookIt) {
  const auto first = jobFor(makeClip("clip.mov"));
  auto second = TramoJob::init();
  // This job's source is a target of the first job, so it sees the first job's captions without
  // owning the set.
  const auto chained = TramoJob::initWithTarget(first->targetAtIndex(0));
  const auto set = setOf(kITT, {subtitle("a", seconds(0, 0.4))});
  first->setCaptionSets({set});
  EXPECT_EQ(set->job(), first);
  EXPECT_THAT(texts(chained->captionSets().at(0)->captions()), ElementsAre("a"));

  // A set that stays in the list is not timed again.
  Notices notices(*set->captions()[0], {"timeRange"});
  first->insertCaptionSets({setOf(kSRT)}, {0});
  EXPECT_THAT(notices.take(), IsEmpty());

  second->setCaptionSets({set});
  // Clearing the first job's list comes after the second job took the set, and must not undo the
  // new link.
  first->setCaptionSets({});
  EXPECT_EQ(set->job(), second);
  // A set does not keep its job alive: once the last reference goes, the set has no job.
  second.reset();
  EXPECT_FALSE(set->job());
}

TEST(JobCaptions, TheirErrorsReachTheBatchAndSurviveItsFile) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  EXPECT_THAT(batch->validationErrors(), IsEmpty());
  // Three lines of text in a set without a language give two errors. Naming Japanese clears both,
  // so the text alone is not what fails.
  const auto set = setOf(kITT, {subtitle("a\nb\nc", seconds(0, 0.4))});
  job->setCaptionSets({set});
  set->setLanguageIdentifier(std::nullopt);
  EXPECT_THAT(codes(settledErrors(*batch)), ElementsAre(1020, 1075));
  EXPECT_THAT(codes(settledErrors(*reopened(*batch))), ElementsAre(1020, 1075));
  set->setLanguageIdentifier("ja");
  EXPECT_THAT(settledErrors(*batch), IsEmpty());
}

TEST(JobCaptions, APrimaryVideoCannotHaveSubtitlesBothBurnedInAndAsFiles) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  job->setType(JobType::PrimaryVideo);
  job->setContainsTextInVideo(true);
  job->setBurnedSubtitlesLanguageIdentifier("en");
  // The burned-in language is no conflict until there is also a subtitle file.
  EXPECT_THAT(codes(job->validationErrors()), Not(Contains(1032)));
  job->setCaptionSets({setOf(kSCC), setOf(kITT)});
  EXPECT_THAT(codes(job->validationErrors()), Contains(1032));
  EXPECT_EQ(job->captionSets()[0]->jobForTiming(), job);
  // The closed-caption set stays and the error goes, so it was the iTT set that clashed with the
  // burned-in text.
  job->removeCaptionSetsAtIndexes({1});
  EXPECT_THAT(codes(job->validationErrors()), Not(Contains(1032)));
}

}  // namespace
}  // namespace tramoui::test
