/*
 * Drives a store production the way a user would, by setting sources, languages, ranges, captions
 * and filters on its jobs, and checks what it passes on between them and which error codes it
 * reports. The fixture's sdr, hdr and holder are jobs inside the production, so a change to one of
 * them acts on it directly. Errors are read as a list of codes, often compared in order. Other
 * tests finalize the production for its targets and output names, or reopen it from a batch file
 * to see what survives.
 */
#include <tramoui/captions/caption_set.h>
#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/store_production.h>
#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/platform/notification_center.h>
#include <tramoui/settings/filter.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

using Store = KRSonvexStoreProduction;
using JobRef = TramoJob::Ref;

std::string urlOf(const std::string& path) {
  return URL::fileURL(path).string();
}

// Four seconds give 96 frames at 24 fps and 100 at 25, and the frame numbers in the tests below
// rest on that.
std::string film(const std::string& name, const std::string& rate = "24") {
  return makeClip(name, {.size = "160x90", .rate = rate, .seconds = 4});
}

// The only caption runs from second 1 to second 2, so a test can trim a video to end before it or
// after it.
KRCaptionSet::Ref subtitles(const std::string& name, const std::string& language) {
  const auto set = KRCaptionSet::initWithURL(
      URL::fileURL(scratchFile(name, "1\n00:00:01,000 --> 00:00:02,000\nHello\n")));
  set->setLanguageIdentifier(language);
  return set;
}

class StoreProduction : public testing::Test {
 protected:
  /// A language and a first chapter, without which a video is in error.
  static void complete(const JobRef& video) {
    video->setLanguageIdentifier("en");
    const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 0, "Start", video);
    // At 24 fps frame 48 is two seconds in, which is frame 50 for a video at 25 fps.
    marker->setImageFrame(48);
    video->setMarkers({{0, marker}});
  }

  JobRef addTrack(const std::string& name, const std::string& language) {
    JobRef track = production->newAlternativeAudioTrackWithURL(urlOf(makeSound(name)));
    track->setLanguageIdentifier(language);
    production->addAlternativeAudioTrack(track);
    return track;
  }

  std::vector<int64_t> errors() { return codes(production->validationErrors()); }

  // Must stay the first member: the ones below are initialized from it, and members are
  // initialized in the order of their declaration.
  std::shared_ptr<Store> production = Store::init();
  std::shared_ptr<SonvexStorePackageAction> action =
      std::dynamic_pointer_cast<SonvexStorePackageAction>(production->jobActionBatch());
  JobRef sdr = production->primaryVideo();
  JobRef hdr = production->HDRPrimaryVideo();
  JobRef holder = production->stereoscopicHDRPrimaryVideo();
};

TEST_F(StoreProduction, StartsWithFourVideosAndNoContent) {
  EXPECT_EQ(production->jobs(), production->allPrimaryVideos());
  EXPECT_EQ(production->jobCount(), 4U);
  // Code 0 stands alone while no video has a source; it goes once sdr has one and is complete.
  EXPECT_THAT(errors(), ElementsAre(0));
  EXPECT_EQ(videoOf(*sdr)->codec4cc(), "apch");
  for (const JobRef& video : {hdr, holder}) {
    // The HDR videos default to ProRes 4444 in PQ, the SDR one to ProRes 422 HQ.
    EXPECT_EQ(videoOf(*video)->codec4cc(), "ap4h");
    EXPECT_EQ(Value(videoOf(*video)->colorSpace()), Value(KRColorSpace::ITUR2020PQColorSpace()));
  }
  sdr->setSourceFileName(film("Film.mov"));
  EXPECT_TRUE(sdr->isPrimaryAudio());
  complete(sdr);
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(StoreProduction, GoesFromMediaToABatchFileAndBack) {
  sdr->setSourceFileName(film("Film.mov"));
  hdr->setSourceFileName(film("Bright.mov", "25"));
  complete(sdr);
  const JobRef preview = production->newPreviewVideoWithURL(urlOf(film("Trailer.mov")));
  preview->setLanguageIdentifier("en");
  preview->setTerritoryCountryCodes({"WW"});
  production->addPreviewVideo(preview);
  // The holder has no source of its own, yet its captions must survive the batch file.
  holder->setCaptionSets({subtitles("Film.srt", "en")});
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("Package")));
  // One error is left on purpose, so that the reopened production has a code to reproduce.
  EXPECT_THAT(errors(), ElementsAre(1));

  production->finalize();
  EXPECT_TRUE(
      fileExists(Store::nonFinalizedBatchHistoryURLForBatchID(*production->batchID())->path()));
  EXPECT_EQ(sdr->targetAtIndex(0)->destinationPath(), scratch("Package/Film_Monoscopic.mov"));
  const auto again = std::dynamic_pointer_cast<Store>(reopened(*production));
  ASSERT_TRUE(again);
  EXPECT_EQ(codes(again->validationErrors()), errors());
  EXPECT_EQ(outputNames(*again), outputNames(*production));
  EXPECT_EQ(again->stereoscopicHDRPrimaryVideo()->captionSets().size(), 1U);

  // The fixture still holds sdr, hdr, holder and the action at this point, so the pointer expires
  // only if none of them owns the production.
  const std::weak_ptr<Object> freed = production;
  production.reset();
  EXPECT_TRUE(freed.expired());
}

TEST_F(StoreProduction, FillsItsRolesFromAnSDRVideoWithoutATarget) {
  // Leaves a single job with no target to take a setting from. Copying and reopening must both
  // bring back the other three roles, and any target they have must come with a setting.
  sdr->setTargets({});
  for (const JobRef& video : {hdr, production->stereoscopicPrimaryVideo(), holder}) {
    production->removeJob(video);
  }
  for (const auto& again : {production->copy(), reopened(*production)}) {
    ASSERT_EQ(again->jobCount(), 4U);
    for (const JobRef& video : again->jobs()) {
      for (const auto& target : video->targets()) EXPECT_TRUE(target->setting());
    }
  }
}

TEST_F(StoreProduction, VideosShareTheirPropertiesAtTheSameTimes) {
  sdr->setSourceFileName(film("Film.mov"));
  complete(sdr);
  // Frames 24 to 72 are seconds 1 to 3, so the 25 fps video must get 25 to 75. A frame number
  // copied as it is would be wrong there.
  sdr->setInFrameOutFrame(24, 72);
  hdr->setSourceFileName(film("Bright.mov", "25"));
  EXPECT_EQ(sdr->outFrame(), 72U) << "the new source's own range must not come back";
  EXPECT_EQ(hdr->inFrame(), 25U);
  EXPECT_EQ(hdr->outFrame(), 75U);
  // An unset poster frame is a special value and must pass through without being converted.
  EXPECT_EQ(hdr->posterFrame(), kInvalidPosterFrame);
  EXPECT_EQ(hdr->languageIdentifier(), "en");
  EXPECT_EQ(hdr->markers().at(0)->imageFrame(), 50U);

  // Now the other way: frame 50 at 25 fps is second 2, which is key 48 in sdr, and poster frame 75
  // is second 3, which is 72.
  const auto marker = KRMarker::initWithKind(ChapterMarkerKind, 50, "Middle", hdr);
  hdr->setMarkers({{50, marker}});
  hdr->setPosterFrame(75);
  EXPECT_EQ(sdr->markers().at(48)->time().getCMTime(), MediaTime(2, 1));
  // The marker given to hdr keeps its own frame, so sdr can't have been handed the same object
  // with its frame changed.
  EXPECT_EQ(marker->frame(), 50U);
  EXPECT_EQ(sdr->posterFrame(), 72);
  // Without a source the holder takes no range.
  EXPECT_EQ(holder->inFrame(), 0U);

  // Taking the source away from one video must not reset the range of the others.
  hdr->setSourceURL(std::nullopt);
  EXPECT_EQ(sdr->inFrame(), 24U);
  // Source and destination must differ, or the call throws.
  EXPECT_THROW(production->copyPrimaryVideoPropertiesFrom(sdr, sdr), std::logic_error);
}

TEST_F(StoreProduction, ADescriptiveAudioFileReachesEveryVideoAndLeavesAgain) {
  sdr->setSourceFileName(film("Film.mov"));
  hdr->setSourceFileName(film("Bright.mov", "25"));
  // An odd in point shows that spreading the narration, or loading Deep.mov later, doesn't disturb
  // the range.
  sdr->setInFrame(7);
  const URL narration = URL::fileURL(makeSound("Narration.wav"));
  sdr->setAdditionalDescriptiveAudioFile(narration);
  // This video gets its source only after the narration was set, so it has to pick the file up on
  // arrival.
  const JobRef late = production->stereoscopicPrimaryVideo();
  late->setSourceFileName(film("Deep.mov"));
  for (const JobRef& video : {sdr, hdr, late})
    EXPECT_EQ(video->additionalDescriptiveAudioFile(), narration);
  EXPECT_EQ(sdr->inFrame(), 7U);

  // Removal spreads from any video, not just from the one where the file was added.
  hdr->setAdditionalDescriptiveAudioFile(std::nullopt);
  EXPECT_EQ(sdr->additionalDescriptiveAudioFile(), std::nullopt);
}

TEST_F(StoreProduction, ImageFiltersComeFromTheSDRSettingAndAudioFiltersFromAny) {
  const auto sdrSetting = production->primaryVideoSetting();
  const auto hdrSetting = production->HDRPrimaryVideoSetting();
  const auto stereoSetting = production->stereoscopicPrimaryVideoSetting();
  // Set on the HDR setting, the audio filter must appear in the SDR one, and switching it off must
  // reach the stereoscopic one.
  hdrSetting->setAudioFilters({KRFilter::audioFilters()[0]->copy()});
  ASSERT_EQ(sdrSetting->audioFilters().size(), 1U);
  hdrSetting->audioFilters()[0]->setEnabled(false);
  EXPECT_FALSE(stereoSetting->audioFilters().at(0)->isEnabled());
  // The lists hold equal filters but not the same objects, so each setting can be changed without
  // sharing state behind the production's back.
  EXPECT_NE(stereoSetting->audioFilters(), hdrSetting->audioFilters());

  // Image filters set on the HDR setting stay there, since only the SDR setting hands them on.
  hdrSetting->setImageFilters({KRFilter::imageFilters()[0]->copy()});
  EXPECT_THAT(stereoSetting->imageFilters(), IsEmpty());
  // Replaces the SDR setting with a copy. The production must now follow the new object, which is
  // why it is fetched again below instead of using sdrSetting.
  sdr->targetAtIndex(0)->setSetting(sdrSetting->copy());
  production->primaryVideoSetting()->setImageFilters(
      {KRFilter::imageFilters()[0]->copy(), KRFilter::imageFilters()[1]->copy()});
  EXPECT_EQ(hdrSetting->imageFilters().size(), 2U);
}

TEST_F(StoreProduction, ThereIsOnePrimaryAudio) {
  const JobRef track = addTrack("Mix.wav", "de");
  // While sdr has no language the track keeps its "de"; as soon as sdr gets "fr", the primary
  // audio follows it.
  production->setJobIsPrimaryAudio(true, track);
  EXPECT_EQ(track->languageIdentifier(), "de");
  sdr->setSourceFileName(film("Film.mov"));
  sdr->setLanguageIdentifier("fr");
  EXPECT_FALSE(sdr->isPrimaryAudio());
  EXPECT_EQ(track->languageIdentifier(), "fr");
  // A descriptive track can't be the primary audio, so the role falls back to sdr.
  track->setIsDescriptiveAudio(true);
  EXPECT_TRUE(sdr->isPrimaryAudio());

  const JobRef spatial = production->newAlternativeAudioTrackWithURL(
      urlOf(makeMedia("Objects.adm", "-f lavfi -i sine=d=1 -f wav")));
  production->addAlternativeAudioTrack(spatial);
  // Making a spatial file the primary audio also turns on its stereo downmix, while its target
  // goes on using all source properties and keeps the .adm extension.
  production->setJobIsPrimaryAudio(true, spatial);
  EXPECT_FALSE(sdr->isPrimaryAudio());
  EXPECT_TRUE(spatial->downMixSpatialTo2_0());
  EXPECT_TRUE(first_target::setting(spatial)->usesAllSourceProperties());
  EXPECT_EQ(outputNames(*reopened(*production)).back(), "Objects.adm");
  // Removing the holder of the role must not leave the production without a primary audio.
  production->removeAlternativeAudioTrack(spatial);
  EXPECT_TRUE(sdr->isPrimaryAudio());
}

TEST_F(StoreProduction, VideoRulesFireAndClear) {
  hdr->setSourceFileName(film("Bright.mov", "25"));
  complete(hdr);
  // HDR without SDR is only a possible failure at first. Once the SDR version is to be made from
  // Dolby Vision metadata, the missing metadata file makes it a certain one.
  EXPECT_THAT(errors(), ElementsAre(1038));
  EXPECT_TRUE(IsTramoUIMayFailError(production->validationErrors()[0]));
  // Validating again inside modification mode must replace the error, not add a second 1038.
  production->enterBatchModificationMode();
  production->validate();
  EXPECT_THAT(errors(), ElementsAre(1038));
  production->exitBatchModificationMode();
  action->setCreateSDRFromDVMetadata(true);
  EXPECT_TRUE(IsTramoUIWillFailError(production->validationErrors().at(0)));
  hdr->setDolbyVisionMetadataURL(URL::fileURL(scratchFile("Vision.xml", "<a/>")));
  EXPECT_THAT(errors(), IsEmpty());

  sdr->setSourceFileName(film("Film.mov"));
  // A real SDR source makes the derived one pointless, so the flag clears itself.
  EXPECT_FALSE(action->createSDRFromDVMetadata());
  hdr->setLanguageIdentifier(std::nullopt);
  EXPECT_THAT(errors(), ElementsAre(1, 1027));
  sdr->setLanguageIdentifier("en");
  // Dropping the HDR video takes its errors along.
  production->setHDRPrimaryVideo(nullptr);
  EXPECT_THAT(errors(), IsEmpty());

  // Code 3 comes once the stereoscopic video and the holder both have sources, and goes when the
  // holder loses its own.
  production->stereoscopicPrimaryVideo()->setSourceFileName(film("Deep.mov"));
  holder->setSourceFileName(film("Deep and bright.mov"));
  EXPECT_THAT(errors(), Contains(3));
  holder->setSourceURL(std::nullopt);
  EXPECT_THAT(errors(), Not(Contains(3)));
}

TEST_F(StoreProduction, TheStoreTakesHDRValuesFromTheDolbyVisionFile) {
  hdr->setSourceFileName(film("Bright.mov"));
  hdr->resetHDR10Metadata();
  // A maximum luminance of 0 is an error only while no Dolby Vision file is set; the value itself
  // is never corrected here.
  hdr->setDisplayLuminanceMax(0);
  EXPECT_THAT(errors(), Contains(1048));
  hdr->setDolbyVisionMetadataURL(URL::fileURL(scratchFile("Vision.xml", "<a/>")));
  EXPECT_THAT(errors(), Not(Contains(1048)));
}

TEST_F(StoreProduction, AudioAndPreviewRulesFireAndClear) {
  addTrack("One.wav", "de");
  const JobRef second = addTrack("Two.wav", "de");
  EXPECT_THAT(errors(), ElementsAre(1039));
  // Of two tracks with the same language, the later one is blamed.
  EXPECT_EQ(objectAtFault(production->validationErrors()[0]), second);
  second->setLanguageIdentifier("fr-FR");
  EXPECT_THAT(errors(), IsEmpty());

  const JobRef preview = production->newPreviewVideoWithURL(urlOf(film("Trailer.mov")));
  preview->setLanguageIdentifier("en");
  preview->setTerritoryCountryCodes({"DE"});
  production->addPreviewVideo(preview);
  // A preview limited to "DE" is in error; adding "WW" beside it is enough, so "DE" can stay.
  EXPECT_THAT(errors(), ElementsAre(1));
  preview->setTerritoryCountryCodes({"DE", "WW"});
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(StoreProduction, APreviewIsEncodedInTheRangeOfItsSource) {
  // The tags mark this clip as PQ in BT.2020, and that alone must move the preview from ProRes 422
  // HQ to 4444.
  const std::string pq =
      makeClip("Bright trailer.mov",
               {.video = "-c:v prores_ks -profile:v 3 -color_primaries bt2020 -color_trc smpte2084 "
                         "-colorspace bt2020nc"});
  EXPECT_EQ(videoOf(*production->newPreviewVideoWithURL(urlOf(pq)))->codec4cc(), "ap4h");
  EXPECT_EQ(videoOf(*production->newPreviewVideoWithURL(urlOf(film("Trailer.mov"))))->codec4cc(),
            "apch");
}

TEST_F(StoreProduction, CaptionRulesFireAndClear) {
  sdr->setSourceFileName(film("Film.mov"));
  complete(sdr);
  // The first two sets share a language, the first and the last a file name in different folders.
  // The first set is thus in two conflicts and the others in one each, which adds up to the four
  // codes expected.
  const KRCaptionSet::List sets{subtitles("a/One.srt", "en"), subtitles("Two.srt", "en"),
                                subtitles("b/One.srt", "de")};
  const auto captionErrors = [&] {
    auto found = errors();
    // Keeps only 1022 to 1024, since the production may have other errors that don't matter here.
    std::erase_if(found, [](int64_t code) { return code < 1022 || code > 1024; });
    return found;
  };
  holder->setCaptionSets(sets);
  EXPECT_THAT(captionErrors(), ElementsAre(1022, 1023, 1022, 1023));
  sets[1]->setLanguageIdentifier("fr");
  // Without a URL there is no file name to clash, but the captions stay in the sets and are still
  // checked against the range below.
  sets[0]->setURL(std::nullopt);
  sets[2]->setURL(std::nullopt);
  EXPECT_THAT(captionErrors(), IsEmpty());
  // Frame 12 is half a second in, before the caption begins at second 1, so all three sets are
  // reported. Frame 90 is 3.75 seconds, past its end at second 2.
  sdr->setOutFrame(12);
  EXPECT_THAT(captionErrors(), ElementsAre(1024, 1024, 1024));
  sdr->setOutFrame(90);
  EXPECT_THAT(captionErrors(), IsEmpty());
}

TEST_F(StoreProduction, CaptionsMoveToTheirHolderAndAreRetimedOncePerSource) {
  sdr->setSourceFileName(film("Film.mov"));
  sdr->setCaptionSets({subtitles("Film.srt", "en")});
  const auto again = std::dynamic_pointer_cast<Store>(reopened(*production));
  // Captions set on the SDR video are found on the holder after reopening, and no longer on the
  // SDR video.
  EXPECT_THAT(again->primaryVideo()->captionSets(), IsEmpty());
  const auto set = again->primaryVideoThatContainsCaptionSets()->captionSets().at(0);

  int edits = 0;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      KRCaptionSetCaptionsDidChangeNotification, set, [&](const Notification&) { ++edits; });
  again->HDRPrimaryVideo()->setSourceFileName(film("Bright.mov", "30000/1001"));
  // Several videos may react to one new source, but the captions must be changed just once.
  EXPECT_EQ(edits, 1);
  // One second is 29.97 frames at this rate. The start is cut to frame 29, about 0.968 seconds,
  // where rounding would have given frame 30.
  EXPECT_EQ(set->captions().at(0)->KRTimeRange().start, MediaTime(29 * 1001, 30000));
}

TEST_F(StoreProduction, EachViewGetsATargetAndCaptionsKeepTheirs) {
  holder->setSourceFileName(film("Left.mov"));
  // Makes the source the left eye and adds the right eye from a second file, so finalize has two
  // views to write.
  holder->videoTracks().at(0)->setPurpose(trackPurpose::LeftEye);
  holder->videoTracksFromAdditionalFilesDidUpdateForIndex(0, URL::fileURL(film("Right.mov")),
                                                          trackPurpose::RightEye, true);
  holder->setShouldSaveCaptionsAsSeparateFiles(true);
  holder->setCaptionSets({subtitles("Film.srt", "en")});
  const auto unformatted = holder->targetAtIndex(0)->destinationTemplate()->copy();
  // With an empty format the suffix has nothing to attach to, yet both views must still end in
  // their own.
  unformatted->setFormat("");
  holder->targetAtIndex(0)->setDestinationTemplate(unformatted);
  production->finalize();

  // One target for each eye and one for the captions. The right eye's file is named after the main
  // source, Left, plus its suffix.
  ASSERT_EQ(holder->countTargets(), 3U);
  EXPECT_THAT(holder->targetAtIndex(1)->destinationPath(), testing::EndsWith("/Left_Right.mov"));
  EXPECT_THAT(*holder->targetAtIndex(0)->destinationTemplate()->format(),
              testing::EndsWith("_Left"));
  EXPECT_THAT(*holder->targetAtIndex(1)->destinationTemplate()->format(),
              testing::EndsWith("_Right"));
  EXPECT_THAT(videoOf(*holder, 1)->videoMediaEncoderSettingsRef()->purposes(),
              ElementsAre(trackPurpose::RightEye));
  EXPECT_EQ(holder->captionTargets().size(), 1U);
  EXPECT_EQ(holder->captionSets().size(), 1U);
  // A purpose without a suffix of its own gives this text instead of an empty one, which would let
  // two names collide.
  EXPECT_EQ(Store::suffixForPurpose(trackPurpose::MultiView), "unknown-purpose");
}

TEST_F(StoreProduction, SurvivesForeignJobsAndActions) {
  sdr->setSourceFileName(film("Film.mov"));
  // Removes the usual sources of settings: sdr has no target, the HDR video is gone, the added job
  // has only a sound setting, and the action is not a store action.
  sdr->setTargets({});
  production->setHDRPrimaryVideo(nullptr);
  production->addJob(jobFor(film("Other.mov"), {soundSetting()}));
  production->setJobActionBatch(OpenJobActionBatch::init());
  const auto again = std::dynamic_pointer_cast<Store>(reopened(*production));
  ASSERT_TRUE(again->HDRPrimaryVideoSetting()) << "made from the store's own setting";
  // Rebuilding the HDR video must not fall back on the sound setting of the foreign job.
  EXPECT_EQ(videoOf(*again->HDRPrimaryVideo())->codec4cc(), "ap4h");
  again->HDRPrimaryVideo()->setSourceFileName(film("Bright.mov"));
  again->finalize();
  EXPECT_THAT(codes(again->validationErrors()), Contains(1026));
  // The sound output gets the same suffix that finalize gives to the SDR film.
  EXPECT_THAT(outputNames(*again), Contains(HasSubstr("_Monoscopic.aif")));
}

}  // namespace
}  // namespace tramoui::test
