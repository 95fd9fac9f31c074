/*
 * Exercises the QuickTime movie settings and the DV stream settings through their video and audio
 * wrappers. A test typically describes a source with adaptTo, makes choices through setters or key
 * paths, and compares what those resolve to with the findings and announcements they cause. The
 * rule behind much of it is that a setter stores a choice even if the codec cannot carry it, and
 * the conflict shows up as a finding. The order of calls therefore matters: a later codec, profile
 * or pass-through switch can replace, overrule or make valid what was chosen earlier.
 */
#include <tramoui/encoder_settings/formats/dv.h>
#include <tramoui/encoder_settings/formats/quicktime.h>
#include <tramoui/engine/tramo/encoders/formats/dv.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

using Stream = KRQTVideoMediaEncoderSettings;
using SampleFormat = KRQTAudioMediaEncoderSettings::SampleFormat;
using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAre;

struct QuickTime : ::testing::Test,
                   FormatFixture<tramo::CQTEncoderSettings, KRQTEncoderSettings, Stream,
                                 KRQTAudioMediaEncoderSettings> {};

TEST_F(QuickTime, AFamilysCodeFollowsItsFormat) {
  EXPECT_THAT(Stream::availableCodecFamilies(),
              ElementsAre("DV", "DVCPRO HD", "DVCPRO50", "ProRes", "XDCAM HD422"));
  EXPECT_EQ(Stream::fourCCForName("HEVC"), "hvc1");
  EXPECT_EQ(Stream::fourCCForName("ProRes 4444"), std::nullopt);

  video->setVideoDimensions(exactly(640, 360));
  // The explicit 640x360 does not survive the choice of a family, or the findings further down
  // would not be empty. The frame rate becomes implicit as well.
  video->setCodecFamilyName("XDCAM HD422");
  EXPECT_EQ(video->supportedVideoDimensions().size(), 3u);
  EXPECT_TRUE(video->frameRateImplicit());
  // A family stands for several codes, and the source's format picks one. Changing the field order
  // then moves the stream to the 1080i50 member without another call to set the codec.
  adaptTo(hdVideo());
  EXPECT_EQ(video->codec4cc(), "xd5e");
  video->setFieldDominance(FieldOrder::TopFirst);
  EXPECT_EQ(video->codecName(), "XDCAM HD422 1080i50");
  EXPECT_THAT(findings(), IsEmpty());

  // Naming a code directly fixes the format that goes with it, here 720 lines without a top-field
  // choice. An explicit 1920x1080 contradicts that and is reported, not corrected.
  video->setCodec4cc("xd59");
  EXPECT_EQ(video->height(), 720);
  EXPECT_FALSE(video->fieldDominanceMenuItemTopFieldEnabled());
  video->setVideoDimensions(exactly(1920, 1080));
  EXPECT_THAT(findings(), ElementsAre(Finding::UnsupportedVideoFormat));

  container->setVideoPassThroughEnabled(true);
  video->setCodecFamilyName("DV");
  EXPECT_TRUE(video->videoDimensionsAutomatic());

  // H.264 belongs to none of the families, so the family name has no value.
  video->setCodec4cc("avc1");
  EXPECT_EQ(video->codecFamilyName(), std::nullopt);
}

TEST_F(QuickTime, AColorSpaceMayBeSetBeforeTheCodecThatCarriesIt) {
  // The color space is stored and marked invalid while the codec cannot carry it. Once ap4h is
  // chosen it becomes valid without being set again.
  video->setColorSpace(KRColorSpace::ITUR2020PQColorSpace());
  EXPECT_FALSE(video->isCurrentColorSpaceValid());
  video->setCodec4cc("ap4h");
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::Rec2020PQ);
  EXPECT_TRUE(video->isCurrentColorSpaceValid());
  // The number is the code's four characters with the first in the highest byte: 61 is a, 70 is p,
  // 34 is 4 and 68 is h.
  EXPECT_EQ(video->codec4ccValue(), 0x61703468u);
  EXPECT_EQ(video->codecBitDepth(), 12);
  EXPECT_FALSE(video->supportsBitRate());
}

TEST_F(QuickTime, CinematicVideoNeedsACinematicSourceAndHEVCAtItsRate) {
  SourceVideo source = hdVideo(k29_97);
  source.isCinematic = true;
  adaptTo(source);
  EXPECT_TRUE(video->canRenderCinematicVideo());
  // The source stays cinematic throughout, so this part shows the codec's share in the answer:
  // H.264 turns output off and HEVC turns it on again.
  video->setCodec4cc("avc1");
  EXPECT_FALSE(video->supportsCinematicVideoOutput());
  EXPECT_FALSE(video->cinematicVideoTranscodeAllowed(at(k29_97)));
  video->setCodec4cc("hvc1");
  EXPECT_TRUE(video->supportsCinematicVideoOutput());
  EXPECT_TRUE(video->cinematicVideoTranscodeAllowed(at(k29_97)));
  // Without a rate to compare, transcoding is not allowed. Nor is it once the stream's own rate is
  // 25 and the question is about 29.97.
  EXPECT_FALSE(video->cinematicVideoTranscodeAllowed(nullptr));
  video->setFrameRate(at(k25));
  EXPECT_FALSE(video->cinematicVideoTranscodeAllowed(at(k29_97)));

  Notices notices(*video, {"cinematicVideoMode"});
  // The switch is on the container, but the stream's observers have to hear of it, because it
  // decides whether the stream can render cinematic video.
  container->setVideoPassThroughEnabled(true);
  EXPECT_THAT(notices.take(), ElementsAre("cinematicVideoMode"));
  EXPECT_FALSE(video->canRenderCinematicVideo());
}

TEST_F(QuickTime, DolbyVisionFixesTheColorAndForbidsSegments) {
  video->setCodec4cc("hvc1");
  Notices notices(*container, {"segmentationAllowed"});
  // Profile 8.4 is built on an HLG picture, so the automatic color space resolves to Rec. 2020
  // HLG. The same call withdraws segmentation, which the container announces once.
  video->setDolbyVisionFormat(DolbyVisionFormat::Profile84);
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_FALSE(container->segmentationAllowed());
  EXPECT_EQ(video->actualColorSpace()->colorSpec(), ColorSpec::Rec2020HLG);

  // The second profile has 8 bits, too few for Dolby Vision, so None is the one format left to
  // choose.
  video->setEncoderProfile(video->encoderProfiles().at(1));
  EXPECT_EQ(video->codecBitDepth(), 8);
  EXPECT_THAT(*video->supportedDolbyVisionFormats(), ElementsAre(DolbyVisionFormat::None));
  video->setCodec4cc("avc1");
  EXPECT_TRUE(container->segmentationAllowed());
}

TEST_F(QuickTime, CodecPropertiesAreWrittenByKeyPath) {
  Notices notices(*setting, {"encoderSettings"});
  // A profile written by this path becomes the encoder profile and not an edited codec property:
  // the flag stays false, and the copy below reads it back as encoderProfile.title. H.264 Baseline
  // has a single entropy coding, so there are no modes to offer.
  video->setValueForKeyPath("Baseline", "codecProperties.ProfileLevel");
  EXPECT_FALSE(video->QTVideoMediaEncoderSettingsRef()->areCodecPropertiesEdited);
  EXPECT_THAT(video->H264EntropyModes(), IsEmpty());
  // This key, by contrast, is kept as a codec property and raises the flag. Either kind of write
  // makes one change of the setting, two in total.
  video->setValueForKeyPath(true, "codecProperties.PrioritizeEncodingSpeed");
  EXPECT_TRUE(video->QTVideoMediaEncoderSettingsRef()->areCodecPropertiesEdited);
  EXPECT_EQ(notices.take().size(), 2u);

  const auto copy = setting->copy()->encoderSettings()->videoMediaEncoderSettings();
  EXPECT_EQ(copy->valueForKeyPath("codecProperties.PrioritizeEncodingSpeed"), true);
  EXPECT_EQ(copy->valueForKeyPath("encoderProfile.title"), "Baseline");
}

TEST_F(QuickTime, TheBitRateIsTheSettings) {
  Notices notices(*video, {"peakDataRateString"});
  // The stream counts in kbps and the setting in bits per second: 1500 becomes 1,500,000.
  video->setVideoBitRateKbps(1500);
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_EQ(setting->videoBitRate(), 1'500'000u);
  video->setDataRateLimitEnabled(true);
  EXPECT_FALSE(video->dataRateLimitEnabled());
  // The peak is 110 percent of the rate: 1500 x 1.1 = 1650.
  EXPECT_EQ(video->peakDataRateString(), "Limit the data rate to 1650 kbps");
  EXPECT_DOUBLE_EQ(video->dataRateLimitDuration(), 5.05);
  // A negative rate is stored as zero. A rate whose product with 1000 would overflow stops at
  // INT64_MAX bits, which reads back as INT64_MAX / 1000 kbps.
  video->setVideoBitRateKbps(-1);
  EXPECT_EQ(setting->videoBitRate(), 0u);
  video->setVideoBitRateKbps(INT64_MAX);
  EXPECT_EQ(video->videoBitRateKbps(), INT64_MAX / 1000);

  // With this purpose the rate is worked out from the picture and cannot be edited. Half the width
  // and half the height leave a quarter of the pixels, and so a quarter of the rate.
  setting->setBitRatePurpose(underlying(BitRatePurpose::Web));
  EXPECT_FALSE(video->videoBitRateMutable());
  adaptTo(hdVideo());
  const int64_t forHD = video->videoBitRateKbps();
  video->setVideoDimensions(KRVideoDimensions::percentOfSourceDimensions(50));
  EXPECT_EQ(video->videoBitRateKbps(), forHD / 4);
  video->setBitRatePurpose(BitRatePurpose::Streaming);
  EXPECT_FALSE(video->keyFrameIntervalEditable());
}

TEST_F(QuickTime, QualitiesMarkTheSettingModifiedOutsideItsChange) {
  Notices notices(*setting, {"encoderSettings"});
  for (const char* key : {"alphaQuality", "normalizedSpatialQuality"}) {
    // The flag is cleared in each pass so that one key cannot pass on the strength of the other.
    // These keys mark the setting as modified without announcing a change of its encoder settings.
    setting->setModified(false);
    video->setValueForKey(0.25, key);
    EXPECT_TRUE(setting->isModified()) << key;
  }
  EXPECT_THAT(notices.take(), IsEmpty());
}

TEST_F(QuickTime, MultiPassLocksTheFieldsUnlessTheEncoderCannotMakeIt) {
  video->setMultiPass(true);
  EXPECT_FALSE(video->fieldDominanceMutable());
  Notices notices(*container, {"segmentationEnabled", "segmentationAllowed"});
  // Multi-pass is still asked for, but the faster encoder cannot make it, so the field order is
  // open to change again. Segmentation depends on this too and is announced.
  video->setEncoderVariant(EncoderVariant::Faster);
  EXPECT_THAT(notices.take(),
              ::testing::IsSupersetOf({"segmentationEnabled", "segmentationAllowed"}));
  EXPECT_TRUE(video->fieldDominanceMutable());

  video->setFrameRate(at(k23_98));
  video->setDefaultKeyFrameInterval();
  EXPECT_EQ(video->keyFrameInterval(), 24);
}

TEST_F(QuickTime, PassThroughOverrulesTheChoicesAndExcludesRetiming) {
  adaptTo(hdVideo());
  // 101x101 would be an explicit choice for an encoded stream. Under pass-through the picture
  // keeps the source's 1920x1080, and the unused choice causes no finding.
  video->setVideoDimensions(exactly(101, 101));
  container->setVideoPassThroughEnabled(true);
  container->setAudioPassThroughEnabled(true);
  EXPECT_EQ(picture().size, (FrameSize{1920, 1080}));
  EXPECT_EQ(video->streamTag(), "Video (Pass-Through)");
  EXPECT_EQ(audio->streamTag(), "Audio (Pass-Through)");
  EXPECT_THAT(findings(), IsEmpty());
  // Both streams are passed through, and samples that are copied cannot be retimed, so the finding
  // comes twice.
  container->setRetimingPercentage(50);
  EXPECT_THAT(findings(),
              ElementsAre(Finding::PassThroughNotPossible, Finding::PassThroughNotPossible));
}

TEST_F(QuickTime, SoundChoicesFollowTheCodec) {
  adaptTo(hdVideo());
  audio->setSampleRate(96000);
  audio->setChannelLayout(
      KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayout_L_R_C_LFE_Ls_Rs));
  EXPECT_TRUE(audio->alternateLtRtTrackAllowed());
  // The sample size stays what it was, and floating point cannot use it.
  audio->setSampleFormat(SampleFormat::FloatingPoint);
  EXPECT_THAT(findings(), ElementsAre(Finding::UnsupportedSampleSize));

  // Choosing AAC adjusts what PCM allowed: 96000 Hz comes down to 48000, and the same six channels
  // move to the order with the center first. Sample format and size have no meaning for AAC, so
  // their lists are empty.
  audio->setAudioCodec(tramo::kCodecAAC);
  EXPECT_EQ(audio->sampleRate(), 48000);
  EXPECT_EQ(audio->channelLayout()->layoutTag(), ustrel::kLayout_C_L_R_Ls_Rs_LFE);
  EXPECT_THAT(audio->supportedSampleFormats(), IsEmpty());
  EXPECT_THAT(audio->supportedSampleSizes(), IsEmpty());
  // The rate suits the surround layout. Going to two channels lowers it to 320,000, so no finding
  // is left behind.
  audio->setEncodingBitRate(640'000);
  audio->setChannelLayout(KRAudioChannelLayout::layoutWithChannelCount(2));
  EXPECT_EQ(audio->encodingBitRate(), 320'000);
  EXPECT_THAT(findings(), IsEmpty());

  // An unknown codec still offers a list of sample rates, and the finding tells of the codec
  // itself.
  audio->setAudioCodec(ustrel::fourCharCode("what"));
  EXPECT_THAT(audio->supportedSampleRates(), ElementsAre(32000, 44100, 48000));
  EXPECT_THAT(findings(), ElementsAre(Finding::UnsupportedAudioCodec));
}

TEST_F(QuickTime, ThePeakLimitAndTheKeyFrameValidatorsKeepWhatTheyAreGiven) {
  // validateValue may rewrite the value it is given. The proposal is taken as a copy and returned,
  // so a caller sees what it became.
  const auto validated = [&](std::string_view key, Value proposal) {
    EXPECT_TRUE(video->validateValue(proposal, key));
    return proposal;
  };
  video->setDataRateLimitDuration(2);
  video->setDataRateLimitEnabled(true);
  EXPECT_DOUBLE_EQ(video->dataRateLimitPercentage(), 110);
  EXPECT_DOUBLE_EQ(video->dataRateLimitDuration(), 2);
  // A large percentage passes unchanged, while null is replaced by the value in force: 110
  // percent, and 2 seconds for the duration.
  EXPECT_EQ(validated("dataRateLimitPercentage", 500), 500);
  EXPECT_EQ(validated("dataRateLimitPercentage", nullptr), 110.0);
  EXPECT_EQ(validated("dataRateLimitDuration", nullptr), 2.0);
  // Switching the limit off makes the percentage read as zero but keeps the duration for the next
  // time.
  video->setDataRateLimitEnabled(false);
  EXPECT_DOUBLE_EQ(video->dataRateLimitPercentage(), 0);
  EXPECT_DOUBLE_EQ(video->dataRateLimitDuration(), 2);

  video->setKeyFrameInterval(12);
  EXPECT_EQ(validated("keyFrameInterval", nullptr), 12);
  // The default interval is one second of frames, rounded to a whole number: 29.97 gives 30, 59.94
  // gives 60 and 23.98 gives 24.
  for (const auto& [rate, frames] : {std::pair{k29_97, 30}, {k59_94, 60}, {k23_98, 24}}) {
    video->setFrameRate(at(rate));
    video->setDefaultKeyFrameInterval();
    EXPECT_EQ(video->keyFrameInterval(), frames);
  }
  // With an automatic rate and no source to take one from, the default is 30.
  video->setFrameRate(KRFrameRate::bestFitAutomaticFrameRate());
  video->setDefaultKeyFrameInterval();
  EXPECT_EQ(video->keyFrameInterval(), 30);
}

TEST_F(QuickTime, TheSampleFormatIsTwoFlags) {
  Notices notices(*audio, {"sampleFormat"});
  for (const SampleFormat format :
       {SampleFormat::FloatingPoint, SampleFormat::LittleEndian, SampleFormat::BigEndian}) {
    audio->setSampleFormat(format);
    EXPECT_EQ(audio->sampleFormat(), format);
  }
  // The value 3 reads back as BigEndian, and its call is announced like the three before it: four
  // calls, four notices.
  audio->setSampleFormat(static_cast<SampleFormat>(3));
  EXPECT_EQ(audio->sampleFormat(), SampleFormat::BigEndian);
  EXPECT_EQ(notices.take().size(), 4u);
  EXPECT_EQ(audio->supportedSampleFormats().size(), 3u);
  EXPECT_EQ(audio->formatName(), "Linear PCM");
}

TEST_F(QuickTime, WhatACodecOrASampleFormatChangesIsAnnounced) {
  audio->setSampleFormat(SampleFormat::FloatingPoint);
  Notices notices(*audio, {"floatingPoint", "bigEndian", "sampleFormat", "isPCMAudio"});
  // Going from floating point to big-endian integers flips both flags and the format derived from
  // them. Each is announced once, and isPCMAudio is not, since the codec stays PCM.
  audio->setSampleFormat(SampleFormat::BigEndian);
  EXPECT_THAT(notices.take(), UnorderedElementsAre("floatingPoint", "bigEndian", "sampleFormat"));
  audio->setFloatingPoint(true);
  EXPECT_THAT(notices.take(), IsSupersetOf({"floatingPoint", "sampleFormat"}));
  // The codec change clears the floating-point flag as a side effect, so the flag's observers must
  // be told along with those of isPCMAudio.
  audio->setAudioCodec(tramo::kCodecAAC);
  EXPECT_FALSE(audio->floatingPoint());
  EXPECT_THAT(notices.take(), IsSupersetOf({"floatingPoint", "sampleFormat", "isPCMAudio"}));
}

TEST(DVStream, PicksTheStandardOfTheSourcesRate) {
  FormatFixture<tramo::CDVStreamEncoderSettings, KRDVStreamEncoderSettings, Stream> dv;
  // A source at 25 frames selects the PAL variant: dvcp, 720x576 and Rec. 601 PAL color. The wide
  // picture has to fit the narrow frame, hence the anamorphic pixels.
  dv.adaptTo(hdVideo());
  EXPECT_EQ(dv.video->codec4cc(), "dvcp");
  EXPECT_EQ(dv.picture().size, (FrameSize{720, 576}));
  EXPECT_DOUBLE_EQ(dv.video->pixelAspectRatio(), Stream::PALAnamorphicPixelAspectRatio());
  EXPECT_EQ(dv.video->actualColorSpace()->colorSpec(), ColorSpec::Rec601PAL);
  dv.adaptTo(uhdPQVideo());
  EXPECT_EQ(dv.video->frameRate()->rate(), k29_97);

  // The stream does not take this flag, and a refused flag must not mark the setting as modified.
  dv.video->setAddCleanApertureTags(true);
  EXPECT_FALSE(dv.video->addCleanApertureTags());
  EXPECT_FALSE(dv.setting->isModified());
  // The setter accepts a codec that the DV stream cannot hold, and the findings report it.
  dv.video->setCodec4cc("apch");
  EXPECT_THAT(dv.findings(), ElementsAre(Finding::UnsupportedVideoCodec));
}

}  // namespace
}  // namespace tramoui::test
