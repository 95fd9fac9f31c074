/*
 * Edits audio encoder settings through their wrapper objects and checks three outcomes: the value
 * that reads back, the findings of the engine's validation and the keys announced to observers.
 * The wrappers share their state with an engine object, so several tests write to the engine
 * directly to reach states the setters would not leave behind. Tests of one format use the fixture
 * below, while those that watch a whole setting build a FormatFixture. Notices gathers announced
 * keys from its construction on, and take() empties it, so each check covers the edits since the
 * previous one.
 */
#include <tramoui/encoder_settings/formats/ac3.h>
#include <tramoui/encoder_settings/formats/audio_file.h>
#include <tramoui/encoder_settings/formats/mp3.h>
#include <tramoui/encoder_settings/formats/mpeg4.h>
#include <tramoui/encoder_settings/formats/mxf.h>
#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

using ::testing::UnorderedElementsAre;
using ustrel::fourCharCode;
using ustrel::makeRef;

// Holds one engine object, the container that wraps it and that container's audio stream. Edits to
// the container or stream are therefore visible to the engine that findingsFor validates.
template <class Container, class Stream, class Engine>
struct AudioFormat : testing::Test {
  void setLayout(ustrel::LayoutTag tag) {
    audio->setChannelLayout(KRAudioChannelLayout::layoutWithLayoutTag(tag));
  }

  // Adapts the engine to a described source before validating, because automatic values and
  // several findings depend on that source. Passing {} describes audio with default fields. Each
  // call adapts afresh, so one test can compare several sources.
  std::vector<Finding> findingsFor(const ustrel::CAudioSampleInfo& sound, int64_t seconds = 1) {
    engine->adaptTo({.duration = ustrel::CTimeCode({1, 1}, false, seconds), .audio = sound});
    std::vector<Finding> findings;
    for (const Error& error : engine->validate()) findings.push_back(Finding(error.code()));
    return findings;
  }

  // Members initialize in the order of declaration: the container needs the engine, and the stream
  // needs the container. Reordering them would read an object that is not yet constructed.
  CSharedObjectRef<Engine> engine = makeRef<Engine>();
  std::shared_ptr<Container> container = Container::initWithEncoderSettingsRef(engine);
  // The cast yields null if the container makes another class of stream, and the test bodies
  // dereference the result without a check.
  std::shared_ptr<Stream> audio =
      std::dynamic_pointer_cast<Stream>(container->audioMediaEncoderSettings());
};

using AC3Format =
    AudioFormat<KRAC3EncoderSettings, KRAC3AudioMediaEncoderSettings, tramo::CAC3EncoderSettings>;
using MP3Format =
    AudioFormat<KRMP3EncoderSettings, KRMP3AudioMediaEncoderSettings, tramo::CMP3EncoderSettings>;
using AudioFileFormat = AudioFormat<KRCoreAudioEncoderSettings, KRCoreAudioMediaEncoderSettings,
                                    tramo::CCoreAudioEncoderSettings>;
using AC3 = tramo::CAC3AudioMediaEncoderSettings;

TEST_F(AC3Format, TheDataRateSnapsIntoTheRangeOfLayoutTargetAndFileType) {
  audio->setDataRate(3000);
  // The request for 3000 reads back as 640, the highest rate this file type offers for the layout.
  EXPECT_EQ(audio->dataRate(), 640);
  audio->setTargetSystem(AC3::TargetSystem::DVDVideo);
  EXPECT_THAT(audio->dataRates(), ElementsAre(96, 112, 128, 160, 192, 224, 256, 320, 384, 448));

  container->setDolbyDigitalFileType(AC3::FileType::DolbyDigitalPlus);
  EXPECT_EQ(container->filenameExtension(), "ec3");
  EXPECT_THAT(findingsFor({}), ElementsAre(Finding::DolbyDigitalPlusOnDVD));
  audio->setTargetSystem(AC3::TargetSystem::Generic);
  // No new rate was requested since the 3000 above, which read as 640 under the former file type.
  // The wider range of this one turns it into 3024.
  EXPECT_EQ(audio->dataRate(), 3024);
  EXPECT_EQ(audio->DDPlusDataRates().size(), 62);

  // The smallest integer asks for the lowest rate there is, so the value read later shows the
  // lower bound itself. The edit comes before the observer and is not counted by it.
  audio->setDataRate(INT32_MIN);
  Notices notices(*audio, {"dataRate"});
  setLayout(ustrel::kLayout_L_C_R_Ls_Rs_LFE);
  EXPECT_EQ(audio->dataRate(), 192);
  // The new layout raises the lower bound to 192, and the rate that moves with it is announced a
  // single time.
  EXPECT_EQ(notices.take().size(), 1);
}

TEST_F(AC3Format, TheCodingModeIsAViewOfTheLayout) {
  audio->setAutomaticChannelLayout(true);
  // The source lists its channels in another order than AC-3 does. That order is accepted without
  // a finding, and the mode is derived as three front and two surround channels.
  EXPECT_THAT(findingsFor({.layout = ustrel::kLayout_L_R_C_LFE_Ls_Rs}), IsEmpty());
  EXPECT_EQ(audio->codingMode(), AC3::CodingMode::F3S2);

  // Writing the mode rewrites the layout. Three front channels and one surround make four, and the
  // LFE of the previous layout is kept, which gives 4.1.
  audio->setCodingMode(AC3::CodingMode::F3S1);
  EXPECT_EQ(audio->channelLayout()->displayName(), "4.1 (L C R S LFE)");
  // Center and surround downmix levels apply because this mode has both a center and a surround
  // channel. In AC-3 the surround mode flag belongs to plain stereo, so it is not editable here.
  EXPECT_TRUE(audio->isLFELowPassEditable() && audio->isLoRoCenterDownMixEditable() &&
              audio->isLtRtSurroundDownMixEditable());
  EXPECT_FALSE(audio->isStereoDownmixEditable() || audio->isSurroundModeEditable());
}

TEST_F(AC3Format, ALayoutWithoutRoomForTheModeResetsIt) {
  audio->setBitstreamMode(AC3::kKaraokeBitstreamMode);
  Array values;
  const auto observation =
      audio->observe("bitstreamMode", ObservingOptions::Old | ObservingOptions::New,
                     [&](const Change& change) { values.push_back(change.newValue); });
  // Karaoke needs more than one channel, so a mono layout has no room for it and the mode falls
  // back to 0.
  setLayout(ustrel::kLayoutMono);
  ASSERT_FALSE(values.empty());
  // Looks at the last value told, so the test does not fix how many notices lead up to it.
  EXPECT_EQ(values.back(), 0);
  // Reads the engine's own field to prove that the reset was stored and not merely hidden by the
  // wrapper's getter.
  EXPECT_EQ(audio->AC3AudioMediaEncoderSettingsRef()->bitstreamMode, 0);
}

// Covers values that are already stale when they are read. The getter corrects them itself, so a
// plain read causes a change, and an observer that wants old values makes that change read the
// getter again.
TEST_F(AC3Format, AStaleModeIsResetOnceEvenUnderAnObserverOfOldValues) {
  audio->setBitstreamMode(7);
  EXPECT_EQ(audio->bitstreamMode(), 7);
  setLayout(ustrel::kLayoutMono);
  // As a file may hold it: the layout's edit has reset it.
  engine->stream()->bitstreamMode = 7;
  audio->setStereoDownmixMode(3);

  Array oldValues;
  for (const char* key : {"bitstreamMode", "stereoDownmixMode"}) {
    // Asking for the old value runs the getter while the correction is under way. A getter that
    // corrected again at that point would add further entries or lose the stale number.
    const auto observation = audio->observe(key, ObservingOptions::Old, [&](const Change& change) {
      oldValues.push_back(change.oldValue);
    });
    EXPECT_EQ(audio->valueForKey(key), 0);
  }
  // One entry per key, each holding the stale number and not the 0 that replaced it.
  EXPECT_THAT(oldValues, ElementsAre(7, 3));
}

// The observer asks for the old and the new value, so the correcting getter runs inside the
// edit's notice. Choosing the file type is two changes: of the type and of the extension.
TEST(AC3Setting, AnEditThatMakesAValueStaleStaysOneChange) {
  using Fixture = FormatFixture<tramo::CAC3EncoderSettings, KRAC3EncoderSettings,
                                KRVideoMediaEncoderSettings, KRAC3AudioMediaEncoderSettings>;
  // One edit that makes the value under key stale, with the number of setting changes it should
  // announce.
  struct Case {
    const char* key;
    std::function<void(Fixture&)> edit;
    size_t changes = 1;
  };
  const Case cases[] = {
      {"bitstreamMode", [](Fixture& ac3) { ac3.audio->setCodingMode(AC3::CodingMode::Mono); }},
      {"bitstreamMode",
       [](Fixture& ac3) {
         ac3.audio->setChannelLayout(
             KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMono));
       }},
      {"stereoDownmixMode",
       [](Fixture& ac3) { ac3.container->setDolbyDigitalFileType(AC3::FileType::DolbyDigital); },
       2},
  };
  // Each case builds its own fixture, since the edit of the case before has already reset the
  // values.
  for (const auto& [key, edit, changes] : cases) {
    SCOPED_TRACE(key);
    Fixture ac3;
    // The order of this setup matters. The Plus file type permits the stereo downmix mode, and the
    // 3/2 layout has room for karaoke, so both modes are legal when they are set and neither is
    // reset early.
    ac3.container->setDolbyDigitalFileType(AC3::FileType::DolbyDigitalPlus);
    ac3.audio->setCodingMode(AC3::CodingMode::F3S2);
    ac3.audio->setBitstreamMode(AC3::kKaraokeBitstreamMode);
    ac3.audio->setStereoDownmixMode(AC3::kProLogicIIDownmix);
    std::vector<std::pair<Value, Value>> told;
    const auto observation = ac3.audio->observe(
        key, ObservingOptions::Old | ObservingOptions::New,
        [&](const Change& change) { told.emplace_back(change.oldValue, change.newValue); });
    // Created after the setup, so the four edits above are not counted.
    Notices notices(*ac3.setting, {"encoderSettings"});
    edit(ac3);
    EXPECT_EQ(notices.take().size(), changes);
    // The arithmetic picks the old value by the key's first letter: "stereoDownmixMode" gives 7 -
    // 4 = 3, and "bitstreamMode" gives 7 - 0 = 7. Exactly one notice must carry it, together with
    // the new value 0.
    EXPECT_THAT(told, ElementsAre(std::pair(Value(7 - 4 * (key[0] == 's')), Value(0))));
    EXPECT_EQ(ac3.audio->valueForKey(key), 0);
    // The read just above must find nothing left to correct, or it would announce another change.
    EXPECT_THAT(notices.take(), IsEmpty());
  }
}

TEST_F(AC3Format, ARateOrALayoutOutsideTheFormatIsFound) {
  audio->setSampleRate(44100);
  EXPECT_THAT(findingsFor({}), ElementsAre(Finding::UnsupportedSampleRate));
  // Back to a legal rate first, so that the next check finds the layout alone.
  audio->setSampleRate(48000);
  setLayout(ustrel::kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs);
  EXPECT_THAT(findingsFor({}), ElementsAre(Finding::UnsupportedChannelLayout));
}

TEST_F(AC3Format, ChoicesThatFollowTheFileTypeAreAnnouncedWithIt) {
  // The mode is not read again until the type is Plus. Reading a mode that the format does not
  // permit writes 0 in its place, and the choice would be lost.
  audio->setStereoDownmixMode(AC3::kProLogicIIDownmix);
  container->setDolbyDigitalFileType(AC3::FileType::DolbyDigitalPlus);
  EXPECT_EQ(audio->stereoDownmixMode(), AC3::kProLogicIIDownmix);
  Notices notices(*audio,
                  {"dataRates", "minDataRate", "maxDataRate", "dataRate", "stereoDownmixMode"});
  container->setDolbyDigitalFileType(AC3::FileType::DolbyDigital);
  // Each key must appear exactly once, in whatever order.
  EXPECT_THAT(notices.take(), UnorderedElementsAre("dataRates", "minDataRate", "maxDataRate",
                                                   "dataRate", "stereoDownmixMode"));
  EXPECT_EQ(audio->stereoDownmixMode(), 0);
}

TEST_F(AC3Format, DialogueNormalizationIsNegative) {
  // The legal range is -31 to -1. Zero and both values of size 32 lie just outside it, and
  // INT32_MIN has no positive counterpart, so a check that negates it would overflow.
  for (const int proposal : {0, 32, -32, INT32_MIN}) {
    Value level = proposal;
    Error error;
    EXPECT_FALSE(audio->validateValue(level, "dialogNormalization", &error));
    EXPECT_EQ(error.code(), 101);
  }
  Value level = 31;
  EXPECT_TRUE(audio->validateValue(level, "dialogNormalization"));
  // A positive proposal is taken as a level with its sign left off, and the value is corrected in
  // place from 31 to -31.
  EXPECT_EQ(level, -31);
  // The setter does not validate, so 5 is stored as it is and left for the engine to find.
  audio->setDialogNormalization(5);
  EXPECT_THAT(findingsFor({}), ElementsAre(Finding::InvalidDialogNormalization));
}

TEST_F(MP3Format, ProposalsSnapToLegalRatesAndOthersAreFound) {
  // The nearest legal rate wins: 100 is 4 from 96 and 12 from 112. At 104 both are 8 away and the
  // lower is taken, while 105 is closer to 112. Values beyond the ends go to 320 or 32. The pair
  // is copied because validation writes into kbps.
  for (auto [kbps, legal] :
       {std::pair{100, 96}, {104, 96}, {105, 112}, {400, 320}, {INT32_MIN, 32}}) {
    EXPECT_TRUE(audio->validateAudioDataRateKbps(kbps));
    EXPECT_EQ(kbps, legal);
  }
  // Set without validation, so the illegal 100 stays and is found next to the mixdown of three
  // channels.
  audio->setAudioDataRateKbps(100);
  EXPECT_THAT(findingsFor({.layout = ustrel::kLayout_L_R_C}),
              ElementsAre(Finding::ChannelsMixedDown, Finding::InvalidMP3DataRate));
  // With a variable bit rate, the stored 100 no longer counts as a finding.
  audio->setUseVBREncoding(true);
  EXPECT_THAT(findingsFor({}), IsEmpty());
}

TEST_F(MP3Format, MonoTurnsJointStereoOffForGood) {
  // The flag must be on at the start, or the last check would prove nothing.
  ASSERT_TRUE(audio->jointStereo());
  setLayout(ustrel::kLayoutMono);
  setLayout(ustrel::kLayoutStereo);
  EXPECT_FALSE(audio->jointStereo());
}

TEST_F(AudioFileFormat, TheTypeDecidesExtensionChoicesAndLimits) {
  audio->setAutomaticSampleRate(true);
  audio->setAutomaticSampleSize(true);
  // 95000 is no standard rate and resolves to 96000. Two hours of 4-byte samples at that rate come
  // to 7200 * 96000 * 4 = 2,764,800,000 bytes per channel, which is too much for the first file
  // type.
  const ustrel::CAudioSampleInfo studio{.rate = 95000, .sampleSize = 32};
  EXPECT_THAT(findingsFor(studio, 2 * 3600), ElementsAre(Finding::AudioFileTooLarge));
  EXPECT_EQ(audio->sampleRate(), 96000);

  Notices notices(*audio, {"encodingQualityEnabled", "sampleSize"});
  container->setFileType(KRCoreAudioFileType::initWithFileType(fourCharCode("flac")));
  EXPECT_THAT(findingsFor(studio, 2 * 3600), IsEmpty());
  EXPECT_EQ(container->filenameExtension(), "flac");
  // The source still has 32 bits, but FLAC brings the automatic size down to 24.
  EXPECT_EQ(audio->sampleSize(), 24);
  EXPECT_TRUE(audio->encodingQualityEnabled());
  EXPECT_THAT(notices.take(), UnorderedElementsAre("encodingQualityEnabled", "sampleSize"));
  EXPECT_FALSE(KRCoreAudioFileType::initWithFileType(fourCharCode("none")));
  // Goes past the wrapper, whose own factory returns null for this code. The engine keeps the
  // unknown type and reports it, and the wrapper then shows no file type.
  engine->setFileType(fourCharCode("none"));
  EXPECT_THAT(findingsFor(studio), ElementsAre(Finding::UnknownAudioFileType));
  EXPECT_EQ(container->fileType(), nullptr);
}

TEST(AudioStream, AValueAndItsAutomaticFlagLeaveEachOtherAlone) {
  EXPECT_EQ(KRMediaEncoderSettings::init(), nullptr);
  // Without a container, a stream still writes its engine object.
  const auto alone = KRAudioMediaEncoderSettings::init();
  ASSERT_TRUE(alone->audioMediaEncoderSettingsRef());
  EXPECT_EQ(alone->streamTag(), "Audio");
  EXPECT_EQ(alone->packagingStr(), "");

  alone->setAutomaticSampleRate(true);
  alone->setSampleRate(44100);
  EXPECT_EQ(alone->audioMediaEncoderSettingsRef()->sampleInfo().frameCount, 44100);
  // An explicit rate ends automatic mode. Turning that mode on again keeps the stored 44100, as
  // the next lines show.
  EXPECT_FALSE(alone->automaticSampleRate());
  alone->setAutomaticSampleRate(true);
  EXPECT_EQ(alone->sampleRate(), 44100);
  alone->setAutomaticSampleSize(true);
  alone->setFloatingPoint(true);
  alone->setBigEndian(true);
  // Sample format and byte order leave the automatic sample size on, unlike an explicit rate with
  // its own flag.
  EXPECT_TRUE(alone->automaticSampleSize() && alone->floatingPoint() && alone->bigEndian());

  Notices notices(*alone, {"channelLayout", "automaticChannelLayout"});
  alone->setAutomaticChannelLayout(true);
  EXPECT_THAT(notices.take(), UnorderedElementsAre("channelLayout", "automaticChannelLayout"));
  // An explicit layout also clears the automatic flag, so both keys are announced again.
  alone->setChannelLayout(KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMono));
  EXPECT_THAT(notices.take(), UnorderedElementsAre("channelLayout", "automaticChannelLayout"));
  EXPECT_FALSE(alone->automaticChannelLayout());
}

TEST(AudioStream, EachEditIsOneChangeOfTheSetting) {
  FormatFixture<tramo::CMP3EncoderSettings, KRMP3EncoderSettings, KRVideoMediaEncoderSettings,
                KRMP3AudioMediaEncoderSettings>
      mp3;
  // Read before the observers exist, so that notices caused by a first validation are not counted
  // as results of the edit.
  mp3.setting->validationErrors();
  mp3.container->validationErrors();
  Notices setting(*mp3.setting, {"encoderSettings"});
  Notices container(*mp3.container, {"validationErrors"});
  mp3.audio->setSampleRate(8000);
  EXPECT_EQ(setting.take().size(), 1u);
  EXPECT_FALSE(container.take().empty());
  EXPECT_TRUE(mp3.setting->isModified());
  // Zero means that the change opened by the edit was also closed.
  EXPECT_EQ(mp3.container->willChangeMediaEncoderSettingsCount(), 0u);

  mp3.setting->setModified(false);
  Notices layout(*mp3.audio, {"channelLayout"});
  // A null layout is announced to observers of the key but does not mark the setting as modified.
  mp3.audio->setChannelLayout(nullptr);
  EXPECT_THAT(layout.take(), ElementsAre("channelLayout"));
  EXPECT_FALSE(mp3.setting->isModified());
}

TEST(AudioStream, AFailingEngineAnswersNeutralValuesAndEndsEachChange) {
  FormatFixture<tramo::CAIFFEncoderSettings, KRAIFFEncoderSettings, KRVideoMediaEncoderSettings,
                KRQTAudioMediaEncoderSettings>
      aiff;
  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings, KRVideoMediaEncoderSettings,
                KRMPEG4AudioMediaEncoderSettings>
      mpeg4;
  FormatFixture<tramo::CMP3EncoderSettings, KRMP3EncoderSettings, KRVideoMediaEncoderSettings,
                KRMP3AudioMediaEncoderSettings>
      mp3;
  // Pairs each key with the value its getter must return when the engine throws: an empty string
  // or list, a zero, or a usable default such as 320. The streams are held by reference.
  const std::tuple<Object&, const char*, Value> cases[] = {
      {*aiff.audio, "audioCodec", fourCharCode("lpcm")},  {*aiff.audio, "formatName", ""},
      {*aiff.audio, "supportedSampleRates", Array()},     {*aiff.audio, "sampleRate", 0},
      {*mpeg4.audio, "audioCodec", fourCharCode("aac ")}, {*mp3.audio, "audioDataRateKbps", 320}};
  // Failure is switched on after the fixtures are built, so their construction runs normally.
  for (auto* engine :
       {aiff.engine->audio().get(), mpeg4.engine->audio().get(), mp3.engine->audio().get()}) {
    engine->setFailing(true);
  }
  for (const auto& [stream, key, neutral] : cases) {
    // A new log for each case, so a message from an earlier key cannot satisfy the check.
    const CapturedLog log;
    EXPECT_EQ(stream.valueForKey(key), neutral) << key;
    EXPECT_THAT(log.text(), HasSubstr("exception caught in -[")) << key;
  }
  EXPECT_EQ(aiff.audio->channelLayout()->layoutTag(), ustrel::kLayoutUnknown);

  const CapturedLog log;
  Notices notices(*aiff.setting, {"encoderSettings"});
  aiff.audio->setSampleRate(44100);
  mp3.audio->setChannelLayout(KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMono));
  // The failing edit still announces one change. The MP3 edit belongs to another setting and does
  // not count here.
  EXPECT_EQ(notices.take().size(), 1u);
  const std::shared_ptr<KREncoderSettings> containers[] = {aiff.container, mp3.container};
  for (const auto& format : containers) {
    // An exception that skipped the end of a change would leave one of these counts above zero.
    EXPECT_EQ(format->willChangeMediaEncoderSettingsCount() +
                  format->setting()->willChangeEncoderSettingsCount(),
              0u);
  }
}

TEST(AudioStream, ChoiceListsAreAnnouncedWithWhatTheyFollow) {
  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings, KRVideoMediaEncoderSettings,
                KRMPEG4AudioMediaEncoderSettings>
      mpeg4;
  Notices lists(*mpeg4.audio, {"supportedSampleRates", "supportedBitRates"});
  // The codec decides both lists, whereas the layout below affects the bit rates alone.
  mpeg4.audio->setAudioCodec(tramo::kCodecHEAAC);
  EXPECT_THAT(lists.take(), UnorderedElementsAre("supportedSampleRates", "supportedBitRates"));
  mpeg4.audio->setChannelLayout(KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMono));
  EXPECT_THAT(lists.take(), ElementsAre("supportedBitRates"));

  FormatFixture<tramo::CCoreAudioEncoderSettings, KRCoreAudioEncoderSettings,
                KRVideoMediaEncoderSettings, KRCoreAudioMediaEncoderSettings>
      file;
  Notices sizes(*file.audio, {"supportedSampleSizes"});
  file.container->setFileType(KRCoreAudioFileType::initWithFileType(fourCharCode("flac")));
  EXPECT_EQ(sizes.take().size(), 1u);
}

TEST(AudioStream, TheBitRateAndThePackagingAreChecked) {
  FormatFixture<tramo::CMPEG4EncoderSettings, KRMPEG4EncoderSettings, KRVideoMediaEncoderSettings,
                KRMPEG4AudioMediaEncoderSettings>
      mpeg4;
  mpeg4.adaptTo(hdVideo());
  // Written straight into the engine's field, so the illegal rate reaches validation without
  // passing the wrapper.
  mpeg4.engine->audio().as<tramo::CQTAudioMediaEncoderSettings>()->encodingBitRate = 8000;
  EXPECT_THAT(mpeg4.findings(), ElementsAre(Finding::UnsupportedAudioBitRate));

  FormatFixture<tramo::CMXFEncoderSettings, KRMXFEncoderSettings, KRVideoMediaEncoderSettings,
                KRMXFAudioMediaEncoderSettings>
      mxf;
  mxf.adaptTo(hdVideo());
  // Either names no definite packaging, so validation reports it for an output.
  mxf.audio->setPackaging(MXFPackaging::Either);
  EXPECT_THAT(mxf.findings(), ElementsAre(Finding::UnsupportedAudioPackaging));
}

}  // namespace
}  // namespace tramoui::test
