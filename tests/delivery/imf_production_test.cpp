/*
 * Tests an IMF production from its media and validation rules to its output names, saved form and
 * size estimate. The fixture holds a new production with its package action and main video; tests
 * give the video a clip, add described audio tracks and then check the error codes or the frames
 * that follow from the change. Audio ranges follow the main video's, so many expected numbers are
 * video frames converted to samples. A last test checks the conversions without a fixture.
 */
#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/imf_production.h>
#include <tramoui/delivery/package_actions.h>
#include <tramoui/delivery/supplemental_helper.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/job_actions/simple_actions.h>

#include "delivery/playlists.h"
#include "support/batches.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;
using Audio = KRIMFAudioMediaEncoderSettings;
using JobRef = TramoJob::Ref;

std::string urlOf(const std::string& path) {
  return URL::fileURL(path).string();
}

// The length is an exact sample count, so that a sound can match a video to the sample: 48048
// samples at 48 kHz last 1.001 s, which is 24 frames at 24000/1001. Stereo at 24 bits takes 6
// bytes per sample frame, the factor used in the size estimate below.
std::string makeSamples(const std::string& name, int64_t count, int rate = 48000) {
  return makeMedia(
      name, formatString("-f lavfi -i sine=r=%d -af atrim=end_sample=%d -ac 2 -c:a pcm_s24le", rate,
                         count));
}

class IMFProduction : public testing::Test {
 protected:
  void setVideo(const std::string& rate = "25", double seconds = 1) {
    // The counter gives each call a file name of its own, so a second video in one test doesn't
    // overwrite the first.
    video->setSourceFileName(
        makeClip(formatString("Film %d.mov", ++clips), {.rate = rate, .seconds = seconds}));
  }

  // Fills in the labels without which a track raises error 5. The defaults are a pair that
  // validates; "DX" with "FCMP" raises error 6 instead.
  static void describe(const JobRef& track, const char* contentKind = "PRM",
                       const char* elementKind = "FCMP") {
    const auto audio = first_target::audio<Audio>(track);
    audio->setMcaTitle("Film");
    audio->setMcaTitleVersion("1");
    audio->setMcaElementKind(elementKind);
    audio->setMcaContentKind(contentKind);
  }

  JobRef addTrack(const std::string& path, const std::optional<std::string>& language = "en") {
    JobRef track = production->newAlternativeAudioTrackWithURL(urlOf(path));
    track->setLanguageIdentifier(language);
    describe(track);
    production->addAlternativeAudioTrack(track);
    return track;
  }

  std::vector<int64_t> errors() { return codes(production->validationErrors()); }
  // Looks at the first error only, and `at` throws if there is none, which fails the test.
  ObjectRef atFault() { return objectAtFault(production->validationErrors().at(0)); }

  // The order of these members matters: `action` and `video` are initialized from `production`, so
  // it must be declared before them.
  std::shared_ptr<KRIMFProduction> production = KRIMFProduction::init();
  std::shared_ptr<IMFPackageAction> action =
      std::dynamic_pointer_cast<IMFPackageAction>(production->jobActionBatch());
  JobRef video = production->primaryVideo();
  int clips = 0;
};

TEST_F(IMFProduction, GoesFromMediaToABatchFileAndBack) {
  // Without a video source or any audio, both codes appear; 1 is the one that returns when a
  // production's only audio track is disabled.
  EXPECT_THAT(errors(), ElementsAre(0, 1));
  setVideo("24000/1001", 1.001);
  addTrack(makeSamples("English.wav", 48048));
  // The slash shows that a language can't add a folder to the output path: it is dropped, and the
  // name below ends in "_..de.mxf".
  addTrack(makeSamples("German.wav", 96096, 96000), "../de");
  const JobRef unnamed = addTrack(makeSamples("Unnamed.wav", 48048), std::nullopt);
  EXPECT_THAT(errors(), Contains(1027));
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("My Film (take 2).v2")));

  production->finalize();
  // Spaces and parentheses vanish from the file names, while the folder checked next keeps them. A
  // track without a language leaves its part of the name empty.
  EXPECT_THAT(outputNames(*production),
              ElementsAre("Image_MyFilmtake2.v2.mxf", testing::_, "Audio_0_MyFilmtake2.v2_en.mxf",
                          "Audio_1_MyFilmtake2.v2_..de.mxf", "Audio_2_MyFilmtake2.v2_.mxf"));
  EXPECT_EQ(unnamed->targetAtIndex(0)->parentDestinationComponent(),
            scratch("My Film (take 2).v2"));

  const auto again = std::dynamic_pointer_cast<KRIMFProduction>(reopened(*production));
  ASSERT_TRUE(again);
  EXPECT_EQ(codes(again->validationErrors()), errors());
  EXPECT_EQ(again->asXML(), production->asXML());
  // 24000/1001 is about 23.976, and the fraction is cut off, not rounded.
  EXPECT_EQ(again->destinationFrameRate(), 23);

  // The test still holds the track, the video and the action here, so this fails if one of them
  // keeps the container alive.
  const std::weak_ptr<Object> freed = unnamed->container();
  production.reset();
  EXPECT_TRUE(freed.expired());
}

TEST_F(IMFProduction, TwoVideosGetTwoNames) {
  setVideo();
  // Both videos would be written as Image_Film.mxf, so the second gets a number.
  production->HDRPrimaryVideo()->setSourceURL(video->sourceURL());
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("Film")));
  production->finalize();
  EXPECT_THAT(outputNames(*production), ElementsAre("Image_Film.mxf", "Image_Film-1.mxf"));
}

TEST_F(IMFProduction, AudioAndActionFollowTheMainVideo) {
  const JobRef track = addTrack(makeSamples("Sound.wav", 480480));
  // Out frames are inclusive: 480480 samples end at index 480479.
  EXPECT_EQ(track->outFrame(), 480479U) << "without a video there is nothing to cut it to";
  EXPECT_EQ(action->mainJobTranscodeFrameRate(), 0);
  EXPECT_EQ(action->outputs(), localizedString("IMFPackageOutput"));

  setVideo("24000/1001", 10.01);
  // One video frame at 24000/1001 lasts 2002 samples at 48 kHz. The track's range is therefore 100
  // × 2002 = 200200 to 199 × 2002 = 398398.
  video->setInFrameOutFrame(100, 199);
  EXPECT_EQ(track->inFrame(), 200200U);
  EXPECT_EQ(track->outFrame(), 398398U);
  EXPECT_EQ(action->mainJobSourceOutFrame(), 199U);
  EXPECT_DOUBLE_EQ(action->mainJobTranscodeFrameRate(), 24000.0 / 1001);
  EXPECT_EQ(action->outputs(), localizedFormat("IMFFileCount", 1, 1, 1));
  // The video part is 100 frames of 1001/24000 s at the target's bit rate, in bytes. The audio
  // part is 398398 − 200200 + 1 = 198199 samples of 6 bytes.
  const double bits = static_cast<double>(
      first_target::video<KRIMFVideoMediaEncoderSettings>(video)->bitsPerSecond());
  EXPECT_EQ(action->estimatedSize(),
            KRIMFProduction::estimatedFileSizeString(
                saturate<int64_t>(bits * 100 * 1001 / 24000 / 8) + 198199 * 6));

  // A new source is cut again at its own rate: at 96 kHz a frame lasts 4004 samples, so frame 100
  // starts at 400400.
  track->setSourceFileName(makeSamples("Fine.wav", 960960, 96000));
  EXPECT_EQ(track->inFrame(), 400400U);

  production->setStartTimeCodeStr("01:00:00:00");
  // Time codes count 24 frames a second at this rate, so one hour is 3600 × 24 = 86400.
  EXPECT_EQ(action->mainJobStartTimeCodeFrame(), 86400U);
  production->setStartTimeCodeStr("None");
  EXPECT_FALSE(action->cPLHasTimeCode());

  const JobRef other = KRIMFProduction::newPrimaryVideo();
  other->setSourceFileName(makeClip("Other.mov"));
  production->setPrimaryVideo(other);
  // The new video's last frame is 24, and at 25 frames a second each frame lasts 96000 / 25 = 3840
  // samples. Removing the video afterwards leaves this cut in place.
  EXPECT_EQ(track->outFrame(), 24U * 3840);
  production->setPrimaryVideo(nullptr);
  EXPECT_EQ(action->mainJobSourceOutFrame(), 0U);
  EXPECT_EQ(track->outFrame(), 24U * 3840);
}

// A main video made from a track's output takes its timing from that track, so the track is not
// cut to the main video in turn: each cut would shorten the output that the video follows.
TEST_F(IMFProduction, ATrackThatTheMainVideoIsMadeFromKeepsItsRange) {
  const JobRef track = addTrack(makeSamples("Sound.wav", 48000));
  const JobRef other = addTrack(makeSamples("Other.wav", 48000));
  // `between` links the two: it takes the track's output as its source, and its own output becomes
  // the video's source. The dependency is thus indirect and must be found through the chain.
  const JobRef between = TramoJob::initWithTarget(track->targetAtIndex(0));
  between->createTargetForSetting(KRIMFProduction::iMFAudioSetting());
  production->addJob(between);
  video->setSource(between->targetAtIndex(0));
  ASSERT_EQ(video->sourceTarget(), between->targetAtIndex(0));
  video->setInFrame(20);
  track->setInFrameOutFrame(100, 47899);

  EXPECT_EQ(track->inFrame(), 100U);
  EXPECT_EQ(track->outFrame(), 47899U);
  // 47899 − 100 + 1 = 47800, so the video has followed the track's new range. `other` is not part
  // of the chain and is still cut to the video.
  EXPECT_EQ(video->durationFrames(), 47800U);
  EXPECT_EQ(other->inFrame(), video->inFrame());
  EXPECT_EQ(other->outFrame(), video->outFrame());

  const auto again = std::dynamic_pointer_cast<KRIMFProduction>(reopened(*production));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->asXML(), production->asXML());
  again->removeObjectFromJobsAtIndex(again->indexOfJob(*again->jobWithID(*other->uniqueID())));
  EXPECT_EQ(again->primaryVideo()->durationFrames(), 47800U);
  EXPECT_EQ(again->jobWithID(*track->uniqueID())->inFrame(), 100U);
}

TEST_F(IMFProduction, TheStartTimeCodeIsTheMainVideos) {
  // With no source there is no frame rate to count in, so neither setting is kept.
  production->setIsDropFrame(true);
  production->setStartTimeCodeStr("01:00:00:00");
  EXPECT_FALSE(production->getIsDropFrame());
  EXPECT_EQ(production->getStartTimeCodeStr(), std::nullopt);
  EXPECT_EQ(production->getAutovalueStartTimeCode(), "00:00:00:00");

  setVideo("30000/1001");
  EXPECT_FALSE(production->getSourceDropFrame());
  production->setStartTimeCodeStr("01:00:00:00");
  production->setIsDropFrame(true);
  EXPECT_TRUE(production->getIsDropFrame());
  EXPECT_TRUE(action->mainJobTimecodeIsDropFrame());
  // Drop-frame counting skips two numbers in every minute except each tenth one. In an hour that
  // is 54 × 2 = 108, and 3600 × 30 − 108 = 107892; without it the count below is 108000.
  EXPECT_EQ(action->mainJobStartTimeCodeFrame(), 107892U);
  EXPECT_TRUE(action->cPLHasTimeCode());
  production->setIsDropFrame(false);
  EXPECT_FALSE(action->mainJobTimecodeIsDropFrame());
  EXPECT_EQ(action->mainJobStartTimeCodeFrame(), 108000U);
}

TEST_F(IMFProduction, ManyTracksAreCutOncePerChange) {
  setVideo();
  for (int count = 0; count < 10; ++count) addTrack(makeSamples("Sound.wav", 48000));
  // `back()` is the last track added, so it would also see any repeated cuts made while the others
  // are handled.
  Notices track(*production->jobs().back(), {"inFrame"});
  Notices package(*action, {"estimatedSize"});
  video->setInFrameOutFrame(5, 20);
  EXPECT_EQ(track.take().size(), 1U);
  // The limit is far below the ten tracks, so the estimate can't be announced once for each of
  // them.
  EXPECT_LE(package.take().size(), 3U);
}

TEST_F(IMFProduction, AudioRulesFireAndClear) {
  setVideo();
  const JobRef extracted = production->newExtractedAudioTrackWithURL(*video->sourceURL());
  extracted->setLanguageIdentifier("en");
  production->addAlternativeAudioTrack(extracted);
  EXPECT_THAT(errors(), ElementsAre(5));
  describe(extracted, "DX");
  EXPECT_THAT(errors(), ElementsAre(6));
  describe(extracted);
  EXPECT_THAT(errors(), IsEmpty());

  // Disabling keeps the job in the production, so error 1 can point at the track. Once the track
  // is removed, the production itself is at fault.
  production->enableExtractedAudioTrack(extracted, false);
  EXPECT_THAT(errors(), ElementsAre(1));
  EXPECT_EQ(atFault(), extracted);
  EXPECT_FALSE(reopened(*production)->jobs().back()->isExtractedAudioEnabled());
  production->removeExtractedAudioTrack();
  EXPECT_EQ(atFault(), production);

  // The video lasts one second, or 96000 samples at 96 kHz. Ten samples more are accepted here,
  // while the eleven of Long.wav raise error 4. The shorter track is not the one named.
  addTrack(makeSamples("Nearly.wav", 96010, 96000));
  addTrack(makeSamples("Compact disc.wav", 44100, 44100));
  EXPECT_THAT(errors(), IsEmpty());
  addTrack(makeSamples("Short.wav", 40000));
  const JobRef last = addTrack(makeSamples("Long.wav", 96011, 96000));
  EXPECT_THAT(errors(), ElementsAre(4));
  EXPECT_EQ(atFault(), last);
}

TEST_F(IMFProduction, OnlySpeechNeedsALanguage) {
  setVideo();
  const JobRef track = addTrack(makeSamples("Sound.wav", 48000), std::nullopt);
  EXPECT_THAT(errors(), ElementsAre(1027));
  // These labels pass without a language, so error 1027 goes and no label error takes its place.
  describe(track, "ME", "ICMP");
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(IMFProduction, AnNTSCVideoNeedsWholeAudioCycles) {
  setVideo("30000/1001", 1.001);
  addTrack(makeSamples("Sound.wav", 48048));
  EXPECT_THAT(errors(), IsEmpty());
  // A frame lasts 1601.6 samples at 48 kHz, so only multiples of five frames give a whole number.
  // Frames 0 to 3 need 6406.4 samples, while 0 to 4 need 8008.
  video->setOutFrame(3);
  EXPECT_THAT(errors(), ElementsAre(7));
  EXPECT_EQ(atFault(), video);
  video->setOutFrame(4);
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(IMFProduction, ReferencesFollowTheirPlaylist) {
  const URL cpl = twoSegmentPlaylist("CPL.xml");
  Error error;
  // A playlist is turned down without an error, whereas XML that isn't one sets it. The order
  // matters, as `error` is shared and must still be empty after the first call.
  EXPECT_EQ(production->newAlternativeAudioTrackWithURL(cpl.string(), &error), nullptr);
  EXPECT_FALSE(error);
  EXPECT_EQ(
      production->newAlternativeAudioTrackWithURL(urlOf(scratchFile("other.xml", "<a/>")), &error),
      nullptr);
  EXPECT_TRUE(error);

  makeClip("video.mov", {.rate = "30000/1001"});
  // The asset map ties the playlist's id to the clip, so that the helper can find a file for track
  // 0.
  writeAssetMap(".", {{"v", "video.mov"}});
  const auto helper = KRIMFSupplementalHelper::initWithURL(cpl);
  video->setSourceURL(helper->getReferenceFileURLFromCPLAndTrackNumber(0)->string());
  const JobRef track =
      addTrack(helper->getReferenceFileURLFromCPLAndTrackNumber(1)->path(), std::nullopt);
  helper->prepareJobAsReferenceTrack(0, video, cpl);
  helper->prepareJobAsReferenceTrack(1, track, cpl);
  EXPECT_THAT(*track->asXML(), HasSubstr("urn:uuid:sound"));
  // Both this range and the later 5 to 9 hold five frames, so their length alone is valid. Once
  // the playlist is set, the position counts as well, and only the later range passes.
  video->setInFrameOutFrame(1, 5);
  EXPECT_THAT(errors(), IsEmpty());
  production->setCplURL(cpl);
  EXPECT_THAT(errors(), ElementsAre(7));
  video->setInFrameOutFrame(5, 9);
  EXPECT_THAT(errors(), IsEmpty());
  EXPECT_TRUE(reopened(*production)->jobs().back()->isJobIsReference());

  KRIMFProduction::resetJob(video);
  EXPECT_FALSE(first_target::container<KRIMFEncoderSettings>(video)->useByReference());
  production->removeReferencedAudioTrack();
  // The production began with two jobs, and only the added track is gone.
  EXPECT_EQ(production->jobCount(), 2U);
}

TEST_F(IMFProduction, SurvivesForeignJobsAndActions) {
  setVideo();
  video->setTargets({});
  // The three tracks have no target, a target with a movie setting and one with an empty setting.
  // With the video's targets gone and a different action set, none of the IMF settings the
  // production works with can be taken for granted.
  for (const Setting::List& settings : {Setting::List(), {movieSetting()}, {Setting::init()}}) {
    const JobRef track = jobFor(makeSound("Sound.wav"), settings);
    track->setType(JobType::ExtractedAudio);
    production->addJob(track);
  }
  production->setJobActionBatch(OpenJobActionBatch::init());
  const auto again = std::dynamic_pointer_cast<KRIMFProduction>(reopened(*production));
  again->setStartTimeCodeStr("None");
  again->finalize();
  EXPECT_THAT(codes(again->validationErrors()), Contains(5));
  EXPECT_THROW(KRIMFProduction::initWithBatchRef(TramoJobBatch::init()->jobBatchRef()),
               std::logic_error);
}

TEST(IMFConversions, SizesAndRates) {
  // The unit is chosen before rounding, so 999,999 bytes stay in KB and print as 1000.0. TB is the
  // largest unit, even for the highest value, and zero gives a text instead of a size.
  const std::pair<int64_t, std::string> sizes[] = {{0, localizedString("IMFPackageEstimatedSize")},
                                                   {999'999, "1000.0 KB"},
                                                   {1'000'000, "1.0 MB"},
                                                   {2'500'000'000, "2.5 GB"},
                                                   {INT64_MAX, "9223372.0 TB"}};
  for (const auto& [bytes, text] : sizes) {
    EXPECT_EQ(KRIMFProduction::estimatedFileSizeString(bytes), text);
  }

  EXPECT_EQ(
      KRIMFProduction::cTMRatioToCRate(KRIMFProduction::cRateToCTMRatio(CTimeCode::k_rate_24p)),
      CTimeCode::k_rate_1080p);
  EXPECT_EQ(KRIMFProduction::cTMRatioToCRate(wefton::kCTMRatio59_94fps), CTimeCode::k_rate_60p);
  EXPECT_EQ(KRIMFProduction::cRateToCTMRatio({44100, 1}), wefton::kCTMRatioUnknown);
  // Five frames at 30000/1001 last 5 × 3203.2 = 16016 samples at 96 kHz. A time code without a
  // rate gives 0.
  EXPECT_EQ(
      KRIMFProduction::getNormalizedDurationFor96kHz(CTimeCode(CTimeCode::k_rate_NTSC_rounded), 5),
      16016);
  EXPECT_EQ(KRIMFProduction::getNormalizedDurationFor96kHz(CTimeCode(), 5), 0);
}

}  // namespace
}  // namespace tramoui::test
