#include <tramoui/jobs/job.h>
#include <tramoui/jobs/media_track.h>

#include "support/batches.h"
#include "support/movie_boxes.h"

namespace tramoui::test {
namespace {

TEST(JobTracks, EditConvertsTheSourceAndLeavesTheFileAlone) {
  const std::string path = makeClip("a.mov");
  const auto before = fileStatus(path);
  const auto job = TramoJob::initWithFileName(path);
  const auto neighbour = TramoJob::initWithFileName(path);
  job->setInFrame(5);
  job->setStartTime(ustrel::CTimeCode({25, 1}, false, 1000));

  // The job is the only owner of the track, and drops it during the call.
  KRAudioTrack* track = job->audioTracks().front().get();
  track->setLanguageIdentifier("de");
  EXPECT_TRUE(job->isSourceMutableTrackMovie());
  EXPECT_THAT(*job->sourcePath(),
              testing::StartsWith(TramoJob::korvidCacheDirectoryPath() + "/a-"));
  EXPECT_EQ(job->displayName(), "a.mov");
  EXPECT_EQ(job->inFrame(), 5u);
  EXPECT_EQ(job->startTime().frameNumber(), 1000);

  const auto movie = job->sourceURL();
  job->audioTracks().front()->setChannelLayout(
      KRAudioChannelLayout::layoutWithLayoutTag(ustrel::kLayoutMatrixStereo));
  job->audioTracks().front()->setEnabled(false);
  EXPECT_EQ(job->sourceURL(), movie);
  EXPECT_FALSE(job->hasAudio());
  const auto reloaded = TramoJob::initWithXML(*job->asXML())->audioTracks().front();
  EXPECT_EQ(reloaded->languageIdentifier(), "de");
  EXPECT_EQ(reloaded->channelLayout()->layoutTag(), ustrel::kLayoutMatrixStereo);

  EXPECT_EQ(fileStatus(path), before);
  EXPECT_TRUE(neighbour->audioTracks().front()->isEnabled());
}

// Tracks of two languages, or that the file makes alternatives, are two versions of the sound and
// not two channels of one.
TEST(JobTracks, TheAutomaticLayoutFollowsTheFirstTrackAndThoseThatPlayWithIt) {
  const auto twoMono = [](const std::string& name, const std::string& languages) {
    return makeMedia(name,
                     "-f lavfi -i sine=d=1 -f lavfi -i sine=f=880:d=1 -map 0 -map 1 "
                     "-c:a pcm_s16le -disposition:a default " +
                         languages);
  };
  const std::string english = "-metadata:s:a language=eng";
  const std::string alternatives = twoMono("alternatives.mov", english);
  makeTracksAlternatives(alternatives);
  const std::pair<std::string, ustrel::LayoutTag> sources[] = {
      {twoMono("languages.mkv", english + " -metadata:s:a:1 language=fra"), ustrel::kLayoutMono},
      {twoMono("languages.mov", english + " -metadata:s:a:1 language=fra"), ustrel::kLayoutMono},
      {alternatives, ustrel::kLayoutMono},
      {twoMono("pair.mov", english), ustrel::kLayoutStereo},
      {twoMono("pair.mkv", ""), ustrel::kLayoutStereo},
  };
  for (const auto& [path, layout] : sources) {
    SCOPED_TRACE(path);
    const auto job = jobFor(path, {soundSetting(), movieSetting()});
    for (const auto& target : job->targets()) {
      const auto audio = target->encoderSettings()->audioMediaEncoderSettings();
      audio->setAutomaticChannelLayout(true);
      EXPECT_EQ(audio->channelLayout()->layoutTag(), layout);
    }
  }
}

TEST(JobTracks, CopiesOfAJobDoNotShareEdits) {
  const auto job = TramoJob::initWithFileName(makeClip("a.mov"));
  const auto stale = job->audioTracks().front();
  stale->setLanguageIdentifier("de");
  stale->setEnabled(false);
  EXPECT_TRUE(job->hasAudio());

  job->setInFrame(5);
  const auto copy = job->copy();
  job->audioTracks().front()->setEnabled(false);
  EXPECT_FALSE(job->hasAudio());
  EXPECT_EQ(job->inFrame(), 5u);
  EXPECT_TRUE(copy->hasAudio());
  EXPECT_EQ(copy->audioTracks().front()->languageIdentifier(), "de");
}

TEST(JobTracks, SecondEyeCompletesAStereoscopicSource) {
  const auto job = TramoJob::initWithFileName(makeClip("left.mov"));
  job->videoTracks().front()->setPurpose(trackPurpose::LeftEye);
  EXPECT_TRUE(job->hasStereoscopicVideo() && !job->hasCompleteStereoscopicVideo());

  const URL right = URL::fileURL(makeClip("right.mov"));
  Notices notices(*job, {"videoTracks", "audioTracks"});
  job->videoTracksFromAdditionalFilesDidUpdateForIndex(0, right, trackPurpose::RightEye, true);
  EXPECT_THAT(notices.take(), ElementsAre("videoTracks", "audioTracks"));
  EXPECT_TRUE(job->hasCompleteStereoscopicVideo());
  EXPECT_EQ(job->videoTracks().back()->backingFile(), right);
  EXPECT_EQ(job->audioTracks().size(), 1u);

  removeItem(right.path());
  EXPECT_EQ(job->missingFileURL(), right);
  job->videoTracksRemoveAdditionalFileForIndex(0);
  EXPECT_EQ(job->videoTracks().size(), 1u);

  moveItem(scratch("left.mov"), scratch("moved.mov"));
  job->ReplaceUnderlyingAssetForMutable(URL::fileURL(scratch("moved.mov")));
  EXPECT_TRUE(job->hasStereoscopicVideo());
}

TEST(JobTracks, DescriptiveAudioComesFromAFileWithSound) {
  const CapturedLog log;
  const auto job = TramoJob::initWithFileName(makeClip("a.mov"));
  job->audioTracksRemoveAdditionalFileForIndex(0);
  job->setAdditionalDescriptiveAudioFile(URL::fileURL(scratchFile("notes.wav", "notes")));
  EXPECT_EQ(job->sourcePath(), scratch("a.mov"));

  const URL sound = URL::fileURL(makeSound("described.wav"));
  job->setAdditionalDescriptiveAudioFile(sound);
  EXPECT_EQ(job->additionalDescriptiveAudioFile(), sound);
  EXPECT_EQ(job->audioTracks().back()->purpose(), trackPurpose::DescriptiveAudio);
  EXPECT_FALSE(job->audioTracks().back()->isEnabled());
  job->setAdditionalDescriptiveAudioFile(std::nullopt);
  EXPECT_EQ(job->audioTracks().size(), 1u);
}

TEST(JobTracks, EditThatCannotBeStoredDoesNotShow) {
  const CapturedLog log;
  const auto job =
      TramoJob::initWithURL(URL::fileURL(makeSound("a.wav")).string() + "?spatialAudio");
  job->audioTracks().front()->setEnabled(false);
  EXPECT_TRUE(job->isSpatialAudio());
  EXPECT_TRUE(job->audioTracks().front()->isEnabled());
}

}  // namespace
}  // namespace tramoui::test
