#include <tramoui/encoder_settings/caption_file_encoder_settings.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/marker.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

Strings engineTargetNames(const TramoJob& job) {
  Strings names;
  for (const auto& target : job.jobRef()->targets()) names.push_back(target->name.value());
  return names;
}

TramoJob::Ref chainedTo(const TramoJob& job) {
  auto next = TramoJob::initWithTarget(job.targetAtIndex(0));
  next->createTargetForSetting(movieSetting("N", "apch"));
  return next;
}

TEST(Job, SurvivesXMLAFileAndAnArchive) {
  const auto job = jobFor(makeClip("é & <b>.mov"), {movieSetting(), soundSetting()});
  job->setName("Ünï");
  job->setType(JobType::PreviewVideo);
  job->setInFrameOutFrame(3, 9);
  job->setNeedsPreProcessingForJobSC(false, true, false, true);
  job->setJobAction(JobAction::OpenJobAction());
  ASSERT_TRUE(job->writeToFile(scratch("a.job")));

  for (const auto& twin : {TramoJob::initWithXML(job->asXML().value()),
                           TramoJob::initWithContentsOfFile(scratch("a.job")),
                           Unarchiver::unarchive<TramoJob>(Archiver::archive(job).value())}) {
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->asXML(), job->asXML());
    EXPECT_EQ(twin->name(), "Ünï");
    EXPECT_EQ(twin->outFrame(), 9U);
    EXPECT_THAT(engineTargetNames(*twin), ElementsAre("HD", "Sound"));
    EXPECT_EQ(twin->targetAtIndex(0)->destinationPath(), scratch("é & <b>-HD.mov"));
    EXPECT_EQ(twin->targetAtIndex(1)->container(), twin);
  }
}

TEST(Job, CopiesAreIndependentAndHaveIdentifiersOfTheirOwn) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  Pasteboard pasteboard;
  ASSERT_TRUE(pasteboard.writeObject(*job));
  EXPECT_FALSE(job->pasteboardPropertyListForType(KRPasteboardTypeTarget));

  for (const auto& copy : {job->copy(), pasteboard.readObjects<TramoJob>().at(0)}) {
    EXPECT_FALSE(copy->container());
    EXPECT_NE(copy->uniqueID(), job->uniqueID());
    EXPECT_NE(copy->targetAtIndex(0)->uniqueID(), job->targetAtIndex(0)->uniqueID());
    copy->targetAtIndex(0)->setting()->setName("Other");
    EXPECT_EQ(job->targetAtIndex(0)->lastDestinationComponent(), "clip-HD.mov");
  }
}

TEST(Job, WhatIsNoJobGivesAnErrorButADamagedSourceStillLoads) {
  const CapturedLog log;
  for (const std::string& path :
       {scratch("missing.job"), scratchFile("text.job", "hello"),
        scratchFile("wide.job", "<job name=\"é\"/>"), scratchFile("other.job", "<batch/>")}) {
    Error error;
    EXPECT_FALSE(TramoJob::initWithContentsOfFile(path, &error)) << path;
    EXPECT_TRUE(error) << path;
  }

  const std::string xml = jobFor(makeClip("clip.mov"))->asXML().value();
  scratchFile("clip.mov", "no longer a movie");
  Error error;
  EXPECT_FALSE(TramoJob::initWithFileName(scratch("clip.mov"), &error));
  EXPECT_TRUE(error);
  const auto loaded = TramoJob::initWithXML(xml);
  ASSERT_TRUE(loaded);
  EXPECT_THAT(codes(loaded->validationErrors()), Contains(1025));
}

TEST(Job, ListChangesAreAnnouncedAndKeepTheEngineInStep) {
  const auto job = jobFor(makeClip("clip.mov"), {});
  std::vector<std::pair<ChangeKind, IndexSet>> changes;
  const auto watch = job->observe("targets", ObservingOptions::None, [&](const Change& change) {
    changes.emplace_back(change.kind, change.indexes);
  });
  const auto named = [](const char* name) {
    auto target = TramoJobTarget::initWithSetting(movieSetting(name), nullptr);
    target->setName(name);
    return target;
  };
  const auto a = named("a"), b = named("b"), c = named("c");

  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(1026));
  job->insertTarget(b, 0);
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(1026));
  job->insertTargets({a, c}, {0, 2});
  EXPECT_THAT(job->validationErrors(), IsEmpty());
  EXPECT_THAT(engineTargetNames(*job), ElementsAre("a", "b", "c"));
  job->setTargets({c, a, b});
  job->removeTarget(a);
  EXPECT_THAT(engineTargetNames(*job), ElementsAre("c", "b"));
  EXPECT_FALSE(a->container());

  using std::pair;
  EXPECT_THAT(changes, ElementsAre(pair(ChangeKind::Insertion, IndexSet{0, 2}),
                                   pair(ChangeKind::Setting, IndexSet{}),
                                   pair(ChangeKind::Removal, IndexSet{1})));
  EXPECT_THROW(job->insertObject(a, 3), std::logic_error);
  EXPECT_THROW(job->addTarget(b), std::logic_error);
}

TEST(Job, AfterTheEngineRefusesAChangeObservationFollowsTheList) {
  const auto job = jobFor(makeClip("clip.mov"));
  const auto batch = batchOf({job});
  const auto kept = job->targetAtIndex(0);
  const auto refused = TramoJobTarget::initWithSetting(movieSetting("Other"), nullptr);
  ASSERT_THAT(batch->validationErrors(), IsEmpty());

  const CapturedLog log;
  job->jobRef().get()->setFailing(true);
  job->insertObject(refused, 0);
  job->removeTarget(kept);
  job->jobRef().get()->setFailing(false);
  EXPECT_THAT(log.text(), HasSubstr("exception caught in -[TramoJob"));
  EXPECT_THAT(job->targets(), ElementsAre(kept));
  EXPECT_FALSE(refused->container());

  kept->setDestinationDirectory(scratch("nowhere"));
  EXPECT_THAT(codes(batch->validationErrors()), ElementsAre(1051));
}

TEST(Job, SettingsLargerThanTheSourceNeedsAreLeftOut) {
  Setting::List settings;
  for (const uint32_t width : {640, 160, 320, 1280}) {
    settings.push_back(movieSetting());
    settings.back()->setUptoEncodedWidth(width, width * 9 / 16);
  }
  const auto job = jobFor(makeClip("clip.mov"), {});
  EXPECT_EQ(job->largestNecessaryUpToDimensionsForSourceFromSettings(settings), (Size{320, 180}));
  EXPECT_THAT(job->settingsNoBiggerThanNecessaryForSourceFromSettings(settings),
              ElementsAre(settings[1], settings[2]));
  EXPECT_EQ(
      jobFor(makeSound("a.wav"))->settingsNoBiggerThanNecessaryForSourceFromSettings(settings),
      settings);
}

TEST(Job, TheActionIsAnnouncedAndValidatedUnlessItIsSetAsText) {
  const auto job = jobFor(makeClip("clip.mov"));
  EXPECT_FALSE(job->hasJobActionErrors());
  job->validationErrors();
  Notices notices(*job, {"hasJobAction"});

  job->setJobAction(JobAction::eMailJobAction());  // Without a recipient.
  EXPECT_THAT(notices.take(), ElementsAre("hasJobAction"));
  ASSERT_TRUE(job->hasJobActionErrors());
  EXPECT_EQ(objectAtFault(job->jobActionErrors().front()), job);

  const auto xml = job->jobActionAsXMLString();
  job->setJobActionWithXMLString("");
  EXPECT_FALSE(job->hasJobAction());
  job->setJobActionWithXMLString(xml);
  const CapturedLog log;
  job->setJobActionWithXMLString("<broken");
  EXPECT_EQ(job->jobActionAsXMLString(), xml);
  EXPECT_THAT(notices.take(), IsEmpty());

  job->setJobAction(nullptr);
  EXPECT_THAT(job->validationErrors(), IsEmpty());
}

TEST(Job, FinalizingDropsEmptyTargetsAndPreparesCaptionFiles) {
  const auto captions = Setting::captionsSettingForPurpose(tramo::CaptionSetPurpose{},
                                                           tramo::CaptionSetFormat{2}, "de");
  const auto job = jobFor(makeClip("clip.mov"), {captions, movieSetting()});
  job->addTarget(TramoJobTarget::init());
  job->targetAtIndex(1)->encoderSettings()->setRetimingPercentage(50);
  job->finalize();

  ASSERT_EQ(job->countTargets(), 2U);
  EXPECT_THAT(job->targetAtIndex(0)->destinationURL(), ::testing::EndsWith("?locale=de"));
  EXPECT_EQ(job->targetAtIndex(0)->encoderSettings()->retimingPercentage(), 50);
}

TEST(Job, ASequenceIsSubmittedAsACopyOfItsDescription) {
  const std::string folder = scratchFolder("stills");
  run("ffmpeg -v error -f lavfi -i testsrc2=s=64x36 -frames:v 3 " +
      shellQuoted(folder + "/%d.png"));
  auto url = ustrel::CSequentialImageMedia::create(
      scratch("stills.seq"), URL::fileURL(folder, true), ustrel::CTimeCode::k_rate_PAL);
  url.setQueryParameterValue("note", "kept");
  const auto job = TramoJob::initWithURL(url.string());
  const std::string output = job->createTargetForSetting(movieSetting())->destinationPath();
  EXPECT_EQ(output, scratch("stills-HD.mov"));

  const CapturedLog log;
  job->finalize();
  removeItem(scratch("stills.seq"));
  EXPECT_TRUE(
      job->sourcePath()->starts_with(TramoJob::korvidCacheDirectoryPath() + "/submission-copy-"));
  EXPECT_THAT(job->sourceURL().value(), HasSubstr("note=kept"));
  EXPECT_EQ(job->durationFrames(), 3U);
  EXPECT_EQ(job->targetAtIndex(0)->destinationPath(), output);
}

TEST(ChainedJob, TenFollowTheFirstAtOnceAndSurviveABatchFile) {
  TramoJob::List jobs{jobFor(makeClip("clip.mov"), {movieSetting("A", "apch")})};
  while (jobs.size() < 10) jobs.push_back(chainedTo(*jobs.back()));
  const auto original = batchOf(jobs);
  EXPECT_THAT(original->validationErrors(), IsEmpty());
  const auto read = reopened(*original);
  EXPECT_EQ(read->asXML(), original->asXML());

  for (const auto& batch : {original, read, original->copy()}) {
    const auto first = batch->jobs().front();
    const auto last = batch->jobs().back();
    EXPECT_THAT(last->dependencies(), ElementsAre(batch->jobAtIndex(8)));
    EXPECT_THAT(first->dependentJobs(), ElementsAre(batch->jobAtIndex(1)));

    Notices notices(*last, {"sourceURL"});
    first->targetAtIndex(0)->setting()->setName("B");
    EXPECT_EQ(last->sourcePath(), scratch("clip-B-N-N-N-N-N-N-N-N.mov"));
    videoOf(*first)->setWidth(160);
    EXPECT_EQ(last->encodedWidth(), 160);
    first->setInFrame(5);
    EXPECT_EQ(last->durationFrames(), 20U);
    EXPECT_LE(notices.take().size(), 4U);

    first->setMarkers({{7, KRMarker::initWithKind(ChapterMarkerKind, 7, "One", first)}});
    first->setAnnotations(
        {Dictionary{{kAnnotationMetaDataKey, "title"}, {kAnnotationValueKey, "T"}}});
    EXPECT_TRUE(last->markers().contains(2));
    EXPECT_EQ(last->annotations().at(0)[kAnnotationValueKey], "T");
  }
}

TEST(ChainedJob, KeepsItsMarkersAndRangeWhenTheOutputIsRenamed) {
  const auto first = jobFor(makeClip("clip.mov"));
  first->setMarkers({{7, KRMarker::initWithKind(ChapterMarkerKind, 7, "One", first)}});
  first->setPosterFrame(9);
  const auto second = chainedTo(*first);
  second->setInFrame(3);

  first->targetAtIndex(0)->setDestinationFileName("renamed");
  EXPECT_EQ(second->sourcePath(), scratch("renamed.mov"));
  EXPECT_TRUE(second->markers().contains(7));
  EXPECT_EQ(second->posterFrame(), 9);
  EXPECT_EQ(second->inFrame(), 3U);
}

TEST(ChainedJob, ItsTracksFollowTheOutput) {
  const auto first = jobFor(makeClip("clip.mov"));
  const auto second = chainedTo(*first);
  EXPECT_EQ(second->audioTracks().size(), 1U);
  first->targetAtIndex(0)->encoderSettings()->setMediaType(KRMediaTypeVideo);
  EXPECT_THAT(second->audioTracks(), IsEmpty());
}

TEST(ChainedJob, TakesAllOfASourceThatAppearedLater) {
  const auto first = jobFor(scratch("clip.mov"));
  makeClip("clip.mov");
  EXPECT_EQ(chainedTo(*first)->durationFrames(), 25U);
}

TEST(ChainedJob, ARingIsRefusedBeforeAnythingChanges) {
  const auto first = jobFor(makeClip("clip.mov"));
  const auto second = chainedTo(*first);
  const auto before = first->asXML();
  const CapturedLog log;
  first->setSource(first->targetAtIndex(0));
  first->setSource(second->targetAtIndex(0));
  first->setSourceTarget(second->targetAtIndex(0));
  EXPECT_EQ(first->asXML(), before);
  EXPECT_THAT(log.lines(), Contains(HasSubstr("The job \"clip.mov\" cannot take an output")));

  const auto target = first->targetAtIndex(0);
  first->removeTarget(target);
  EXPECT_THROW(second->addTarget(target), std::logic_error);
}

TEST(ChainedJob, ARingInABatchFileIsLeftOpen) {
  const auto first = jobFor(makeClip("clip.mov"));
  const auto second = chainedTo(*first);
  second->targetAtIndex(0)->setDestinationFileName("clip");
  first->addDependencyOnJob(second);

  const CapturedLog log;
  const auto read = reopened(*batchOf({first, second}));
  EXPECT_FALSE(read->jobAtIndex(0)->sourceTarget() && read->jobAtIndex(1)->sourceTarget());
  EXPECT_THAT(log.text(), HasSubstr("depends on it"));
}

TEST(ChainedJob, LosesItsSourceWithTheTargetOrJobThatWritesIt) {
  const auto first = jobFor(makeClip("clip.mov"));
  const auto target = first->targetAtIndex(0);
  const auto second = chainedTo(*first), sibling = chainedTo(*first), third = chainedTo(*second);
  const auto batch = batchOf({first, second, sibling, third});

  sibling->setSourceURL(std::nullopt);
  EXPECT_TRUE(target->resultIsChained());
  batch->removeJob(first);
  EXPECT_FALSE(target->resultIsChained());
  second->removeObjectFromTargetsAtIndex(0);
  for (const auto& job : {second, sibling, third}) {
    EXPECT_FALSE(job->hasSource() || job->sourceIsChained() || job->sourceTarget());
    EXPECT_THAT(job->jobRef()->dependencies->identifiers, IsEmpty());
  }
}

}  // namespace
}  // namespace tramoui::test
