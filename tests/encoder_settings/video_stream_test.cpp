/*
 * Checks how a video stream's choices resolve against its source: size, frame rate, field order,
 * color, cropping, padding, camera and eye. The source is either described with adaptTo or probed
 * from a generated clip in a job. Tests then change the stream through setters, keys or the
 * engine's own fields, and read back values, announcements and findings. Three rules recur: what
 * depends on a change is announced with it, a conflicting choice is kept and reported, and a
 * refused or failed change leaves no change count open. Since a job works on a copy of the
 * setting, the fixture's members must be fetched again after joining one.
 */
#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/shared/errors.h>

#include "support/media.h"
#include "video_support.h"

namespace tramoui::test {
namespace {

using Mode = KRVideoDimensions::AutomaticMode;

struct VideoStream
    : ::testing::Test,
      FormatFixture<tramo::CQTEncoderSettings, KRQTEncoderSettings, KRQTVideoMediaEncoderSettings> {
  // From here on, the members are those of a copy of the setting in a job for `path`.
  void putInJob(const std::string& path) {
    // The target holds a copy of the setting, so every member is fetched again from the job, the
    // engine included. A pointer kept from before would change a setting that the job does not
    // use.
    job = TramoJob::initWithFileName(path);
    job->addTarget(TramoJobTarget::initWithSetting(setting));
    setting = job->targets().front()->setting();
    container = std::dynamic_pointer_cast<KRQTEncoderSettings>(setting->encoderSettings());
    video = std::dynamic_pointer_cast<KRQTVideoMediaEncoderSettings>(
        container->videoMediaEncoderSettings());
    engine = container->encoderSettingsRef().as<tramo::CQTEncoderSettings>();
  }

  FrameSize sizeUnder(const KRVideoMediaEncoderSettings::Dimensions& dimensions) {
    // The dimensions stay set after the call, so later checks in the same test work under the last
    // mode asked for.
    video->setVideoDimensions(dimensions);
    return {saturate<int32_t>(setting->encodedPixelWidth()),
            saturate<int32_t>(setting->encodedPixelHeight())};
  }

  std::shared_ptr<TramoJob> job;
};

TEST_F(VideoStream, ResolvesFromAProbedHDRSource) {
  video->setCodec4cc("hvc1");
  putInJob(makeClip("pq.mov", {.size = "3840x2160",
                               .rate = "24000/1001",
                               .seconds = 0.1,
                               .video = "-c:v prores_ks -profile:v 0 -color_primaries bt2020 "
                                        "-color_trc smpte2084 -colorspace bt2020nc"}));

  EXPECT_EQ(sizeUnder(KRVideoDimensions::bestFitAutomaticDimensions()), (FrameSize{3840, 2160}));
  EXPECT_EQ(sizeUnder(KRVideoDimensions::dimensionsUpToWidth(1280, 720)), (FrameSize{1280, 720}));
  EXPECT_EQ(sizeUnder(KRVideoDimensions::percentOfSourceDimensions(50)), (FrameSize{1920, 1080}));
  EXPECT_EQ(video->frameRate()->rate(), k23_98);
  EXPECT_TRUE(video->frameRateAutomatic());
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::Rec2020PQ);
  EXPECT_THAT(container->validationErrors(), IsEmpty());

  // Left automatic, the color follows the codec from PQ down to Rec. 709. Asking explicitly for
  // the source's color is honored as a choice, and then reported because H.264 cannot carry it
  // here.
  video->setCodec4cc("avc1");
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::Rec709);
  video->setColorSpace(KRColorSpace::sourceColorSpace());
  EXPECT_THAT(codes(container->validationErrors()),
              ElementsAre(underlying(Finding::UnsupportedColorSpace)));
}

TEST_F(VideoStream, ResolvesFromAProbedAnamorphicInterlacedSource) {
  putInJob(makeClip(
      "dv.mov",
      {.size = "720x480",
       .rate = "30000/1001",
       .seconds = 0.2,
       .video = "-vf setsar=32/27,setfield=bff -flags +ildct -field_order bb -c:v prores_ks"}));

  EXPECT_EQ(sizeUnder(KRVideoDimensions::bestFitAutomaticDimensions()), (FrameSize{720, 480}));
  EXPECT_EQ(sizeUnder(KRVideoDimensions::percentOfSourceDimensions(50)), (FrameSize{360, 240}));
  // "Up to" is a limit and not a target: a 720x480 source is not enlarged.
  EXPECT_EQ(sizeUnder(KRVideoDimensions::dimensionsUpToWidth(1280, 720)), (FrameSize{720, 480}));
  EXPECT_DOUBLE_EQ(video->pixelAspectRatio(), 32.0 / 27);
  EXPECT_EQ(video->fieldDominance(), FieldOrder::BottomFirst);
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::Rec601NTSC);
  EXPECT_THAT(container->validationErrors(), IsEmpty());

  // Square pixels need a wider frame for the same shape: 720 x 32 / 27 = 853.3, which becomes the
  // even 854.
  setting->setSupportsNonSquarePixels(false);
  EXPECT_EQ(picture().size, (FrameSize{854, 480}));
  // This choice affects more than the fields: the resolved rate goes from the source's 29.97 to
  // 23.98, and the frames become progressive.
  video->setDeinterlacingQuality(100);
  EXPECT_EQ(video->frameRate()->rate(), k23_98);
  EXPECT_EQ(video->fieldDominance(), FieldOrder::Progressive);
}

TEST_F(VideoStream, OneWidthReachesEachDependentKeyOnce) {
  Strings keys{"width"};
  // The keys come from the class's own table of dependents, so one that is declared later is
  // tested without a change here. The checks below keep the test from passing on a table that has
  // lost its entries.
  for (const auto& dependent : video->objectClass().findKey("width")->dependents)
    keys.emplace_back(dependent.path);
  EXPECT_GE(keys.size(), 55u);
  EXPECT_THAT(keys, ::testing::IsSupersetOf({"height", "codec4cc", "paddingTop", "videoBitRateKbps",
                                             "actualColorSpace", "potentialVideoDimensions"}));

  Notices notices(*video, keys);
  video->setWidth(1000);
  // The match is exact, so a key that is missed and a key that is announced twice both fail.
  EXPECT_THAT(notices.take(), ::testing::UnorderedElementsAreArray(keys));
  // The height follows from 16:9, and the fraction is dropped: 1000 x 9 / 16 = 562.5 gives 562.
  EXPECT_EQ(video->height(), 562);
  EXPECT_TRUE(video->potentialVideoDimensions()->isEqual(*exactly(1000, 562)));
}

TEST_F(VideoStream, WhatFollowsTheCodecIsAnnouncedWithIt) {
  putInJob(makeClip("codecs.mov", {.size = "640x360", .seconds = 0.2}));
  const Strings keys{"codec4ccValue", "codecBitDepth", "supportedColorSpaces",
                     "maxWidth",      "maxHeight",     "supportsCinematicVideoOutput"};
  // Values of different types are turned into text so that they can be compared before and after
  // the change.
  const auto values = [&] {
    Strings shown;
    for (const auto& key : keys) shown.push_back(video->valueForKey(key).description());
    return shown;
  };
  // The starting codec is set before the observer exists, so its own announcements are not counted
  // with those of the first pass.
  video->setCodec4cc("avc1");
  Notices notices(*video, keys);
  for (const char* codec : {"hvc1", "apcn", "avc1"}) {
    const Strings before = values();
    video->setCodec4cc(codec);
    const Strings after = values();
    Strings changed;
    for (size_t index = 0; index < keys.size(); ++index) {
      if (before[index] != after[index]) changed.push_back(keys[index]);
    }
    // At least one value has to differ, or the pass would prove nothing. The notices must name
    // every key, including those whose value happened to stay the same.
    EXPECT_THAT(changed, Not(IsEmpty())) << codec;
    EXPECT_THAT(notices.take(), ::testing::UnorderedElementsAreArray(keys)) << codec;
  }
}

TEST(VideoStreamTurned, TheRatioAndSizeThatFollowTheTurnAreAnnounced) {
  const auto job =
      TramoJob::initWithFileName(makeClip("wide.mov", {.size = "1920x1080", .seconds = 0.2}));
  const auto setting = Setting::init();
  // MPEG-2 resolves a wide source to anamorphic pixels, and an upright one to 4:3 pixels.
  setting->setEncoderSettings(KREncoderSettings::encoderSettingsWithEncoderSettingsRef(
      ustrel::makeRef<tramo::CM2VEncoderSettings>()));
  job->addTarget(TramoJobTarget::initWithSetting(setting));
  const auto video =
      job->targets().front()->setting()->encoderSettings()->videoMediaEncoderSettings();
  const double wide = video->pixelAspectRatio();
  Notices notices(*video, {"pixelAspectRatio", "potentialVideoDimensions"});
  // A quarter turn makes the wide source upright, which changes the resolved pixel shape. Nothing
  // set the ratio or the size directly, so their observers depend on the rotation announcing them.
  video->setRotation(90);
  EXPECT_NE(video->pixelAspectRatio(), wide);
  EXPECT_THAT(notices.take(),
              ::testing::UnorderedElementsAre("pixelAspectRatio", "potentialVideoDimensions"));
}

TEST_F(VideoStream, EachSizeModeLeavesTheOthers) {
  // The width is derived and cut to a whole number: 100 x 16 / 9 = 177.8 gives 177.
  video->setHeight(100);
  EXPECT_TRUE(video->videoDimensions()->isEqual(*exactly(177, 100)));
  for (const auto& dimensions : video->supportedVideoDimensions()) {
    video->setVideoDimensions(dimensions);
    EXPECT_TRUE(video->potentialVideoDimensions()->isEqual(*dimensions))
        << dimensions->displayName();
    // videoDimensions holds explicit sizes and is null for an automatic choice, while
    // potentialVideoDimensions returns the choice in either case.
    EXPECT_EQ(video->videoDimensions() == nullptr, dimensions->isAutomatic());
  }
  video->setVideoDimensions(KRVideoDimensions::percentOfSourceDimensions(12.5));
  // The matching width would go past the largest int32, so it stops there. Setting an edge also
  // ends the percentage mode and makes the size explicit.
  video->setHeight(INT32_MAX);
  EXPECT_EQ(video->width(), INT32_MAX);
  EXPECT_EQ(video->potentialVideoDimensions()->automaticMode(), Mode::Explicit);
}

TEST_F(VideoStream, APercentageOrAnEyeIsTakenOnlyAsOneValue) {
  const CapturedLog log;
  const auto differing = KRVideoDimensions::percentOfSourceDimensions(50);
  // The percentage is held once for the width and once for the height. This changes one of them,
  // 25 against 50; the stream then uses the width's and logs the mismatch.
  differing->setWidth(25);
  video->setVideoDimensions(differing);
  EXPECT_EQ(video->potentialVideoDimensions()->percentOfSource(), 25);
  video->setVideoDimensions(KRVideoDimensions::percentOfSourceDimensions(12.5));
  EXPECT_EQ(video->potentialVideoDimensions()->percentOfSource(), 12.5);

  using Purpose = ustrel::CVideoUtilities::trackPurpose;
  // The purposes are written straight into the engine. Two eyes at once match no single choice, so
  // the stream reads them as Automatic.
  engine->video()->isPurposeAutomatic = false;
  engine->video()->setPurposes({Purpose::LeftEye, Purpose::RightEye});
  EXPECT_EQ(video->stereoscopicPurpose(), StereoscopicPurpose::Automatic);
  // Clearing the flag first shows that the invalid 100 leaves the setting untouched, while the
  // valid choice after it marks the setting as modified.
  setting->setModified(false);
  video->setStereoscopicPurpose(static_cast<StereoscopicPurpose>(100));
  EXPECT_FALSE(setting->isModified());
  video->setStereoscopicPurpose(StereoscopicPurpose::LeftEye);
  EXPECT_EQ(video->stereoscopicPurpose(), StereoscopicPurpose::LeftEye);
  EXPECT_TRUE(setting->isModified());
  EXPECT_THAT(log.lines(),
              ElementsAre("differing percentages for width and height not supported, using width "
                          "percentage",
                          "setStereoscopicPurpose: invalid parameter: 100"));
}

TEST_F(VideoStream, AutomaticSizesFollowCroppingTurningAndTheCodec) {
  adaptTo(hdVideo());
  // The width is the tighter limit: 720 x 9 / 16 = 405, which becomes the even 404. After the turn
  // the source is upright and fills 720x1280 exactly.
  EXPECT_EQ(sizeUnder(KRVideoDimensions::dimensionsUpToWidth(720, 1280)), (FrameSize{720, 404}));
  video->setRotation(-90);
  EXPECT_EQ(picture().size, (FrameSize{720, 1280}));
  video->setRotation(0);
  // This value crops a wide picture to an upright one: 1080 x 9 / 16 = 607.5, which becomes 608
  // wide at full height.
  video->setAutomaticCroppingAspectRatio(-3);
  EXPECT_EQ(picture().size, (FrameSize{608, 1080}));

  video->setAutomaticCroppingAspectRatio(-1);
  // Cropping 140 and 139 rows leaves 801 of 1080, and the automatic size takes the even 800.
  video->setCropping(KRRect::initWithTop(140, 0, 139, 0));
  EXPECT_EQ(sizeUnder(KRVideoDimensions::bestFitAutomaticDimensions()), (FrameSize{1920, 800}));

  video->setCropping(nullptr);
  // The source is beyond the codec's limits. Both edges are halved, which keeps the shape, and the
  // rate is halved from 480 to 240, so nothing is left to report.
  adaptTo({.width = 8192, .height = 4320, .frameRate = {480, 1}});
  EXPECT_EQ(picture().size, (FrameSize{4096, 2160}));
  EXPECT_EQ(picture().rate, KRFrameRate::Rate(240, 1));
  EXPECT_THAT(findings(), IsEmpty());
}

TEST_F(VideoStream, PaddingKeepsTheShapeThatASizeWouldDistort) {
  adaptTo(hdVideo());
  // 640x480 is 4:3 and the source is 16:9. At 640 wide the undistorted picture is 360 high, and
  // the remaining 120 lines are split into 60 above and 60 below.
  video->setVideoDimensions(exactly(640, 480));
  EXPECT_THAT(findings(), ElementsAre(Finding::PictureDistorted));
  video->setAutoPaddingType(AutoPadding::SourceAspect);
  EXPECT_TRUE(video->padding()->isEqual(*KRRect::initWithTop(60, 0, 60, 0)));
  EXPECT_THAT(findings(), IsEmpty());
}

TEST_F(VideoStream, ReportsWhatTheCodecCannotCarry) {
  // The setters take these values as they are, even INT64_MAX and negative ones, and validation
  // names the problem. The extreme crop also requires that adding up the edges does not overflow
  // into a plausible size.
  const std::tuple<const char*, Value, Finding> cases[] = {
      {"videoDimensions", exactly(1921, 1081), Finding::UnsupportedFrameSize},
      {"videoDimensions", exactly(7680, 4320), Finding::UnsupportedFrameSize},
      {"frameRate", at({1000, 1}), Finding::UnsupportedFrameRate},
      {"pixelAspectRatio", -1, Finding::UnsupportedPixelAspectRatio},
      {"croppingLeft", INT64_MAX, Finding::CroppingLeavesNothing},
      {"paddingTop", 1080, Finding::PaddingLeavesNothing},
      {"colorSpace", KRColorSpace::ITUR2020PQColorSpace(), Finding::UnsupportedColorSpace},
      {"codec4cc", "xy", Finding::UnsupportedVideoCodec},
      {"videoBitRateKbps", -5, Finding::VideoBitRateOutOfRange},
      {"dolbyVisionFormat", DolbyVisionFormat::Profile84, Finding::UnsupportedDolbyVisionFormat},
      {"stereoscopicPurpose", StereoscopicPurpose::RightEye, Finding::SourceLacksEye},
  };
  for (const auto& [key, value, finding] : cases) {
    // A new fixture for each case keeps one finding from carrying over to the next. Inside
    // VideoStream the bare name means the base class with the same type arguments.
    FormatFixture movie;
    movie.adaptTo(hdVideo());
    movie.video->setValueForKey(value, key);
    EXPECT_THAT(movie.findings(), ElementsAre(finding)) << key;
  }
}

TEST_F(VideoStream, ARefusedSizeIsToldWhatToChoose) {
  putInJob(makeClip("refused.mov", {.size = "1280x720", .seconds = 0.2}));
  const std::tuple<const char*, FrameSize, const char*> cases[] = {
      {"avc1",
       {1921, 1081},
       "H.264 cannot carry a frame size of 1921x1081. Choose an even width "
       "and height."},
      {"avc1",
       {7680, 4320},
       "H.264 cannot carry a frame size of 7680x4320. Choose one of at "
       "most 4096x2304, upright or on its side."},
      // ProRes 4444 takes odd sizes, so only the largest is worth telling.
      {"ap4h",
       {20001, 9},
       "ProRes 4444 cannot carry a frame size of 20001x9. Choose one of at "
       "most 16384x16384, upright or on its side."},
      {"dvc ",
       {1280, 720},
       "DV cannot carry a frame size of 1280x720. Choose one of the sizes "
       "that it offers."},
  };
  for (const auto& [codec, size, text] : cases) {
    video->setCodec4cc(codec);
    video->setVideoDimensions(exactly(size.width, size.height));
    const Errors problems = container->validationErrors();
    // A case may raise other problems too, so the refusal is looked up by its code instead of by
    // its position.
    const auto refusal =
        std::ranges::find(problems, underlying(Finding::UnsupportedFrameSize), &Error::code);
    ASSERT_NE(refusal, problems.end()) << codec;
    EXPECT_EQ(refusal->localizedDescription(), text);
  }
}

TEST_F(VideoStream, EdgeValidatorsRefuseWhatLeavesNoPicture) {
  // There is no source yet and so no frame to measure against, which lets any of these edges pass.
  Value edge = 5000;
  EXPECT_TRUE(video->validateValue(edge, "croppingTop"));
  EXPECT_TRUE(video->validateValue(edge, "paddingLeft"));

  adaptTo(hdVideo());
  video->setCroppingBottom(1070);
  Error error;
  // With 1070 rows gone at the bottom, 10 of the 1080 remain. Taking 9 from the top leaves one row
  // and is accepted; 10 would leave none.
  EXPECT_TRUE(video->validateValue(edge = 9, "croppingTop", &error));
  EXPECT_TRUE(video->validateValue(edge = -9, "croppingTop", &error));
  // A date is not a number. It is refused without an error, unlike an edge that leaves no picture.
  EXPECT_FALSE(video->validateValue(edge = Date(), "croppingTop", &error));
  EXPECT_FALSE(error);
  EXPECT_FALSE(video->validateValue(edge = INT64_MAX, "croppingTop", &error));
  // Text is read as a number, so "10" is judged as 10 rows.
  EXPECT_FALSE(video->validateValue(edge = "10", "croppingTop", &error));
  EXPECT_EQ(error.code(), 1006);
  video->setWidth(640);
  // Padding as wide as the 640 pixel frame leaves no room for the picture and has its own error
  // code.
  EXPECT_FALSE(video->validateValue(edge = 640, "paddingRight", &error));
  EXPECT_EQ(error.code(), 1007);
  // Null stands for no edge, and the validator rewrites it to 0.
  EXPECT_TRUE(video->validateValue(edge = nullptr, "paddingRight"));
  EXPECT_EQ(edge, 0);
}

TEST_F(VideoStream, AutocropIsForUprightFramesWithoutACrop) {
  video->setVideoDimensions(exactly(1920, 1080));
  video->enableAutocropIfAppropriate();
  // For this wide frame the call leaves automatic cropping off, which reads as -1.
  EXPECT_EQ(video->automaticCroppingAspectRatio(), -1);
  video->setWidth(1080);
  // Two cropped rows are enough to hold automatic cropping back. With the crop at zero again, the
  // same call turns it on.
  video->setCroppingTop(2);
  video->enableAutocropIfAppropriate();
  EXPECT_FALSE(video->automaticCropping());
  video->setCroppingTop(0);
  video->enableAutocropIfAppropriate();
  EXPECT_EQ(video->automaticCroppingAspectRatio(), -3);
}

TEST_F(VideoStream, FrameControlsTranslateAndFallBack) {
  auto& controls = engine->video()->frameControls;
  // One setter writes two engine fields: quality 2 becomes 3 for deinterlacing and 2 for rate
  // conversion.
  video->setTemporalConversionQuality(2);
  EXPECT_EQ(std::pair(controls.deinterlacing, controls.rateConversion), std::pair(3, 2));
  video->setResizingQuality(12);
  video->setDetailLevel(7);
  video->setDitheringSetting(true);
  video->setTemporalConversionQuality(101);
  // Not every number reads back as it was given: 12 comes back as 1, and 7 and 101 come back as 0.
  EXPECT_EQ(std::tuple(video->resizingQuality(), video->detailLevel(),
                       video->rateConversionQuality(), video->ditheringSetting()),
            std::tuple(1, 0, 0, true));

  const CapturedLog log;
  video->setResizingQuality(5);
  // Writing the engine's field directly gets past the setter and shows how the getter treats a
  // number it does not know: it logs it and answers 1.
  controls.deinterlacing = 2;
  EXPECT_EQ(video->deinterlacingQuality(), 1);
  EXPECT_THAT(
      log.lines(),
      ElementsAre(
          "-[KRQTVideoMediaEncoderSettings setResizingQuality]: Unknown resizing quality (5).",
          HasSubstr("Unknown deinterlacing quality (2).")));

  Notices notices(*video, {"detailLevel"});
  // The level already reads as 0, so setting it again announces nothing.
  video->setDetailLevel(0);
  EXPECT_THAT(notices.take(), IsEmpty());
}

TEST_F(VideoStream, ARefusedLookUpTableKeepsTheEarlierOne) {
  struct Alerts : AlertPresenter {
    // Counts the alerts and answers at once, so no test waits for a person. The result is the
    // count before this alert.
    std::optional<size_t> runModal(const Alert&) override { return shown++; }
    size_t shown = 0;
  };
  const auto alerts = std::make_shared<Alerts>();
  HostServices::shared().install<AlertPresenter>(alerts);
  const auto choose = [&](const std::string& path) {
    const auto table = KRCameraLog::initWithCameraLogSpec(CameraLogSpec::Custom);
    table->setCustomURL(URL::fileURL(path));
    table->setCustomColorSpec(ColorSpec::P3D65);
    video->setCameraLUT(table);
  };
  adaptTo(hdVideo());
  // A one-dimensional table of size 2 needs two rows, and this one has them. The capital extension
  // must be accepted as well.
  const std::string good = scratchFile("look.CUBE", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
  choose(good);
  // A three-dimensional table of size 2 needs 2 x 2 x 2 = 8 rows, so one row is too few.
  choose(scratchFile("short.cube", "LUT_3D_SIZE 2\n0 0 0\n"));
  choose(scratch("missing.mga"));
  // A name that leads to a device is refused unread.
  const std::string device = scratch("zero.cube");
  ASSERT_TRUE(writeSymbolicLink(device, "/dev/zero"));
  choose(device);
  // Three of the four choices were refused, with one alert apiece. The first table and its color
  // stay in force, and no refusal leaves a change open.
  EXPECT_EQ(alerts->shown, 3u);
  EXPECT_EQ(video->cameraLUT()->customFileName(), "look.CUBE");
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::P3D65);
  EXPECT_EQ(container->willChangeMediaEncoderSettingsCount(), 0u);

  // The table was good when chosen, but its file is looked for again at validation. Choosing no
  // camera log then clears the table in the engine too.
  removeItem(good);
  EXPECT_THAT(findings(), ElementsAre(Finding::LookUpTableMissing));
  video->setCameraLUT(KRCameraLog::noneCameraLog());
  EXPECT_FALSE(engine->video()->customLUT());
}

TEST_F(VideoStream, CameraSphericalAndStereoChoicesFollowTheSource) {
  SourceVideo source = hdVideo();
  source.isRaw = true;
  source.rawToLog = CameraLogSpec::VLog;
  source.projection = 1;
  source.trackPurposes = {102};
  // The job comes first because it replaces the fixture's members, and the described source has to
  // reach the job's copy.
  putInJob(makeClip("a.mov"));
  adaptTo(source);
  EXPECT_EQ(video->actualCameraLUT()->cameraLogSpec(), CameraLogSpec::VLog);
  EXPECT_EQ(video->autoAcquired360MetadataModeName(), "Spherical Video V2");
  EXPECT_EQ(video->autoSelectedPurpose(), StereoscopicPurpose::RightEye);
  EXPECT_TRUE(video->rawToLogAutomatic());

  Notices notices(*video, {"cameraLUTMutable"});
  // The job's camera log takes precedence over the one derived from the raw source, and raw
  // conversion is no longer open to change. The stream's observers must hear of a change made on
  // the job.
  job->setCameraLog(KRCameraLog::initWithCameraLogSpec(CameraLogSpec::SLog3));
  EXPECT_THAT(notices.take(), Not(IsEmpty()));
  EXPECT_EQ(video->actualCameraLUT()->cameraLogSpec(), CameraLogSpec::SLog3);
  EXPECT_FALSE(video->rawToLogMutable());
  EXPECT_FALSE(video->autoAcquired360Mode());
}

TEST_F(VideoStream, AMissingEngineIsSilentAndAFailingOneIsLogged) {
  // The second column is the answer without an engine, the third the answer when the engine
  // throws. The two can differ: resizingQuality gives 0 in one case and 1 in the other.
  const std::tuple<const char*, Value, Value> cases[] = {{"supportsPadding", false, true},
                                                         {"fieldDominanceMutable", false, true},
                                                         {"resizingQuality", 0, 1},
                                                         {"fieldDominance", 0, 100},
                                                         {"stereoscopicPurpose", 1000, 1000},
                                                         {"normalizedSpatialQuality", 0, 0.5},
                                                         {"keyFrameIntervalEditable", true, true},
                                                         {"frameRate", nullptr, nullptr},
                                                         {"croppingTop", 0, 0},
                                                         {"supportsFrameReordering", false, false},
                                                         {"codecName", nullptr, nullptr}};
  // A wrapper without an engine is an ordinary state and logs nothing, whereas an exception is
  // caught in the getter and logged.
  const auto empty = KRQTVideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(nullptr);
  engine->video().get()->setFailing(true);
  for (const auto& [key, missing, failed] : cases) {
    const CapturedLog log;
    EXPECT_EQ(empty->valueForKey(key), missing) << key;
    EXPECT_THAT(log.lines(), IsEmpty()) << key;
    EXPECT_EQ(video->valueForKey(key), failed) << key;
    EXPECT_THAT(log.text(), HasSubstr("exception caught in -[KRQTVideoMediaEncoderSettings"))
        << key;
  }
  const CapturedLog log;
  // The setter opens changes on both the container and the setting. They have to be closed even
  // when the engine throws, or later changes would count as nested in this one.
  video->setWidth(100);
  EXPECT_EQ(
      container->willChangeMediaEncoderSettingsCount() + setting->willChangeEncoderSettingsCount(),
      0u);
}

TEST_F(VideoStream, NullKeepsTheValue) {
  video->setWidth(640);
  Notices notices(*video, {"width"});
  // Writing null still goes through a change and is announced, but the width stays at 640.
  video->setValueForKey(nullptr, "width");
  EXPECT_THAT(notices.take(), ElementsAre("width"));
  EXPECT_EQ(video->width(), 640);

  const CapturedLog log;
  for (const char* key : {"codecFamilyName", "encoderProfile", "codec4cc", "videoBitRateKbps"}) {
    // The same holds for text, object and number keys: the value before the null write is the
    // value after it.
    const Value before = video->valueForKey(key);
    video->setValueForKey(nullptr, key);
    EXPECT_EQ(video->valueForKey(key), before) << key;
  }
}

}  // namespace
}  // namespace tramoui::test
