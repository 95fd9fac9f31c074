/*
 * Checks how a Setting behaves on disk, on the pasteboard, in a job and while it is edited. Tests
 * usually start from preset(), edit the setting or the encoder settings it holds, and compare XML,
 * error codes, notices or flags. Edits pass from the media settings to the encoder settings and on
 * to the setting, which announces them and marks itself modified once the outermost change has
 * ended. Answers that depend on a source need the setting to sit in a job first, and those tests
 * keep an InJob in scope while they ask.
 */
#include <sys/stat.h>

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>
#include <tramoui/engine/ustrel/media/media_factory.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting_group.h>

#include "settings/presets.h"
#include "support/media.h"
#include "support/movie_boxes.h"

namespace tramoui::test {
namespace {

using testing::Pair;

// Validation turns the non-empty reason into error 1049 and passes the text on under
// kFailureReasonKey.
struct RetiredEncoder : tramo::CEncoderSettings {
  ustrel::CStringRef unavailableReason() const override { return "Its plug-in is gone."; }
};

// Owns a job with a single target around the given setting, so that size, rate, duration and
// validation can draw on a source clip. Keep it in scope as long as such answers are wanted.
struct InJob {
  explicit InJob(const std::shared_ptr<Setting>& setting,
                 const std::string& source = makeClip("clip.mov"))
      : job(TramoJob::initWithFileName(source)) {
    // The target has to take this very object: the tests go on editing and asking the pointer they
    // passed in, and expect answers that reflect the job.
    job->addTarget(TramoJobTarget::initWithSettingNoCopy(setting, nullptr));
  }

  std::shared_ptr<TramoJob> job;
};

TEST(SettingFile, KeepsEverythingInASCII) {
  // The name mixes an accented letter, two kanji and an emoji outside the Basic Multilingual
  // Plane, so two-, three- and four-byte UTF-8 sequences all have to survive the ASCII file.
  const auto setting = preset("Été 日本 🎬");
  setting->setDescription("Two\nlines & <more>");
  setting->setDefaultDestination(DestinationMgr::defaultManager()->moviesTemplate());
  setting->setCustomData(Dictionary{{"rank", 3}, {"tags", Array{"ü", 1.5}}});
  setting->setOutputRoles(Array{"dialogue"});
  // Text and elements are mixed here, so a tidy writer that indented inside this entity would
  // change its content, and the comparison of xmlData() below would fail.
  setting->setXMLData("<host id=\"1\">some <b>mixed</b> text</host>", "host");
  setting->encoderSettings()->videoMediaEncoderSettings()->setWidth(640);

  // Both writers share one signature and must give files that read back alike. The second pass
  // overwrites the file of the first, and its setting is already unmodified when it begins.
  for (const auto write : {&Setting::writeToFile, &Setting::writeToFileTidy}) {
    const std::string path = scratch("a.setting");
    ASSERT_TRUE(std::invoke(write, setting, path, nullptr));
    EXPECT_FALSE(setting->isModified());
    EXPECT_TRUE(isASCII(*readFile(path)));

    const auto read = Setting::initWithContentsOfFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->xmlData(), setting->xmlData());
    EXPECT_EQ(read->name(), "Été 日本 🎬");
    EXPECT_EQ(read->defaultDestination(), DestinationMgr::defaultManager()->moviesTemplate());
    EXPECT_EQ(read->customData(), setting->customData());
    EXPECT_FALSE(read->isModified());
    EXPECT_EQ(read->originalFileName(), "a.setting");
    // A copy does not inherit the file it came from: it counts as modified at once, and its file
    // name is built from the setting's name and the default extension instead of "a.setting".
    EXPECT_TRUE(read->copy()->isModified());
    EXPECT_EQ(read->copy()->originalFileName(), "Été 日本 🎬.korvidsetting");
  }
}

TEST(SettingFile, BadInputIsAnErrorAndNeverAnEmptySetting) {
  const CapturedLog log;
  const std::string good = *preset()->xmlData();
  // In order: an empty file, XML cut in half, raw non-ASCII bytes, a foreign root element, a
  // setting without content, an unknown format and an attribute value that is neither yes nor no.
  // The unknown format is an error only when read from a file; setXMLData() accepts it on a new
  // setting.
  for (const std::string& content :
       {std::string(), good.substr(0, good.size() / 2), replaceAll(good, "Preset", "Été"),
        std::string("<plist/>"), std::string("<setting/>"),
        replaceAll(good, "QuickTime", "Hologram"),
        replaceAll(good, "segmentation=\"yes\"", "segmentation=\"perhaps\"")}) {
    Error error;
    EXPECT_FALSE(Setting::initWithContentsOfFile(scratchFile("bad.korvidsetting", content), &error))
        << content;
    EXPECT_THAT(error.localizedDescription(), Not(IsEmpty()));
    EXPECT_EQ(error[kFilePathKey], scratch("bad.korvidsetting"));
  }
}

TEST(SettingFile, FailedWriteLeavesTheFileAndTheFlag) {
  const auto setting = preset();
  const std::string path = scratchFile("locked/a.korvidsetting", "earlier");
  // Raises the modified flag, which both failed writes must leave up.
  setting->setName("Changed");
  const CapturedLog log;
  Error error;

  // Without write permission on the folder no entry can be added or replaced in it, although the
  // mode of the existing file is not touched. The write must report this and leave "earlier" in
  // place.
  chmod(scratch("locked").c_str(), 0500);
  EXPECT_FALSE(setting->writeToFile(path, &error));
  // The folder has to be writable again here, or the next write would fail for the same reason as
  // the first and say nothing about the engine.
  chmod(scratch("locked").c_str(), 0700);
  // Second cause of failure: the engine object behind the setting refuses to work. This call gets
  // no Error, so a missing one must be accepted too.
  setting->coreSettingsRef().get()->setFailing(true);
  EXPECT_FALSE(setting->writeToFile(path));

  // Only the first write was given this object, so its content comes from the folder that could
  // not be written.
  EXPECT_TRUE(error);
  EXPECT_TRUE(setting->isModified());
  EXPECT_EQ(readFile(path), "earlier");
  EXPECT_THAT(log.text(), HasSubstr("-[Setting writeToFile]: unable to write to path \"" + path));
}

TEST(SettingFile, IsKnownByExtensionOrAsDroplet) {
  const std::string droplet = scratchFolder("Drop.app");
  // A droplet is told by the bundle identifier in its Info.plist, not by its .app extension, which
  // is why "Other.app" is refused below.
  writePropertyList(droplet + "/Info.plist",
                    Dictionary{{"CFBundleIdentifier", KRDropletBundleIdentifier}});
  EXPECT_TRUE(AreValidSettingFiles({"a.korvidsetting", "a.setting", "a.krvdstng", droplet}));
  // One bad name spoils the whole list: "a.setting" alone would pass, but extensions are compared
  // with regard to case.
  EXPECT_FALSE(AreValidSettingFiles({"a.setting", "a.KorvidSetting"}));
  EXPECT_FALSE(AreValidSettingFiles({scratchFolder("Other.app")}));
  // An empty list does not count as valid, so callers need no check of their own for having no
  // files.
  EXPECT_FALSE(AreValidSettingFiles({}));
}

TEST(Setting, PassesOnAFormatThatItDoesNotKnow) {
  const std::string xml = replaceAll(*preset()->xmlData(), "QuickTime", "Hologram");
  const auto setting = Setting::init();
  EXPECT_TRUE(setting->isPlaceholder());
  // The placeholder keeps XML whose format has no encoder here. It must come out again unchanged,
  // even from a copy, so that passing a setting on loses nothing.
  setting->setXMLData(xml);
  EXPECT_EQ(setting->encoderName(), "Unknown");
  EXPECT_EQ(setting->copy()->xmlData(), xml);
  EXPECT_THAT(codes(setting->validationErrors()), ElementsAre(1049));

  // Real encoder settings take the place of the kept XML. If that XML lingered, xmlData() would
  // still describe the unknown format.
  setting->setEncoderSettings(preset()->encoderSettings()->copy());
  EXPECT_THAT(*setting->xmlData(), Not(HasSubstr("Hologram")));
}

TEST(Setting, ItsErrorsCallItByItsNewName) {
  const auto setting = preset<RetiredEncoder>();
  // The errors are asked for once before the renaming, so that a message remembered from this call
  // would show up below with the old name.
  ASSERT_THAT(codes(setting->validationErrors()), ElementsAre(1049));
  setting->setName("Renamed");
  EXPECT_THAT(setting->validationErrors().at(0).localizedDescription(), HasSubstr("“Renamed”"));
}

TEST(Setting, TooNewIsNeitherAvailableNorInspectable) {
  const auto setting = Setting::initWithXML(tooNewXML(*preset()));
  // The encoder itself is there; it is the version of the setting that rules it out. The joined
  // expectation below fails if even one of the three answers is true, and the reason must also
  // survive a copy.
  EXPECT_TRUE(setting->encoderTypeAvailable());
  EXPECT_FALSE(setting->settingAvailable() || setting->settingInspectable() ||
               setting->showInKorvidKit());
  EXPECT_EQ(setting->copy()->notAvailableReason(), localizedString("SettingTooNewError"));
}

TEST(Setting, UnavailableEncoderIsAnErrorUntilItIsReplaced) {
  const auto setting = preset<RetiredEncoder>();
  const Errors errors = setting->validationErrors();
  ASSERT_THAT(codes(errors), ElementsAre(1049));
  EXPECT_EQ(errors[0][kFailureReasonKey], "Its plug-in is gone.");
  EXPECT_EQ(objectAtFault(errors[0]), setting);

  // Held on to so that the link back to the setting can be checked after the encoder settings have
  // been replaced.
  const auto old = setting->encoderSettings();
  setting->setEncoderSettings(preset()->encoderSettings()->copy());
  EXPECT_THAT(setting->validationErrors(), IsEmpty());
  // Replacing the encoder settings as a whole does not raise the flag, unlike an edit made inside
  // them.
  EXPECT_FALSE(setting->isModified());
  EXPECT_FALSE(old->setting());
  // A setting must have encoder settings at all times, so null is a logic error and not a way to
  // clear them.
  EXPECT_THROW(setting->setEncoderSettings(nullptr), std::logic_error);
}

TEST(Setting, EntitiesAreReplacedOneByOneAndObserversFollow) {
  const auto setting = preset();
  setting->setXMLData("<a n=\"1\"/>", "a");
  setting->setXMLData("<b/>", "b");
  const auto old = setting->encoderSettings();
  // The observer watches a path that runs through the encoder settings, so it has to move to the
  // new object whenever they are replaced.
  Notices notices(*setting, {"encoderSettings.metadataOptions"});

  // Only entity "a" is exchanged, yet the setting gets new encoder settings: the old ones lose
  // their link, "b" is carried over, and the observer hears of it once.
  setting->setXMLData("<a n=\"2\"/>", "a");
  EXPECT_EQ(setting->xmlDataForEntity("a"), "<a n=\"2\"/>");
  EXPECT_EQ(setting->xmlDataForEntity("b"), "<b/>");
  EXPECT_FALSE(old->setting());
  EXPECT_EQ(notices.take().size(), 1u);
  // The old object is still alive here. An observer left attached to it would report this edit,
  // although it no longer concerns the setting.
  old->setMetadataOptions(1);
  EXPECT_THAT(notices.take(), IsEmpty());

  setting->removeXMLForEntity("b");
  EXPECT_EQ(setting->xmlDataForEntity("b"), "");
  const CapturedLog log;
  const auto xml = setting->xmlData();
  // Both calls must change nothing: the first has broken XML, the second is well formed but has a
  // segmentation value that is refused. The second names no entity and would otherwise replace the
  // whole content.
  setting->setXMLData("<a", "a");
  setting->setXMLData("<setting><encoder format=\"QuickTime\" segmentation=\"2\"/></setting>");
  EXPECT_EQ(setting->xmlData(), xml);
}

TEST(Setting, NameRules) {
  const auto group = SettingGroup::init();
  const auto setting = preset("Mine");
  group->addChildren({setting, preset("Taken")});
  // A setting may keep its own name, and siblings clash only when the case matches too. The limit
  // is 247: with the emoji the last name has 247 code points but 248 UTF-16 units and 250 bytes of
  // UTF-8, so its refusal shows that code points are not what is counted.
  const std::pair<std::string, int64_t> cases[] = {{"Mine", 0},
                                                   {"taken", 0},
                                                   {"Taken", 1000},
                                                   {std::string(247, 'x'), 0},
                                                   {std::string(248, 'x'), 1003},
                                                   {std::string(246, 'x') + "🎬", 1003}};
  for (const auto& [proposal, code] : cases) {
    Setting::Text name = proposal;
    Error error;
    EXPECT_EQ(setting->validateName(name, &error), code == 0) << proposal;
    EXPECT_EQ(error.code(), code);
  }
  // The name is passed by reference and may be rewritten: an empty proposal is valid because it is
  // replaced by the current name.
  Setting::Text empty = "";
  EXPECT_TRUE(setting->validateName(empty));
  EXPECT_EQ(empty, "Mine");
}

TEST(Setting, TravelsOnThePasteboardWithoutItsContainer) {
  const auto group = SettingGroup::init();
  const auto setting = preset();
  group->addChild(setting);
  setting->setEditable(false);
  Pasteboard board;
  ASSERT_TRUE(board.writeObject(*setting));
  const auto pasted = board.readObjects<Setting>().at(0);
  EXPECT_EQ(pasted->xmlData(), setting->xmlData());
  // The pasted setting has the same XML and stays locked against editing, but it counts as
  // modified and belongs to no group.
  EXPECT_TRUE(pasted->isModified());
  EXPECT_FALSE(pasted->isEditable() || pasted->container());

  const CapturedLog log;
  // Renaming the key inside the archived bytes makes the archive look as if it had no class
  // version. Decoding must then give nothing and log why, instead of returning a half-filled
  // setting.
  const std::string old =
      replaceAll(asBytes(board.items[0].begin()->second), "classVersion", "other");
  EXPECT_FALSE(Unarchiver::unarchive<Setting>(toData(old)));
  EXPECT_THAT(log.text(),
              HasSubstr("Attempted to decode deprecated version of the Setting object."));
}

TEST(SettingChange, NestedEditsAreOneChange) {
  const auto setting = preset();
  const auto encoder = setting->encoderSettings();
  const auto summary = setting->summary();
  Notices notices(*setting, {"encoderSettings"});

  // Opens an outer change. The three edits below, made on the audio settings, the encoder settings
  // and the setting, each nest inside it, so the notice and the modified flag have to wait for the
  // matching didChangeEncoderSettings().
  setting->willChangeEncoderSettings();
  encoder->audioMediaEncoderSettings()->setSampleRate(44100);
  encoder->setSegmentationEnabled(false);
  setting->setVideoBitRate(2'000'000);
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_FALSE(setting->isModified());
  setting->didChangeEncoderSettings();
  EXPECT_THAT(notices.take(), ElementsAre("encoderSettings"));
  EXPECT_TRUE(setting->isModified());
  EXPECT_NE(setting->summary(), summary);

  const CapturedLog log;
  // Starts again from a clean flag, so that whatever the calls below do to it can be seen.
  setting->setModified(false);
  // This call and the next have no matching willChange. They must not drive a counter below zero
  // or pass for a finished change.
  setting->didChangeEncoderSettings();
  encoder->didChangeMediaEncoderSettings();
  setting->setMultipassEnabled(true);
  setting->setMediaTypes({SettingMediaTypeAudio});
  setting->setCustomData("x");
  // The five calls above leave exactly two lines in the log and none of them raises the flag, even
  // though the new media type does reach the encoder settings.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(setting->isModified());
  EXPECT_EQ(encoder->mediaType(), KRMediaTypeAudio);
}

TEST(SettingChange, EndsEvenWhenTheEncoderIsReplacedMeanwhile) {
  const auto setting = preset();
  const auto encoder = setting->encoderSettings();
  encoder->willChangeMediaEncoderSettings();
  // Replaces the encoder settings while their change is still open. The setting's counter must
  // come back to zero exactly once, although the end of the change is announced by an object that
  // it no longer holds.
  setting->setXMLData(*setting->xmlData());
  encoder->didChangeMediaEncoderSettings();
  EXPECT_EQ(setting->willChangeEncoderSettingsCount(), 0u);
}

TEST(SettingChange, SwappedEncodersReportToTheirNewSettings) {
  const auto first = preset(), second = preset();
  const auto encoder = first->encoderSettings();
  first->setEncoderSettings(second->encoderSettings());
  // What this replaces in the second setting already belongs to the first. Letting go of it must
  // not cut the link that the line above has just made, or the edit below would never reach the
  // first setting.
  second->setEncoderSettings(encoder);
  first->encoderSettings()->setRetimingPercentage(50);
  EXPECT_TRUE(first->isModified());
}

TEST(SettingChange, EngineFailureInAnySetterLeavesBothCounters) {
  const CapturedLog log;
  // One round for each engine object that can fail: the core settings, the encoder settings and
  // the video settings. Each round builds a fresh setting, so failures do not add up.
  for (int failing = 0; failing < 3; ++failing) {
    const auto setting = preset();
    const auto encoder = setting->encoderSettings();
    const auto engine = encoder->encoderSettingsRef();
    ustrel::CSharedObject* const parts[] = {setting->coreSettingsRef().get(), engine.get(),
                                            engine->video().get()};

    // Values are gathered while the engine still works and written back after it has begun to
    // fail, so each setter gets a value that it would normally accept.
    std::vector<std::tuple<Object*, std::string_view, Value>> writes;
    for (Object* object : std::initializer_list<Object*>{
             setting.get(), encoder.get(), encoder->videoMediaEncoderSettings().get()}) {
      for (const Property* property : object->objectClass().properties()) {
        // Properties without a setter cannot be written; the last loop of the round still reads
        // those of the setting.
        if (!property->set || property->name == "mediaType") continue;
        writes.emplace_back(object, property->name, object->valueForKey(property->name));
      }
    }
    parts[failing]->setFailing(true);
    for (const auto& [object, key, value] : writes) {
      object->valueForKey(key);
      object->setValueForKey(value, key);
      // A setter that fails between willChange and didChange must still close the change, or all
      // later notices would be held back. ASSERT stops at the first key that leaves a counter
      // open.
      ASSERT_EQ(setting->willChangeEncoderSettingsCount(), 0u) << key;
      ASSERT_EQ(encoder->willChangeMediaEncoderSettingsCount(), 0u) << key;
    }
    for (const Property* property : Setting::classInfo().properties()) {
      setting->valueForKey(property->name);
    }
  }
  // Shows that failures really happened and were caught inside the setters; without this the loops
  // would also pass if setFailing() did nothing.
  EXPECT_THAT(log.text(), HasSubstr("exception caught in -[Setting setVideoBitRate]: "));
  EXPECT_THAT(log.text(), HasSubstr("Error setting multipassEnabled"));
}

TEST(SettingInJob, AdaptsOnceAndReportsWhatTheEngineFinds) {
  const auto setting = preset();
  const InJob context(setting);
  EXPECT_EQ(setting->nutshellSummary(), "320x180");
  EXPECT_EQ(setting->frameRate(), 25);
  EXPECT_THAT(setting->properties(), Contains(Pair("width", 320)));
  EXPECT_THAT(setting->validationErrors(), IsEmpty());
  // False because joining the job has already adapted the setting to this source, and there is
  // nothing left to change.
  EXPECT_FALSE(setting->updateForJob(context.job));
  EXPECT_EQ(setting->objectSpecifier().key, "setting");

  const auto encoder = setting->encoderSettings();
  encoder->audioMediaEncoderSettings()->setChannelLayout(
      KRAudioChannelLayout::layoutWithChannelCount(1));
  encoder->setRetimingPercentage(0);
  const Errors errors = setting->validationErrors();
  // The two edits lead to one warning, which comes first, and one error that would stop the job.
  ASSERT_THAT(codes(errors), ElementsAre(-100, 2));
  EXPECT_TRUE(IsTramoUIMayFailError(errors[0]) && IsTramoUIWillFailError(errors[1]));
  EXPECT_EQ(objectAtFault(errors[1]), encoder);

  const auto other = preset();
  // With the source gone, a setting that has never been adapted gets false as well. The result
  // tells whether something changed, not whether the setting fits the job.
  removeItem(scratch("clip.mov"));
  EXPECT_FALSE(other->updateForJob(context.job));
}

TEST(SettingInJob, TheWarningAboutMultiviewVideoFollowsTheSource) {
  // The warning depends on what the platform can decode, so the test has nothing to show where
  // stereo MV-HEVC is supported.
  if (ustrel::AVFoundationUtilitiesIsStereoMVHEVCDecodeSupported()) GTEST_SKIP();
  const std::string multiview = makeClip("multiview.mov");
  // The box holds only "x", so its presence in the sample entry is enough for the clip to count as
  // multiview.
  extendSampleEntry(multiview, box("lhvC", "x"));
  const auto setting = preset();
  const InJob context(setting);
  setting->encoderSettings()->videoMediaEncoderSettings()->setStereoscopicPurpose(
      StereoscopicPurpose::LeftEye);
  EXPECT_THAT(codes(setting->validationErrors()), Not(Contains(1050)));
  // The same job gets another source and later the plain one again, so the warning has to come and
  // go with the file and must not be remembered.
  context.job->setSourceFileName(multiview);
  EXPECT_THAT(codes(setting->validationErrors()), ElementsAre(1050));
  context.job->setSourceFileName(makeClip("clip.mov"));
  EXPECT_THAT(codes(setting->validationErrors()), Not(Contains(1050)));
}

TEST(SettingInJob, PercentageAndDurationComputeFromEachOther) {
  using Type = KREncoderSettings::RetimingType;
  const auto setting = preset();
  const auto encoder = setting->encoderSettings();
  EXPECT_EQ(encoder->retimingPercentage(), 100);
  EXPECT_FALSE(encoder->setRetimingDurationAllowed());

  const InJob context(setting);
  // The clip lasts one second, so 200 percent gives two. In the other direction, 10 of its 25
  // frames make 40 percent.
  encoder->setRetimingPercentage(200);
  EXPECT_EQ(encoder->retimedDuration(), "00:00:02:00@25");
  encoder->setRetimingType(Type::Duration);
  encoder->setRetimedDuration("00:00:00:10@25");
  EXPECT_EQ(encoder->retimingType(), Type::Duration);
  EXPECT_DOUBLE_EQ(encoder->retimingPercentage(), 40);

  // At an output rate of 50 the 25 source frames of each second pass in half the time, hence 50
  // percent.
  encoder->videoMediaEncoderSettings()->setFrameRate(KRFrameRate::frameRateWithDouble(50));
  encoder->setRetimingType(Type::OutputRate);
  EXPECT_DOUBLE_EQ(encoder->retimingPercentage(), 50);

  encoder->setRetimingType(Type::Percentage);
  // None of these values yields a duration, but the setting must still be able to copy itself
  // while it holds them.
  for (const double nothing : {0.0, -5.0, std::nan("")}) {
    encoder->setRetimingPercentage(nothing);
    EXPECT_EQ(encoder->retimedDuration(), std::nullopt);
    EXPECT_TRUE(setting->copy());
  }
}

TEST(Setting, EstimatesFollowTheBitRate) {
  const auto setting = preset();
  setting->encoderSettings()->setMediaType(KRMediaTypeVideo);
  setting->setVideoBitRate(8'000'000);
  EXPECT_EQ(setting->dataRateString(), "8 Mbps");
  // 8,000,000 bits are 1 MB per second, and 3600 seconds of that make 3.6 GB.
  EXPECT_EQ(setting->estimatedFileSizeString(), "3.6 GB per hour");
  EXPECT_EQ(setting->audioSummaryWithLevel(0), std::nullopt);
  EXPECT_TRUE(setting->supportsParallelizationForSourceDuration(0));
  EXPECT_TRUE(setting->supportsParallelizationForSourceDuration(1e300));
  EXPECT_FALSE(setting->supportsParallelizationForSourceDuration(1));

  const InJob context(setting);
  // One second of source at 1 MB per second. For the same reason a duration of 0 is now refused
  // like the 1 above: in a job it no longer stands for an unknown length.
  EXPECT_EQ(setting->encoderSettings()->estimatedFileSize(), "Estimated size: 1 MB");
  EXPECT_FALSE(setting->supportsParallelizationForSourceDuration(0));
}

TEST(Setting, ImitatesAMediaFile) {
  const auto setting = Setting::initWithMediaURL(URL::fileURL(makeClip("model.mov")));
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->name(), "Like model.mov");
  EXPECT_EQ(setting->encoderSettings()->videoMediaEncoderSettings()->codec4cc(), "apco");
  // The job's clip differs from the model in size and rate. The setting must keep the 320x180 and
  // 25 of the model and not adapt as a preset does.
  const InJob context(setting, makeClip("other.mov", {.size = "640x360", .rate = "30"}));
  EXPECT_EQ(setting->nutshellSummary(), "320x180");
  EXPECT_EQ(setting->frameRate(), 25);

  const CapturedLog log;
  EXPECT_THAT(Setting::initWithMediaURL(URL::fileURL(makeSound("a.wav")))->mediaTypes(),
              ElementsAre("Audio"));
  // A file without a movie gives no setting at all, not one with default values.
  EXPECT_FALSE(Setting::initWithMediaURL(URL::fileURL(scratchFile("text.mov", "no movie"))));
}

TEST(Setting, OffersAFormatWriterForEachFamilyThatTheMediaConformsTo) {
  const auto familiesOf = [](const std::string& path) {
    Strings names;
    for (const auto& setting : Setting::formatWriterSettingsConformingTo(URL::fileURL(path))) {
      names.push_back(*setting->name());
    }
    return names;
  };
  // One clip can conform to several families, and each gives a setting of its own, in this order.
  // Sound alone conforms to none, which is an empty list and not an error.
  EXPECT_THAT(familiesOf(makeClip("hd.mov", {.size = "1920x1080", .seconds = 0.2})),
              ElementsAre("ProRes", "XDCAM HD422"));
  EXPECT_THAT(familiesOf(makeSound("a.wav")), IsEmpty());
}

TEST(SettingSizes, FollowTheFormatTheCodecAndThePurpose) {
  const auto widths = [](const Setting::Sizes& sizes) {
    std::vector<double> all;
    for (const Size& size : sizes) all.push_back(size.width);
    return all;
  };
  const auto movie = preset();
  EXPECT_EQ(movie->usefulSizes().back(), (Size{4096, 2160}));
  EXPECT_EQ(preset<tramo::CH264_Phonx_EncoderSettings>()->usefulSizes().back(), (Size{3840, 2160}));
  EXPECT_THAT(preset<tramo::CMP3EncoderSettings>()->usefulSizes(), IsEmpty());
  EXPECT_THAT(widths(movie->usefulSizesWithAspectRatio(16.0 / 9)), Not(Contains(8192)));

  movie->encoderSettings()->videoMediaEncoderSettings()->setCodec4cc("apch");
  EXPECT_EQ(movie->usefulSizesWithAspectRatio(1).size(), 10u);
  EXPECT_EQ(movie->usefulSizesWithAspectRatio(16.0 / 9).size(), 9u);
  // The purpose narrows the choice further: from nine widths at 16:9 to the six listed below.
  movie->setBitRatePurpose(1);
  EXPECT_THAT(widths(movie->usefulSizesWithAspectRatio(16.0 / 9)),
              ElementsAre(854, 960, 1280, 1920, 3840, 4096));
  // NaN compares false with everything, so a test for ratios of zero or less would not catch it.
  for (const double ratio : {0.0, -1.0, std::nan("")}) {
    EXPECT_THAT(movie->usefulSizesWithAspectRatio(ratio), IsEmpty());
  }
}

TEST(SettingSizes, ConveniencesAnnounceWhatTheyAffect) {
  // The order counts: the notices are later compared with this list as a whole.
  const Strings keys{"encoderSettings", "videoBitRateString", "videoBitRate",
                     "maxVideoBitRate", "minVideoBitRate",    "properties"};
  const auto sound = preset<tramo::CMP3EncoderSettings>();
  Notices notices(*sound, keys);
  sound->setPlaybackCompatibilityForMostDevices(true);
  EXPECT_THAT(notices.take(), IsEmpty());
  // All six keys are announced and the flag goes up even though this encoder writes only sound,
  // while the compatibility call above has no effect on it and stays silent.
  sound->setUptoEncodedWidth(1280, 720);
  EXPECT_EQ(notices.take(), keys);
  EXPECT_TRUE(sound->isModified());

  const auto device = preset<tramo::CH264_Phonx_EncoderSettings>();
  device->setPlaybackCompatibilityForMostDevices(true);
  // The 320x180 source is fitted into the square without distortion: the width allows a factor of
  // 0.5 and the height about 0.89, so the smaller one gives 160x90.
  device->setUptoEncodedWidth(160, 160);
  const InJob context(device);
  EXPECT_EQ(device->nutshellSummary(), "160x90");
}

}  // namespace
}  // namespace tramoui::test
