/*
 * Tests how productions assign jobs to roles, keep lists of previews and audio tracks, finalize
 * and validate. A role has no storage that the tests can see apart from the job list: it belongs
 * to the first job of the matching type, so adding, replacing or removing jobs changes who holds
 * it. The last test runs two kinds of production without their settings and must change the
 * environment before anything looks for them.
 */
#include <cstdlib>

#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/job_production.h>
#include <tramoui/delivery/store_production.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

// The default job is created anew at each call, so two calls never share one.
TramoJob::Ref jobOf(JobType type, TramoJob::Ref job = TramoJob::init()) {
  job->setType(type);
  return job;
}

TEST(Production, ARoleIsTheFirstJobOfItsType) {
  const auto production = TramoJobProduction::init();
  EXPECT_TRUE(production->hasUserModifiedName());
  const auto hdr = jobOf(JobType::HDRPrimaryVideo), spare = jobOf(JobType::HDRPrimaryVideo);
  const auto sdr = jobOf(JobType::PrimaryVideo, jobFor(makeClip("clip.mov")));
  Notices notices(*production, {"stereoscopicPrimaryVideo"});

  production->setPrimaryVideo(nullptr);
  // Clearing a role that nobody holds changes nothing and must stay silent. The three calls after
  // it each change the list and give one notice apiece.
  EXPECT_THAT(notices.take(), IsEmpty());
  production->addJobs({jobOf(JobType::HDRPrimaryVideo), spare});
  // `hdr` replaces the first HDR job in its place, ahead of `spare`. `sdr` finds no job of its
  // type to replace and goes to the end, yet `allPrimaryVideos` lists it first.
  production->setHDRPrimaryVideo(hdr);
  production->setPrimaryVideo(sdr);
  EXPECT_EQ(notices.take().size(), 3U);
  EXPECT_THAT(production->jobs(), ElementsAre(hdr, spare, sdr));
  EXPECT_THAT(production->allPrimaryVideos(), ElementsAre(sdr, hdr));
  EXPECT_EQ(sdr->batch(), production);

  EXPECT_EQ(production->firstPrimaryVideoWithSource(), sdr);
  // Until now only `sdr` had a source. Once both have one, the HDR video is preferred.
  hdr->setSourceURL(sdr->sourceURL());
  EXPECT_EQ(production->firstPrimaryVideoWithSource(), hdr);
  // An empty value removes `hdr` from the list, and the role passes to `spare`, the next job of
  // that type.
  production->setValueForKey({}, "HDRPrimaryVideo");
  EXPECT_EQ(production->HDRPrimaryVideo(), spare);

  // A job of the wrong type is refused, not converted. This plain production can't make previews
  // either, although the store production below can.
  EXPECT_THROW(production->setPrimaryVideo(hdr), std::logic_error);
  EXPECT_THROW(production->newPreviewVideoWithURL("file:///a.mov"), std::logic_error);
  EXPECT_THROW(KRPrimaryVideoProxy::initWithPrimaryVideo(TramoJob::init()), std::logic_error);
  EXPECT_EQ(KRPrimaryVideoProxy::initWithPrimaryVideo(sdr)->displayName(), "clip.mov");
}

TEST(Production, PreviewsAndAudioTracksAreListsInBatchOrder) {
  const auto production = TramoJobProduction::init();
  const auto preview = jobOf(JobType::PreviewVideo), extracted = jobOf(JobType::ExtractedAudio),
             alternative = jobOf(JobType::AlternativeAudio);
  production->addJobs({extracted, jobOf(JobType::PreviewVideo), alternative});
  production->setPreviewVideos({preview});
  // Neither call removes anything: a copy is a different job, and `alternative` is no preview.
  // Setting the previews has already replaced the unnamed one.
  production->removePreviewVideo(preview->copy());
  production->removePreviewVideo(alternative);
  EXPECT_THAT(production->jobs(), ElementsAre(extracted, alternative, preview));
  // Extracted audio counts as an alternative track too, so removing all of them takes both.
  EXPECT_THAT(production->alternativeAudioTracks(), ElementsAre(extracted, alternative));
  production->removeAllAlternativeAudioTracks();
  production->removePreviewVideo(preview);
  EXPECT_THAT(production->jobs(), IsEmpty());
}

TEST(Production, FinalizingKeepsTheCleanApertureOnlyAtTheSourcesSize) {
  const std::string clip = makeClip("clip.mov");
  const auto whole = jobOf(JobType::PrimaryVideo, jobFor(clip));
  const auto scaled = jobOf(JobType::PreviewVideo, jobFor(clip));
  // The new width makes the output differ from the clip, so its tags must go, while `whole` keeps
  // the source's size. The third job has no targets, and finalizing must get past it.
  videoOf(*scaled)->setWidth(160);
  const auto production = TramoJobProduction::init();
  production->addJobs({whole, scaled, jobOf(JobType::HDRPrimaryVideo, jobFor(clip, {}))});
  production->finalize();
  EXPECT_EQ(videoOf(*whole)->valueForKey("addCleanApertureTags"), true);
  EXPECT_EQ(videoOf(*scaled)->valueForKey("addCleanApertureTags"), false);
}

TEST(Production, AnOutputMustNotOverwriteAnyOfItsSources) {
  const auto first = jobFor(makeClip("clip.mov")), second = jobFor(makeClip("clip-HD.mov"));
  // The batch gets copies because a job belongs to the batch it is added to, and the originals are
  // needed for the production. The same conflict is only a possible failure in a batch but a
  // certain one in a production.
  EXPECT_TRUE(
      IsTramoUIMayFailError(batchOf({first->copy(), second->copy()})->validationErrors().at(0)));
  const auto production = TramoJobProduction::init();
  production->addJobs({first, second});
  EXPECT_TRUE(IsTramoUIWillFailError(production->validationErrors().at(0)));
}

// Each test has a process of its own, in which the resources have not been looked for yet.
TEST(Production, WithoutItsSettingsMakesTargetsWithoutOne) {
  const std::string resources = scratchFolder("no resources");
  // This has to come before the first request for a setting. The two assertions stop the test if
  // the empty folder was not used.
  setenv("TRAMO_RESOURCES", resources.c_str(), 1);
  ASSERT_EQ(KRIMFProduction::iMFVideoSetting(), nullptr);
  ASSERT_EQ(KRSonvexStoreProduction::sonvexHDRVideoSetting(), nullptr);

  const std::string clip = makeClip("clip.mov");
  const std::string sound = URL::fileURL(makeSound("sound.wav")).string();
  const auto imf = KRIMFProduction::init();
  const auto store = KRSonvexStoreProduction::init();
  imf->primaryVideo()->setSourceFileName(clip);
  imf->addAlternativeAudioTrack(imf->newAlternativeAudioTrackWithURL(sound));
  store->primaryVideo()->setSourceFileName(clip);
  store->addAlternativeAudioTrack(store->newAlternativeAudioTrackWithURL(sound));
  store->addPreviewVideo(store->newPreviewVideoWithURL(URL::fileURL(clip).string()));
  const std::shared_ptr<TramoJobProduction> productions[] = {imf, store};
  for (const auto& production : productions) {
    SCOPED_TRACE(production->className());
    for (const auto& job : production->jobs()) {
      // The count is asserted first, as the next line needs a target to look at. A missing setting
      // must not cost the job its target.
      ASSERT_EQ(job->countTargets(), 1U);
      EXPECT_EQ(job->targetAtIndex(0)->setting(), nullptr);
    }
    EXPECT_THAT(production->validationErrors(), Not(IsEmpty()));
    // Validation, finalizing and reopening all have to cope with null settings, and the saved copy
    // must report the same codes.
    production->finalize();
    EXPECT_EQ(codes(reopened(*production)->validationErrors()),
              codes(production->validationErrors()));
  }
}

}  // namespace
}  // namespace tramoui::test
