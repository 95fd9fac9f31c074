#include <sys/stat.h>

#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/encoder_settings/video_media_encoder_settings.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/platform/folders.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/setting_manager.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

class Target : public ::testing::Test {
 protected:
  std::vector<int64_t> errors() const { return codes(target->validationErrors()); }

  TramoJob::Ref job = jobFor(makeClip("a.b.mov"));
  TramoJobTarget::Ref target = job->targetAtIndex(0);
};

TEST_F(Target, TheOutputFollowsSourceSettingAndTemplate) {
  EXPECT_EQ(target->destinationPath(), scratch("a.b-HD.mov"));
  Notices notices(*target, {"destinationFileName"});
  target->setting()->setName("50% /?#");
  EXPECT_EQ(target->destinationPath(), scratch("a.b-50% :?#.mov"));
  EXPECT_THAT(notices.take(), ElementsAre("destinationFileName"));

  target->setDestinationDirectory(scratch("out put?"));
  target->setDestinationFileName("100%B.mp4");
  EXPECT_EQ(target->destinationPath(), scratch("out put?/100%B.mov"));
  EXPECT_EQ(target->destinationDisplayName(), "out put?");
  EXPECT_EQ(target->parentDestinationDisplayComponent(), "out put?");

  target->setDestinationWithURL(target->destinationURL() + "?locale=de", false);
  target->encoderSettings()->setFilenameExtension("/");
  EXPECT_THAT(target->destinationURL(), ::testing::EndsWith("/100%25B/?locale=de"));
  target->encoderSettings()->setFilenameExtension("/../../x?");
  EXPECT_EQ(target->parentDestinationComponent(), scratch("out put?"));
}

TEST_F(Target, APlaceholderThatIsGivenAFolderNamesTheOutputAfterTheSource) {
  target->setDestinationTemplate(DestinationTemplate::placeholderDestinationTemplate());
  target->setDestinationDirectory(scratch("out"));
  EXPECT_EQ(target->destinationPath(), scratch("out/a.b.mov"));
}

TEST_F(Target, TheLastComponentIsWrittenAsItIsAndGivesTheSettingItsExtension) {
  target->setLastDestinationComponent("  ");
  EXPECT_EQ(target->lastDestinationComponent(), "a.b-HD.mov");
  target->setLastDestinationComponent("x/y.qt");
  EXPECT_EQ(target->destinationPath(), scratch("x:y.qt"));
  target->updateDestinationURL();
  EXPECT_EQ(target->lastDestinationComponent(), "a.b-HD.qt");

  Value proposal = "x/y";
  EXPECT_TRUE(target->validateValue(proposal, "destinationFileName"));
  EXPECT_EQ(proposal, "x:y");
  proposal = {};
  EXPECT_TRUE(target->validateValue(proposal, "lastDestinationComponent"));
  EXPECT_EQ(proposal, "a.b-HD.qt");
}

TEST_F(Target, AServedItemGoesToMovies) {
  job->setSourceURL("pallox:///items/1?displayName=Cut%201.2/3");
  EXPECT_EQ(target->sourcePath(), "/Cut 1_2:3");
  EXPECT_EQ(target->parentDestinationComponent(), moviesDirectory());
  EXPECT_FALSE(batchOf({job, job->copy()})->supportsDistributedEncoding());
}

TEST_F(Target, EveryWayOfChangingTheSettingAnnouncesItOnce) {
  const auto sound = soundSetting();
  const auto old = target->setting();
  Notices notices(*target, {"setting"});
  target->setSetting(sound);
  EXPECT_NE(target->setting(), sound);
  EXPECT_FALSE(old->container());
  target->setSettingNoCopy(sound);
  EXPECT_EQ(sound->job(), job);
  EXPECT_THAT(target->lastDestinationComponent(), ::testing::StartsWith("a.b-Sound.aif"));
  target->setSettingCopy(nullptr, true);
  EXPECT_EQ(notices.take().size(), 3U);

  EXPECT_FALSE(target->hasSetting());
  EXPECT_THAT(target->writableTypesForPasteboard(), ElementsAre(KRPasteboardTypeTarget));
  EXPECT_FALSE(reopened(*batchOf({job}))->jobAtIndex(0)->targetAtIndex(0)->hasSetting());
}

TEST_F(Target, ANewOneIsAPlaceholderWithoutOutputOrErrors) {
  target = TramoJobTarget::init();
  job->addTarget(target);
  EXPECT_FALSE(target->hasSetting() || target->hasDestinationTemplate());
  EXPECT_EQ(target->destinationURL() + target->destinationPath() +
                target->lastDestinationComponent() + target->parentDestinationComponent() +
                target->destinationDisplayName(),
            "");
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(Target, APasswordInTheDestinationReachesCopiesButNoXML) {
  target->setDestinationTemplate(
      DestinationTemplate::initWithName("Server", "ftp://me:hunter2@host/in", "%B", true));
  target->setDestinationAccessInfoURL("ftp://me:hunter2@host/");
  EXPECT_THAT(target->copy()->destinationURL(), HasSubstr("hunter2"));
  const auto read = reopened(*batchOf({job, TramoJob::initWithTarget(target)}));
  EXPECT_THAT(readFile(read->path().value()).value(), Not(HasSubstr("hunter2")));
  EXPECT_EQ(read->jobAtIndex(0)->targetAtIndex(0)->destinationURL(), "ftp://me@host/in/a.b.mov");
  EXPECT_TRUE(read->jobAtIndex(1)->sourceTarget());
}

TEST_F(Target, TheOutputFolderMustExistAndBeWritable) {
  EXPECT_THAT(errors(), IsEmpty());
  target->setDestinationDirectory(scratchFile("file"));
  EXPECT_THAT(errors(), ElementsAre(1051));
  target->setDestinationDirectory(scratch("out"));
  EXPECT_THAT(errors(), ElementsAre(1051));

  chmod(scratchFolder("out").c_str(), 0500);
  EXPECT_THAT(errors(), ElementsAre(1051));  // The disk is not watched.
  target->resetValidationErrors();
  EXPECT_THAT(errors(), ElementsAre(1052));

  const auto batch = batchOf({job});
  const auto action = JobActionBatch::OpenJobActionBatch();
  action->setImplicitTargetOutput(true);
  batch->setJobActionBatch(action);
  target->resetValidationErrors();
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(Target, AWatchFolderDoesNotTakeItsOwnOutputs) {
  job->setSourceFileName(scratchFolder("watched"));
  EXPECT_THAT(errors(), ElementsAre(1052));
  target->setDestinationDirectory(scratch("watched"));
  EXPECT_THAT(errors(), ElementsAre(1052));
  target->setDestinationDirectory(scratchFolder("out"));
  EXPECT_THAT(errors(), IsEmpty());

  DestinationMgr::defaultManager()->setDefaultWatchFolderTemplate(
      DestinationTemplate::watchFolderAutomaticDestinationTemplate());
  EXPECT_TRUE(TramoJobTarget::initWithSettingForCharacteristicsOfJob(movieSetting(), job)
                  ->destinationTemplate()
                  ->isAutomaticWatchFolderTemplate());
}

TEST_F(Target, AnExistingFileIsAWarningAndTheSourceAnError) {
  const std::string existing = scratchFile("a.b-HD.mov");
  Error error = target->validationErrors().at(0);
  EXPECT_TRUE(error.code() == 1053 && IsTramoUIMayFailError(error));
  EXPECT_EQ(error[kFilePathKey], existing);

  target->setDestinationFileName("a.b.mov");
  error = target->validationErrors().at(0);
  EXPECT_TRUE(error.code() == 1053 && IsTramoUIWillFailError(error));
  writeSymbolicLink(scratch("link"), scratch());
  target->setDestinationDirectory(scratch("link"));
  EXPECT_TRUE(IsTramoUIWillFailError(target->validationErrors().at(0)));
}

TEST_F(Target, TheNameLimitCountsUTF16Units) {
  target->setDestinationFileName(std::string(249, 'x') + "😀.mov");
  EXPECT_THAT(errors(), IsEmpty());
  target->setDestinationFileName(std::string(250, 'x') + "😀.mov");
  EXPECT_THAT(errors(), ElementsAre(1054));
}

TEST_F(Target, TheSettingsErrorsComeFirstAndPointAtTheTarget) {
  target->setDestinationDirectory(scratch("nowhere"));
  EXPECT_THAT(errors(), ElementsAre(1051));
  target->encoderSettings()->audioMediaEncoderSettings()->setChannelLayout(
      KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMono));
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(-100, 1051));
  EXPECT_EQ(objectAtFault(job->validationErrors().front()), target);
}

struct Output {
  uint32_t width, height, shownWidth;
  double pixelAspectRatio;
  ustrel::CFrameRate rate;
  bool operator==(const Output&) const = default;
};

Output outputOf(const Setting& setting) {
  const auto video = setting.encoderSettings()->videoMediaEncoderSettings();
  return {setting.encodedPixelWidth(), setting.encodedPixelHeight(), setting.squarePixelWidth(),
          setting.pixelAspectRatio(), video->frameRate()->rate()};
}

TEST(TargetOutput, FollowsTheSourceAndChangesWithTheSettingsEncoderSettings) {
  const auto preset =
      std::dynamic_pointer_cast<Setting>(SettingManager::defaultManager()->objectWithPath(
          "Built-In/Editing/ProRes 4444.korvidsetting"));
  ASSERT_TRUE(preset);
  const auto job = TramoJob::initWithFileName(makeClip("a.mov", {.size = "1280x720"}));
  const auto target = job->createTargetForSetting(preset);
  const auto setting = target->setting();
  const auto video = setting->encoderSettings()->videoMediaEncoderSettings();
  EXPECT_EQ(outputOf(*setting), (Output{1280, 720, 1280, 1, {25, 1}}));
  EXPECT_EQ(video->width(), 0);
  EXPECT_TRUE(video->frameRateAutomatic());
  EXPECT_FALSE(video->frameRate()->isAutomatic());

  Notices notices(*target, {"setting.encoderSettings"});
  job->setSourceFileName(makeClip(
      "b.mov",
      {.size = "1440x1080", .rate = "30000/1001", .video = "-vf setsar=4/3 -c:v prores_ks"}));
  EXPECT_THAT(notices.take(), Not(IsEmpty()));
  EXPECT_EQ(outputOf(*setting), (Output{1440, 1080, 1920, 4.0 / 3, {30000, 1001}}));
}

}  // namespace
}  // namespace tramoui::test
