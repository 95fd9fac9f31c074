/*
 * Tests the H.264 stream, device, MPEG-1, MPEG-2 and MPEG-4 wrappers, mainly how bit rate, frame
 * size, frame rate and usage limit one another. A limit can act in three places: a setter may
 * adjust related values, key validation may correct a proposal without storing it, and findings()
 * reports what was stored but does not fit. The fixtures expose the engine next to the wrappers,
 * so a test can write on one side and read on the other.
 */
#include <tramoui/encoder_settings/formats/device.h>
#include <tramoui/encoder_settings/formats/h264_stream.h>
#include <tramoui/encoder_settings/formats/mpeg1.h>
#include <tramoui/encoder_settings/formats/mpeg2.h>
#include <tramoui/encoder_settings/formats/mpeg4.h>
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg1.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

// validateValue may replace the proposal through its reference. The copy taken by value is
// therefore what comes back, and the object's own value is not set.
Value validated(Object& object, std::string_view key, Value proposal) {
  EXPECT_TRUE(object.validateValue(proposal, key));
  return proposal;
}

struct H264Stream : ::testing::Test,
                    FormatFixture<tramo::CH264StreamEncoderSettings, KRH264StreamEncoderSettings> {
};

TEST_F(H264Stream, RatesStayWithinTheUsage) {
  // With an average of 28 the maximum is 28 as well. That fixes the bounds below: an average of 1
  // rises to 5, a maximum of 10 rises to the average, and one of 99 falls to 35.
  container->setAverageBitRate(28);
  EXPECT_EQ(container->maximumBitRate(), 28);
  EXPECT_EQ(validated(*container, "averageBitRate", 1), 5);
  EXPECT_EQ(validated(*container, "maximumBitRate", 10), 28);
  EXPECT_EQ(validated(*container, "maximumBitRate", 99), 35);

  // The narrower usage pulls both stored rates down at once, from 28 and 28 to 15 and 17.
  container->setStreamUsage(H264StreamUsage::AVCHD);
  EXPECT_EQ(std::pair(container->averageBitRate(), container->maximumBitRate()),
            std::pair(15.0, 17.0));
  adaptTo(anamorphicNTSCVideo());
  container->setAutoBitRate(true);
  EXPECT_EQ(container->averageBitRate(), 5);
  EXPECT_THAT(findings(), IsEmpty());

  Notices notices(*container, {"autoBitRate"});
  // An explicit maximum ends the automatic rate, hence the notice. The setter does not limit it,
  // so 40 is stored and shows up as a finding.
  container->setMaximumBitRate(40);
  EXPECT_THAT(notices.take(), ElementsAre("autoBitRate"));
  EXPECT_THAT(findings(), ElementsAre(Finding::VideoBitRateOutOfRange));
}

TEST_F(H264Stream, PassCountAndMultiPassAreOneValue) {
  // More than one pass reads as multi-pass on both wrappers. The flag does not remember the count:
  // switched off and on again, it gives 2 and not the earlier 3.
  engine->video()->setPasses(3);
  EXPECT_TRUE(container->multiPass() && video->multiPass());
  video->setMultiPass(false);
  container->setMultiPass(true);
  EXPECT_EQ(engine->video()->passes(), 2);
}

TEST_F(H264Stream, TheChoicesAreSharedAndTheTimeOnDiskIsAnnounced) {
  // This wrapper has an engine stream of its own, so equal lists show that the choices do not
  // depend on one stream.
  const auto other = KRH264StreamVideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(
      ustrel::makeRef<tramo::CH264StreamVideoMediaEncoderSettings>());
  EXPECT_EQ(video->supportedFrameRates(), other->supportedFrameRates());
  EXPECT_EQ(video->supportedVideoDimensions(), other->supportedVideoDimensions());
  EXPECT_EQ(video->supportedFrameRates().size(), 7u);
  EXPECT_EQ(video->supportedVideoDimensions().front()->automaticMode(),
            KRVideoDimensions::AutomaticMode::BestFit);

  Notices notices(*container, {"timeOnDisk"});
  container->setAverageBitRate(20);
  container->setAutoBitRate(true);
  container->setStreamUsage(H264StreamUsage::AVCHD);
  // Each of the three setters affects the time on disk and must announce it once, even though the
  // text reads empty here.
  EXPECT_EQ(notices.take().size(), 3u);
  EXPECT_EQ(container->timeOnDisk(), "");

  // A usage that a newer version wrote.
  adaptTo(hdVideo());
  // The unknown number is kept as it is, so it is not silently turned into a known usage;
  // validation reports it instead.
  container->setStreamUsage(static_cast<H264StreamUsage>(9));
  EXPECT_EQ(container->streamUsage(), static_cast<H264StreamUsage>(9));
  EXPECT_THAT(findings(), Contains(Finding::UnknownStreamUsage));
}

struct Device : ::testing::Test,
                FormatFixture<tramo::CH264_Phonx_EncoderSettings, KRH264VelnorDeviceEncoderSettings,
                              KRH264VelnorDeviceVideoMediaEncoderSettings> {};

TEST_F(Device, AnExplicitRateIsPulledUnderTheCeiling) {
  // The extreme entries also test the arithmetic. INT32_MAX squared does not fit 32 bits, and
  // INT64_MAX kilobits do not fit 64 bits once turned into bits, yet the result must be exactly
  // 50000.
  const std::tuple<FrameSize, KRFrameRate::Rate, int64_t> ceilings[] = {
      {{INT32_MAX, INT32_MAX}, k25, 50000}, {{3840, 2160}, k25, 50000},
      {{1920, 1080}, k60, 25000},           {{1280, 720}, k60, 15000},
      {{640, 480}, k59_94, 20000},          {{640, 480}, k30, 10000}};
  for (const auto& [size, rate, ceiling] : ceilings) {
    video->setFrameRate(at(rate));
    // The rate is raised again in each round because a change of size or frame rate pulls it down
    // but does not raise it. Without this, the 15000 of the fourth row would stay in the fifth,
    // which expects 20000.
    video->setDataRateKbps(INT64_MAX);
    video->setVideoDimensions(exactly(size.width, size.height));
    EXPECT_EQ(video->dataRateKbps(), ceiling) << size.width;
  }
  EXPECT_EQ(validated(*video, "dataRateKbps", 100), 300);
  // A null proposal is replaced by 10000, the rate that the last row left.
  EXPECT_EQ(validated(*video, "dataRateKbps", nullptr), 10000);
}

TEST_F(Device, TheAutomaticRateFollowsAProgressiveSquarePixelPicture) {
  adaptTo(anamorphicNTSCVideo());
  // With square pixels, 480 lines at 16:9 are 853.3 pixels wide, which becomes the even number
  // 854.
  EXPECT_EQ(picture().size, (FrameSize{854, 480}));
  EXPECT_EQ(video->fieldDominance(), FieldOrder::Progressive);
  const int64_t forSD = video->dataRateKbps();
  adaptTo(uhdPQVideo());
  EXPECT_GT(video->dataRateKbps(), 5 * forSD);

  setting->setPlaybackCompatibilityForMostDevices(true);
  EXPECT_EQ(video->frameRate()->rate(), k29_97);
  EXPECT_THAT(engine->playbackCompatibility(), ElementsAre("Most devices"));
  // The setting was playable on most devices until this line. Choosing HEVC is not refused, but it
  // yields the finding.
  video->setCodec4cc("hvc1");
  EXPECT_EQ(video->compatibilityIndex(), 100);
  EXPECT_THAT(findings(), ElementsAre(Finding::NotPlayableOnMostDevices));
}

TEST_F(Device, WithoutItsContainerTheStreamIsNeutral) {
  video->setFrameSyncAutomatic(false);
  EXPECT_EQ(video->frameSyncSeconds(), 5);
  // This wrapper has neither an engine stream nor a container. Its setters must do nothing, and
  // its getters fall back to automatic and zero instead of reading through null.
  const auto alone =
      KRH264VelnorDeviceVideoMediaEncoderSettings::initWithMediaEncoderSettingsRef(nullptr);
  alone->setFrameSyncSeconds(2);
  alone->setWidth(640);
  EXPECT_TRUE(alone->frameSyncAutomatic());
  EXPECT_EQ(alone->dataRateKbps(), 0);
}

TEST_F(Device, TheRateIsReadInWholeKilobitsAndHEVCIsRemembered) {
  video->setDataRateKbps(2000);
  // The engine counts in bits. One bit short of 2000 kilobits must read as 1999, since the
  // conversion cuts off and does not round.
  engine->video()->setBitRate(1'999'999);
  EXPECT_EQ(video->dataRateKbps(), 1999);
  video->setCodec4cc("hvc1");
  // Going back to H.264 does not lower the compatibility index that HEVC brought; it stays at 100.
  video->setCodec4cc("avc1");
  EXPECT_EQ(video->compatibilityIndex(), 100);
  video->setFrameSyncAutomatic(true);
  EXPECT_EQ(video->frameSyncSeconds(), 0);
  EXPECT_EQ(validated(*video, "frameSyncSeconds", nullptr), 0.0);
  EXPECT_THAT(container->supportedMediaTypes(), ElementsAre("audio/video", "video"));

  Notices notices(*setting, {"encoderSettings"});
  container->setOptimizeForNetworkUse(!container->optimizeForNetworkUse());
  EXPECT_THAT(notices.take(), IsEmpty());
}

TEST_F(Device, ClearingTheRateLeavesItAutomatic) {
  container->setDataRateAutomatic(true);
  // Switching to automatic may itself mark the setting, so the flag is cleared before the part
  // that must leave it alone.
  setting->setModified(false);
  Notices notices(*video, {"dataRateKbps"});
  const int64_t rate = video->dataRateKbps();
  // Null clears the rate instead of setting zero. The key is announced, but the rate stays
  // automatic, keeps its value and does not mark the setting as modified.
  video->setValueForKey(nullptr, "dataRateKbps");
  EXPECT_THAT(notices.take(), ElementsAre("dataRateKbps"));
  EXPECT_TRUE(container->dataRateAutomatic());
  EXPECT_EQ(video->dataRateKbps(), rate);
  EXPECT_FALSE(setting->isModified());

  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings,
                KRMPEG4VideoMediaEncoderSettings>
      mpeg4;
  mpeg4.setting->setBitRatePurpose(underlying(tramo::BitRatePurpose::Web));
  // Clearing the rate must also leave the chosen purpose in place in MPEG-4.
  mpeg4.video->setValueForKey(nullptr, "videoBitRateKbps");
  EXPECT_EQ(mpeg4.engine->video()->bitRatePurpose, tramo::BitRatePurpose::Web);
}

TEST(MPEG4, SoundAloneMayBeAPodcast) {
  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings,
                KRMPEG4VideoMediaEncoderSettings, KRMPEG4AudioMediaEncoderSettings>
      mpeg4;
  EXPECT_TRUE(mpeg4.container->optimizeForNetworkUse());
  EXPECT_FALSE(mpeg4.container->enhancedPodCastAllowed());
  mpeg4.video->setVideoType(MPEG4VideoType::HEVC);
  EXPECT_EQ(mpeg4.video->codec4cc(), "hvc1");

  // The podcast option was refused while the file had video. Limiting the media to sound allows it
  // and changes the extension to m4a.
  mpeg4.container->setMediaType(KRMediaTypeAudio);
  EXPECT_TRUE(mpeg4.container->enhancedPodCastAllowed());
  EXPECT_EQ(mpeg4.container->filenameExtension(), "m4a");
  mpeg4.audio->setAudioCodec(mpeg4.audio->supportedCodecs().at("HE-AAC"));
  EXPECT_EQ(mpeg4.audio->encodingBitRate(), 80'000);
}

TEST(MPEG1, HasOneSoundFormatAndTheLimitsOfItsHeader) {
  FormatFixture<tramo::CMPEG1EncoderSettings, KRMPEG1EncoderSettings,
                KRMPEG1VideoMediaEncoderSettings, KRMPEGAudioMediaEncoderSettings>
      mpeg1;
  // The lines below use both streams through their pointers, so the test has to stop here if one
  // is missing.
  ASSERT_TRUE(mpeg1.video && mpeg1.audio);
  EXPECT_EQ(mpeg1.video->encoderSettings(), mpeg1.container);
  EXPECT_THAT(mpeg1.audio->supportedSampleSizes(), ElementsAre(16));
  EXPECT_THAT(mpeg1.audio->supportedSampleRates(), ElementsAre(48000));
  ASSERT_EQ(mpeg1.audio->supportedChannelLayouts().size(), 1u);
  EXPECT_EQ(mpeg1.audio->supportedChannelLayouts()[0]->layoutTag(), 6619138u);

  mpeg1.adaptTo(hdVideo());
  EXPECT_THAT(mpeg1.findings(), IsEmpty());
  // The header has 12 bits for the width, at most 4095, and 18 bits for the rate in units of 400
  // bits per second. A width of 4096 is one too many, and 105,000,000 would need 262,500 units
  // where 262,143 is the largest number.
  mpeg1.video->setVideoDimensions(exactly(4096, 2304));
  mpeg1.setting->setVideoBitRate(105'000'000);
  EXPECT_THAT(mpeg1.findings(),
              ElementsAre(Finding::UnsupportedFrameSize, Finding::VideoBitRateOutOfRange));
}

TEST(MPEG4, TheVideoRateIsReadInWholeKilobitsAndNotLimited) {
  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings,
                KRMPEG4VideoMediaEncoderSettings, KRMPEG4AudioMediaEncoderSettings>
      mpeg4;
  mpeg4.container->setOptimizeForNetworkUse(false);
  EXPECT_EQ(mpeg4.engine->networkMode, tramo::CMPEG4EncoderSettings::NetworkMode::NotOptimized);
  EXPECT_FALSE(mpeg4.container->optimizeForNetworkUse());

  mpeg4.video->setVideoBitRateKbps(65);
  mpeg4.engine->video()->setBitRate(64'999);
  EXPECT_EQ(mpeg4.video->videoBitRateKbps(), 64);
  // Unlike the device format, which raises 100 to 300, this one has no lower bound: 10 passes
  // unchanged. Null becomes the current 64.
  EXPECT_EQ(validated(*mpeg4.video, "videoBitRateKbps", 10), 10);
  EXPECT_EQ(validated(*mpeg4.video, "videoBitRateKbps", nullptr), 64);
  EXPECT_THAT(mpeg4.audio->supportedSampleSizes(), IsEmpty());
  EXPECT_FALSE(mpeg4.audio->sampleSizeSupported());
}

struct MPEG2 : ::testing::Test,
               FormatFixture<tramo::CM2VEncoderSettings, KRM2VEncoderSettings,
                             KRM2VVideoMediaEncoderSettings> {
  using FileType = KRM2VEncoderSettings::FileType;
  using Mode = KRM2VVideoMediaEncoderSettings::EncodingMode;
};

TEST_F(MPEG2, TheFileTypeDecidesExtensionMediaAndUsage) {
  container->setStreamUsage(MPEG2StreamUsage::DVD);
  const std::tuple<FileType, const char*, const char*> types[] = {
      {FileType::Transport, "m2t", "audio/video"},
      {FileType::Program, "mpg", "audio/video"},
      {FileType::Elementary, "m2v", "video"}};
  for (const auto& [type, extension, media] : types) {
    container->setMpegFileType(type);
    // 7 is no file type and must be ignored, leaving the type set just before.
    container->setMpegFileType(static_cast<FileType>(7));
    EXPECT_EQ(container->mpegFileType(), type);
    EXPECT_EQ(container->filenameExtension(), extension);
    EXPECT_EQ(container->mediaType(), media);
  }
  // The usage was DVD at the start. Choosing a file type puts it back to General.
  EXPECT_EQ(container->streamUsage(), MPEG2StreamUsage::General);
}

TEST_F(MPEG2, AConstantRateSurvivesTheOtherSetters) {
  video->setEncodingMode(Mode::Constant);
  video->setAverageMbps(30);
  video->setPeakMbps(40);
  video->setAutomaticBitRate(true);
  video->setAutomaticBitRate(false);
  // The DVD usage lowers the average from 30 to 9 but must keep the constant mode, as must the
  // rate setters and the automatic switch before it.
  container->setStreamUsage(MPEG2StreamUsage::DVD);
  EXPECT_TRUE(video->isConstantBitRateMode());
  EXPECT_EQ(video->averageMbps(), 9);

  // An unknown mode falls back to one pass. With the peak then set to 6, a proposed average of 8
  // is cut to that peak, while a proposed peak of 12 is cut to 9.8.
  video->setEncodingMode(static_cast<Mode>(9));
  EXPECT_EQ(video->encodingMode(), Mode::OnePass);
  EXPECT_EQ(video->peakMbps(), 9);
  video->setPeakMbps(6);
  EXPECT_EQ(validated(*video, "averageMbps", 8), 6);
  EXPECT_EQ(validated(*video, "peakMbps", 12), 9.8);
  video->setPeakMbps(-1);
  EXPECT_FALSE(video->isConstantBitRateMode());
}

TEST_F(MPEG2, SizesAndGroupsFollowTheUsage) {
  adaptTo({.width = 320, .height = 180, .frameRate = k25});
  EXPECT_EQ(picture().size, (FrameSize{640, 360}));
  video->setUse422ColorSpace(true);
  video->setGopSize(50);
  // The usage adjusts what was stored: the group of 50 shrinks to 15, the picture becomes 720 by
  // 576, and no finding is left.
  container->setStreamUsage(MPEG2StreamUsage::DVD);
  EXPECT_EQ(picture().size, (FrameSize{720, 576}));
  EXPECT_EQ(video->aspectRatioName(), "16:9");
  EXPECT_EQ(video->gopSize(), 15);
  EXPECT_THAT(findings(), IsEmpty());

  video->setOpenGop(true);
  EXPECT_EQ(validated(*video, "gopSize", 14), 12);
  // The rate is kept because the test switches to an automatic one below and needs this one again
  // for the last findings.
  const auto rate = video->potentialFrameRate();
  Notices notices(*video, {"openGopMutable", "gopSizeMutable", "use422ColorAllowed"});
  // An open group needs B frames, which this pattern lacks, so the option is switched off and
  // locked. The group size stays adjustable until the frame rate becomes automatic.
  video->setGopPattern(GOPPattern::IP);
  EXPECT_FALSE(video->openGop());
  EXPECT_FALSE(video->openGopMutable());
  EXPECT_THAT(notices.take(), ElementsAre("openGopMutable"));
  video->setFrameRate(KRFrameRate::bestFitAutomaticFrameRate());
  EXPECT_FALSE(video->gopSizeMutable());
  EXPECT_THAT(notices.take(), ::testing::UnorderedElementsAre("openGopMutable", "gopSizeMutable"));
  container->setStreamUsage(MPEG2StreamUsage::General);
  EXPECT_TRUE(video->use422ColorAllowed());
  EXPECT_THAT(notices.take(), Contains("use422ColorAllowed"));
  container->setStreamUsage(MPEG2StreamUsage::DVD);
  video->setFrameRate(rate);
  // The setter stores 16 although DVD allows 15 at this rate. Together with a 4:3 shape for a 16:9
  // picture, that gives the two findings.
  video->setGopSize(16);
  video->setAnamorphic(KRM2VVideoMediaEncoderSettings::Aspect::FourByThree);
  EXPECT_THAT(findings(),
              ElementsAre(Finding::PictureDistorted, Finding::UnsupportedGroupOfPictures));

  const CapturedLog log;
  container->setStreamUsage(MPEG2StreamUsage::HDDVD);
  EXPECT_EQ(video->supportedVideoDimensions().size(), 11u);
  EXPECT_THAT(log.lines(), ElementsAre("HD-DVD MPEG-2 settings are no longer supported"));
  // An unknown usage offers no frame rates at all, rather than those of another usage.
  container->setStreamUsage(static_cast<MPEG2StreamUsage>(9));
  EXPECT_THAT(video->supportedFrameRates(), IsEmpty());
}

}  // namespace
}  // namespace tramoui::test
