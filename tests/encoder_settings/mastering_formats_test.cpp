/*
 * Tests the MXF and IMF wrappers on fixtures that join a setting with its container, video, sound
 * and engine objects. A write through one object is checked through the others, and adaptTo
 * supplies the source on which automatic values depend. Notices records changes to the named keys
 * from its construction on, and take() empties the record, so an expectation covers what happened
 * since the previous take.
 */
#include <tramoui/delivery/multichannel_audio.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/encoder_settings/formats/mxf.h>
#include <tramoui/engine/tramo/encoders/formats/imf.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;

struct MXF : ::testing::Test,
             FormatFixture<tramo::CMXFEncoderSettings, KRMXFEncoderSettings,
                           KRMXFVideoMediaEncoderSettings, KRMXFAudioMediaEncoderSettings> {};

TEST_F(MXF, ACodecDropsWhatItCannotCarryInOneChange) {
  video->setCodec("ProRes4444");
  video->setColorSpace(KRColorSpace::ITUR2020PQColorSpace());
  video->setVideoDimensions(exactly(3840, 2160));
  // The observer starts after the setup. Choosing the present codec again, or an index beyond the
  // list, must then announce nothing, and the unknown index reads back as no selection.
  Notices notices(*setting, {"encoderSettings"});
  video->setCodec("ProRes4444");
  video->setSelectedCodec(99);
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_EQ(video->selectedCodec(), std::nullopt);

  video->setSelectedCodec(1);
  // The new codec also resets the colour space to automatic and discards the 3840 by 2160 frame
  // size, yet all of it has to arrive as one change of the setting.
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_EQ(video->videoCodecName(), "AVC-Intra 100");
  EXPECT_EQ(video->codecBitDepth(), 10);
  EXPECT_TRUE(video->colorSpaceAutomatic());
  EXPECT_EQ(video->videoDimensions(), nullptr);

  // An unknown codec name is not refused by the setter. It shows up as an empty display name and
  // as a finding.
  video->setCodec("nonsense");
  adaptTo(hdVideo());
  EXPECT_EQ(video->videoCodecName(), "");
  EXPECT_THAT(findings(), ElementsAre(Finding::UnsupportedVideoCodec));
}

TEST_F(MXF, ProposesWhatFitsTheSource) {
  adaptTo(uhdPQVideo());
  EXPECT_EQ(video->getBestFittingCodec(), "ProRes422HQ");
  EXPECT_FALSE(container->videoPassThroughAllowed());
  adaptTo(hdVideo());
  EXPECT_EQ(video->getBestFittingCodec(), "ProRes422");
  EXPECT_TRUE(container->videoPassThroughAllowed());

  adaptTo(anamorphicNTSCVideo());
  video->setCodec("D10_50");
  EXPECT_EQ(video->supportedVideoDimensions().size(), 1u);
  // These two values give the best-fitting calls something to replace. Afterwards the stream must
  // be 486 lines high, read as 16:9 and validate without findings.
  video->setFieldDominance(FieldOrder::Progressive);
  video->setPixelAspectRatio(2);
  video->setBestFittingVideoDimension();
  video->setBestFittingFieldOrder();
  video->setBestFittingPixelAspectRatio();
  EXPECT_EQ(video->height(), 486);
  EXPECT_EQ(video->codec4cc(), "mx5n");
  EXPECT_EQ(video->movieAspectRatioSum(), "16:9");
  EXPECT_THAT(findings(), IsEmpty());
}

TEST_F(MXF, TheSampleSizeGoesWithTheChannelCount) {
  audio->setCodecForAudio("D10_50");
  EXPECT_EQ(audio->packagingStr(), "Multitrack");
  Notices notices(*audio, {"channelLayout"});
  // Four channels are not taken under this codec: no notice comes and the size stays at 24. The
  // last layout on offer is taken and brings the size to 16, though the test never sets a sample
  // size.
  audio->setChannelLayout(KRAudioChannelLayout::layoutWithChannelCount(4));
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_EQ(audio->sampleSize(), 24);
  audio->setChannelLayout(audio->supportedChannelLayouts().back());
  EXPECT_EQ(audio->sampleSize(), 16);
}

// Their own dependencies on the codec come on top of those of every video stream.
template <class Fixture>
void expectTheSizeAnnouncedWithItsWidth(Fixture& format) {
  format.adaptTo(hdVideo());
  Notices notices(*format.video, {"width", "height", "videoDimensions"});
  // The write goes in by key, so the dependencies are tested on the path that bound controls use.
  // Width and height are parts of one frame size, hence the three notices; their order is left
  // open.
  format.video->setValueForKey(Value(int32_t{1280}), "width");
  EXPECT_THAT(notices.take(),
              ::testing::UnorderedElementsAre("width", "height", "videoDimensions"));
}

TEST_F(MXF, AWidthAnnouncesTheFrameSize) {
  expectTheSizeAnnouncedWithItsWidth(*this);
}

TEST_F(MXF, DropFrameAppliesToAGivenStartAtNTSCRates) {
  adaptTo(hdVideo(k29_97), *CTimeCode::fromString("01:00:00:15", k29_97));
  // The start is still automatic here, so drop frame has no answer. Choosing a given start makes
  // it apply, first as "NO".
  EXPECT_EQ(video->isDropFrame(), "");
  Notices notices(*video, {"isDropFrame", "startTimeCodeAutovalueHidden"});
  video->setSelectedStartTimeCode(2);
  EXPECT_EQ(video->isDropFrame(), "NO");
  EXPECT_THAT(notices.take(),
              ::testing::UnorderedElementsAre("isDropFrame", "startTimeCodeAutovalueHidden"));
  // 2 is ignored without a notice and the number stays 0. 1 then means "YES", and the single
  // notice below belongs to it alone.
  video->setDropFrameNumber(2);
  EXPECT_EQ(video->dropFrameNumber(), 0);
  video->setDropFrameNumber(1);
  EXPECT_EQ(video->isDropFrame(), "YES");
  EXPECT_THAT(notices.take(), ElementsAre("isDropFrame"));

  // Drop frame has no meaning at 25 frames per second, so the answer becomes empty again. The
  // automatic start is converted too: frame 15 at 29.97 is about half a second, or 12.5 frames at
  // 25, which is cut to 12.
  video->setFrameRate(at(k25));
  EXPECT_EQ(video->isDropFrame(), "");
  EXPECT_THAT(notices.take(), ElementsAre("isDropFrame"));
  EXPECT_EQ(video->automaticStartTimeCode(), "01:00:00:12");
  // At 25 frames per second the frame part ends at 24, so 27 is invalid. The setter takes it all
  // the same, and validation reports it.
  video->setStartTimeCode("00:00:00:27");
  EXPECT_THAT(findings(), ElementsAre(Finding::InvalidStartTimeCode));
}

TEST_F(MXF, AnEqualPackagingIsNoChangeAndTheCodecForTheSoundIsNotStored) {
  Notices notices(*setting, {"encoderSettings"});
  audio->setPackaging(audio->packaging());
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_EQ(audio->packagingStr(), "Mono Tracks");
  audio->setPackaging(MXFPackaging::Multitrack);
  EXPECT_EQ(notices.take().size(), 1u);
  // A value outside the enumeration is shown as "--" instead of being taken for one of the known
  // packagings.
  audio->setPackaging(static_cast<MXFPackaging>(2));
  EXPECT_EQ(audio->packagingStr(), "--");

  // The setter has no effect for this container, which is why the value reads false straight
  // after.
  container->setOptimizeForNetworkUse(true);
  EXPECT_FALSE(container->optimizeForNetworkUse());
  audio->setCodecForAudio("D10_50");
  const auto read = Setting::initWithXML(setting->xmlData());
  ASSERT_TRUE(read);
  const auto sound = std::dynamic_pointer_cast<KRMXFAudioMediaEncoderSettings>(
      read->encoderSettings()->audioMediaEncoderSettings());
  // The round trip through XML loses the codec for the sound, while the packaging on offer still
  // reads as Multitrack.
  EXPECT_EQ(sound->codecForAudio(), std::nullopt);
  EXPECT_EQ(sound->availablePackaging(), MXFPackaging::Multitrack);
}

TEST_F(MXF, TheCodecForTheSoundAnnouncesWhatItChanges) {
  // The eight channels come first, because the sample size follows codec and layout together. One
  // call to the codec setter must then announce all four dependent keys.
  audio->setChannelLayout(KRAudioChannelLayout::layoutWithChannelCount(8));
  Notices notices(*audio, {"packaging", "availablePackaging", "channelLayout", "sampleSize"});
  audio->setCodecForAudio("D10_50");
  EXPECT_EQ(audio->sampleSize(), 16);
  EXPECT_EQ(audio->packaging(), MXFPackaging::Multitrack);
  EXPECT_THAT(notices.take(), ::testing::UnorderedElementsAre("packaging", "availablePackaging",
                                                              "channelLayout", "sampleSize"));
}

struct IMF : ::testing::Test,
             FormatFixture<tramo::CIMFEncoderSettings, KRIMFEncoderSettings,
                           KRIMFVideoMediaEncoderSettings, KRIMFAudioMediaEncoderSettings> {};

TEST_F(IMF, TheStartTimeCodeCountsInFrames) {
  adaptTo(hdVideo(k29_97), *CTimeCode::fromString("01:00:00;00", k29_97));
  EXPECT_EQ(video->getAutovalueStartTimeCode(), "01:00:00;00");
  // One hour at a nominal 30 frames per second is 108000 frames. Drop-frame counting skips two
  // numbers in 54 of the 60 minutes, so 108 fewer remain: 107892.
  EXPECT_EQ(video->mainJobStartTimecodeFrame(), 107892);
  EXPECT_TRUE(video->mainJobTimeCodeIsDropFrame());

  Notices notices(*video, {"mainJobStartTimecodeFrame", "isStartTimeCodeNone"});
  video->setStartTimeCodeStr("01:00:00:00");
  EXPECT_THAT(notices.take(),
              ::testing::UnorderedElementsAre("mainJobStartTimecodeFrame", "isStartTimeCodeNone"));
  // The setter takes a text or a boolean, and they differ here: "YES" leaves the count at 108000,
  // while true lowers it to 107892.
  video->setIsDropFrame("YES");
  EXPECT_EQ(video->mainJobStartTimecodeFrame(), 108000);
  video->setIsDropFrame(true);
  EXPECT_EQ(video->mainJobStartTimecodeFrame(), 107892);
  EXPECT_THAT(notices.take(), Contains("mainJobStartTimecodeFrame"));
  video->setStartTimeCodeStr("None");
  EXPECT_EQ(video->mainJobStartTimecodeFrame(), 0);
  // Neither the start time code nor drop frame marks the setting as modified.
  EXPECT_FALSE(setting->isModified());

  EXPECT_NEAR(static_cast<double>(video->bitsPerSecond()), 220e6, 1e6);
  // The rate is a plain product, so doubling the sample rate takes it from 2,304,000 to 4,608,000.
  EXPECT_EQ(audio->bitsPerSecond(), 48000 * 24 * 2);
  Notices rate(*audio, {"bitsPerSecond"});
  audio->setSampleRate(96000);
  EXPECT_EQ(rate.take().size(), 1u);
  EXPECT_EQ(audio->bitsPerSecond(), 96000 * 24 * 2);
}

TEST_F(IMF, ReadingTheSelectedKindPutsItIntoTheCustomForm) {
  Notices notices(*audio, {"mcaContentKind"});
  // A row holds what is typed, what is then shown as selected, and what is stored. "music" is no
  // listed kind, so it gets the prefix "x-" and is cut to six characters, "x-musi"; a bare prefix
  // is stored as empty.
  const std::tuple<const char*, const char*, const char*> kinds[] = {{"DX", "DX", "DX"},
                                                                     {"music", "x-", "x-musi"},
                                                                     {"x-abcdef", "x-", "x-abcd"},
                                                                     {"x-", "x-", ""}};
  for (const auto& [typed, selected, stored] : kinds) {
    audio->setMcaContentKindSelectedObject(typed);
    EXPECT_EQ(notices.take().size(), 1u);
    // The selected kind is read before the stored one, because that read brings the stored text
    // into its custom form. It announces nothing, or the next round would count two notices.
    EXPECT_EQ(audio->mcaContentKindSelectedObject(), selected);
    EXPECT_EQ(audio->mcaContentKind(), stored);
  }
  EXPECT_EQ(audio->supportedMCAContentKinds().size(), 20u);
  EXPECT_EQ(lookUp(audio->supportedMCAElementKinds().front(), "title"), "Final Complete Mix");
}

TEST_F(IMF, TheCodecIsChosenByNameOrByItsPlaceInTheList) {
  Notices notices(*setting, {"encoderSettings"});
  video->setCodec(video->codec());
  EXPECT_THAT(notices.take(), IsEmpty());
  const auto codecs = video->codecList();
  ASSERT_GE(codecs.size(), 3u);
  Notices shown(*video, {"codec4cc", "videoCodecName", "potentialVideoDimensions"});
  // The index counts from zero, so 2 is the third entry, codecs[2]. The assertion above keeps that
  // access within the list.
  video->setSelectedCodec(2);
  EXPECT_THAT(shown.take(), ::testing::UnorderedElementsAre("codec4cc", "videoCodecName",
                                                            "potentialVideoDimensions"));
  EXPECT_EQ(video->codec(), lookUp(codecs[2], kCodecNameKey));
  EXPECT_EQ(video->videoCodecName(), lookUp(codecs[2], kCodecDisplayNameKey));
  EXPECT_EQ(notices.take().size(), 1u);

  video->setPixelAspectRatio(video->pixelAspectRatio());
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_FALSE(video->fieldDominanceMenuItemSaSEnabled());
  EXPECT_TRUE(video->videoDimensionsImplicit() && video->videoDimensionsAutomatic() &&
              video->frameRateImplicit() && !video->isAutomatic());
  EXPECT_EQ(video->supportedFrameRates().size(), 9u);
}

TEST_F(IMF, DropFrameIsShownForAGivenStartAtNTSCRates) {
  adaptTo(hdVideo(k29_97), *CTimeCode::fromString("01:00:00;00", k29_97));
  video->setStartTimeCodeStr("Automatic");
  EXPECT_EQ(video->isDropFrame(), "");
  video->setStartTimeCodeStr("01:00:00;00");
  EXPECT_NE(video->isDropFrame(), "");
  // The rate alone decides from here on: the given start stays, drop frame is still answered at
  // 59.94, and it disappears at 25.
  video->setFrameRate(at(k59_94));
  EXPECT_NE(video->isDropFrame(), "");
  video->setFrameRate(at(k25));
  EXPECT_EQ(video->isDropFrame(), "");

  video->setVideoDimensions(exactly(720, 486));
  EXPECT_NE(video->movieAspectRatioSum(), "");
  video->setVideoDimensions(exactly(1920, 1080));
  EXPECT_EQ(video->movieAspectRatioSum(), "");
}

TEST_F(IMF, ALabelSetAgainIsNotWrittenAgain) {
  audio->setMcaTitle("Feature");
  // This changes the engine behind the wrapper's back. The repeated "Feature" does not overwrite
  // it, so the setter compares with the text it was last given, while the getter reads the engine.
  audio->IMFAudioMediaEncoderSettingsRef()->mcaTitle = "Trailer";
  audio->setMcaTitle("Feature");
  EXPECT_EQ(audio->mcaTitle(), "Trailer");
  audio->setMcaTitleVersion("2");
  audio->setMcaElementKind(kMCAAudioElementKind_SMPL);
  EXPECT_EQ(audio->mcaTitleVersion(), "2");
  EXPECT_EQ(audio->mcaElementKind(), "SMPL");
  EXPECT_FALSE(setting->isModified());

  Notices notices(*audio, {"channelLayout"});
  audio->setChannelLayout(audio->channelLayout());
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_THAT(audio->supportedSampleRates(), ElementsAre(48000, 96000));
  // The low 16 bits of a layout tag are the channel count, so this one has six channels.
  EXPECT_EQ(audio->supportedChannelLayouts().back()->layoutTag(), (121u << 16) | 6);
}

TEST_F(IMF, AWidthAnnouncesTheFrameSize) {
  expectTheSizeAnnouncedWithItsWidth(*this);
}

TEST_F(IMF, ReferenceFields) {
  container->setIsReference(true);
  EXPECT_TRUE(container->useByReference());
  container->setIsReference(false);
  // The link runs one way: isReference switches useByReference on, but writing useByReference
  // leaves isReference false.
  container->setUseByReference(true);
  EXPECT_FALSE(container->isReference());
  container->setCPLURL(URL::fileURL("/a b/CPL.xml"));
  EXPECT_EQ(container->getCPLURL()->path(), "/a b/CPL.xml");
  container->setCPLURL(std::nullopt);
  EXPECT_EQ(container->getCPLURL(), std::nullopt);
}

}  // namespace
}  // namespace tramoui::test
