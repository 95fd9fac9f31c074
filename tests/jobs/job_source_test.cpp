#include <filesystem>

#include <tramoui/encoder_settings/color_space.h>
#include <tramoui/encoder_settings/surround_sound_info.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/ustrel/media/image_sequence.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/platform/bundle.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/shared/applications.h>

#include "support/batches.h"
#include "support/media.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using namespace ustrel::CVideoUtilities;
using ustrel::CTimeCode;

using Range = std::pair<uint64_t, uint64_t>;

Range range(const TramoJob::Ref& job) {
  return {job->inFrame(), job->outFrame()};
}

std::string urlOf(const std::string& path) {
  return URL::fileURL(path).string();
}

std::string taggedClip() {
  return makeClip(
      "tagged.mov",
      {.seconds = 2,
       .video = "-c:v prores_ks -vf setsar=10/9 -timecode 01:00:00:00 -metadata title=First",
       .audio = "-c:a pcm_s16le -metadata:s:a language=fra"});
}

TEST(JobSource, AnalysisTakesWhatTheMediaSays) {
  const auto job = TramoJob::init();
  EXPECT_FALSE(job->hasSource());
  EXPECT_EQ(job->displayName(), "No Source Media");
  EXPECT_EQ(job->durationString(), "");

  Notices notices(*job, {"sourceURL", "audioTracks", "videoTracks", "annotations"});
  job->setSourceFileName(taggedClip());
  EXPECT_THAT(notices.take(),
              ElementsAre("annotations", "audioTracks", "videoTracks", "sourceURL"));
  EXPECT_EQ(range(job), Range(0, 49));
  EXPECT_EQ(job->languageIdentifier(), "fr");
  EXPECT_EQ(job->fingerPrint(), job->sourceDefaultUniqueID(URL::parse(*job->sourceURL())));
  EXPECT_EQ(std::pair(job->encodedWidth(), job->displayWidth()), std::pair(320l, 356l));
  EXPECT_EQ(job->annotations().back()[kAnnotationValueKey], "First");
  job->setJobIsReference(true);
  EXPECT_EQ(job->displayName(), "tagged (Reference)");

  job->setInFrame(10);
  job->setPosterFrame(20);
  job->setSourceURL(job->sourceURL());
  EXPECT_THAT(notices.take(), IsEmpty());
  EXPECT_EQ(range(job), Range(10, 49));

  job->setSourceFileName(makeClip("bare.mov", {.video = "-c:v prores_ks -fflags +bitexact"}));
  EXPECT_EQ(range(job), Range(0, 24));
  EXPECT_FALSE(job->hasPosterFrame());
  EXPECT_EQ(job->languageIdentifier(), std::nullopt);
  EXPECT_EQ(job->annotations().back()[kAnnotationValueKey], "First");
}

TEST(JobSource, CheckRefusesWhatWillNotEncode) {
  const std::string key(32, '1');
  const std::string encrypted = makeClip(
      "locked.mp4", {.video = "-c:v libx264 -encryption_scheme cenc-aes-ctr -encryption_key " +
                              key + " -encryption_kid " + key,
                     .audio = ""});
  Error error;
  EXPECT_FALSE(TramoJob::initWithFileName(encrypted, &error));
  EXPECT_EQ(error.code(), -2126);
  EXPECT_THAT(error.localizedDescription(), HasSubstr("\"locked.mp4\" is copy-protected"));

  const auto job = TramoJob::initWithFileName(scratch("missing.mov"));
  ASSERT_TRUE(job);
  EXPECT_EQ(job->missingFileURL(), URL::fileURL(scratch("missing.mov")));
  EXPECT_FALSE(job->hasVideo());

  // What was opened for one source must not be taken for another.
  const std::string broken = scratchFile("broken.mov", "no movie");
  EXPECT_TRUE(job->validateSourceFileName(taggedClip()));
  EXPECT_FALSE(job->validateSourceFileName(broken, &error));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("\"broken.mov\" cannot be opened"));
  job->setSourceFileName(broken);
  EXPECT_EQ(job->outFrame(), 0u);

  job->setSourceFileName(taggedClip());
  ASSERT_THAT(job->audioTracks(), Not(IsEmpty()));
  const CapturedLog log;
  job->setSourceFileName(broken);
  EXPECT_THAT(job->audioTracks(), IsEmpty());
  EXPECT_FALSE(job->sourceOpens());
}

TEST(JobSource, AFileThatIsNoMediaIsRefusedWithTheReason) {
  const std::pair<const char*, std::string_view> files[] = {
      {"empty.mov", ""}, {"text.mov", "no movie here\n"}, {"noise.mp4", {"\x1F\x8B\x08\0\xFF", 5}}};
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    Error error;
    EXPECT_FALSE(TramoJob::initWithFileName(scratchFile(name, content), &error));
    EXPECT_EQ(error.domain(), kStatusErrorDomain);
    EXPECT_EQ(error.code(), -2126);
    const std::string reason = error[kFailureReasonKey].as<std::string>();
    const std::string ffmpegReason = reason.substr(reason.rfind(": ") + 2);
    EXPECT_THAT(error.localizedDescription(),
                AllOf(HasSubstr(formatString("\"%@\" cannot be opened", name)),
                      HasSubstr("(" + ffmpegReason + ")")));
  }
}

// The source's own start would be taken without a word.
TEST(JobSource, AStartThatIsNoTimeCodeIsRefusedSayingWhy) {
  const std::string clip = makeClip("a.mov");
  const std::pair<const char*, const char*> starts[] = {
      {"garbage", "it gives no rate"},
      {"01:00:00;00@25", "25 frames per second have no drop frames"},
      {"01:00:61:00@25", "\"61\" is no number below 60"},
  };
  for (const auto& [start, why] : starts) {
    SCOPED_TRACE(start);
    URL url = URL::fileURL(clip);
    url.setQueryValue(kStartTCTag, start);
    Error error;
    EXPECT_FALSE(TramoJob::initWithURL(url.string(), &error));
    EXPECT_EQ(error.code(), -2126);
    EXPECT_THAT(error.localizedDescription(), AllOf(HasSubstr(start), HasSubstr(why)));

    const auto job = TramoJob::initWithFileName(clip);
    job->setSourceURL(url.string());
    ASSERT_THAT(codes(job->validationErrors()), ElementsAre(1025, 1026));
    EXPECT_THAT(job->validationErrors().front().localizedDescription(),
                AllOf(HasSubstr(start), HasSubstr(why)));
    EXPECT_FALSE(job->hasVideo());
  }
}

TEST(JobSource, FoldersAndPromises) {
  const auto watcher = TramoJob::initWithFileName(scratchFolder("inbox"));
  EXPECT_TRUE(watcher->isWatchFolder() && watcher->sourceExists());
  EXPECT_EQ(range(watcher), Range(0, 0));
  removeItem(scratch("inbox"));
  EXPECT_TRUE(watcher->isWatchFolder() && !watcher->sourceExists());

  const auto job = TramoJob::initWithURL(URL::withPath(kPromiseURL, scratch("a.mov")).string());
  EXPECT_TRUE(job->isPromise());
  job->setPromiseLoadingFractionDone(1);
  job->setSourceFileName(makeClip("a.mov"));
  EXPECT_EQ(range(job), Range(0, 24));
  EXPECT_EQ(job->promiseLoadingFractionDone(), 0);

  EXPECT_TRUE(TramoJob::areAcceptableFiles({"a.MPG", "b.mov", "c.Tiff"}));
  EXPECT_FALSE(TramoJob::isAcceptableFile("a.SCC") || TramoJob::isAcceptableFile("mov"));
}

TEST(JobSource, OtherApplicationsMediaComeThroughTheHost) {
  struct Applications : Workspace {
    std::optional<std::string> pathOfInstalledApplication(const std::string&) override {
      return scratch("App");
    }
  };
  struct Opener : MediaOpener {
    std::optional<CMediaFacts> open(const ustrel::CURL& url) override {
      if (url.lastPathComponent() == "camera")
        throw ustrel::CException("plug-in", ustrel::CException::Type::Requirement, -7, 2 << 16);
      return CMediaFacts{.duration = CTimeCode({25, 1}, false, 100),
                         .chapters = {{MediaTime(1, 1)}},
                         .editingMarkers = {{MediaTime(2, 1), {}, "Cut", CutMarkerKind}},
                         .displayName = "Titles"};
    }
  };
  const auto install = [](const char* version) {
    writePropertyList(
        scratchFolder("App") + "/Info.plist",
        Dictionary{{kBundleIdentifierKey, "org.example.app"}, {kBundleShortVersionKey, version}});
  };
  HostServices::shared().install<Workspace>(std::make_shared<Applications>());
  const std::string document = scratchFile("a.anvn");
  install(KRPreviousAnivoVersionString);
  EXPECT_FALSE(TramoJob::initWithFileName(document)->sourceExists());
  install("3.0");
  EXPECT_FALSE(TramoJob::initWithFileName(document));

  HostServices::shared().install<MediaOpener>(std::make_shared<Opener>());
  const auto job = TramoJob::initWithFileName(document);
  EXPECT_EQ(job->displayName(), "Titles");
  EXPECT_EQ(job->outFrame(), 99u);
  EXPECT_EQ(job->markers().at(50)->kind(), CutMarkerKind);
  EXPECT_EQ(job->markers().size(), 1u);

  const std::string item = "pallox://" + scratchFile("camera");
  for (const auto& [query, application, exists] :
       {std::tuple("?toolPath=" + scratch("App/bin/tool"), "org.example.app", true),
        {"?toolPath=/nowhere", KRTellumProBundleIdentifier, false}}) {
    job->setSource(item + query);
    std::optional<std::string> found;
    EXPECT_TRUE(job->isSourcePallox(&found));
    EXPECT_EQ(found, application);
    EXPECT_EQ(job->sourceExists(), exists);
  }
  Error error;
  EXPECT_FALSE(job->validateSourceURL(item, &error));
  EXPECT_EQ(error.code(), -7);
  EXPECT_EQ(error[kRecoverySuggestionKey], localizedString("TramoJobRequiresREDPlugin"));
  HostServices::shared().install<Workspace>(nullptr);
  HostServices::shared().install<MediaOpener>(nullptr);
}

TEST(JobSource, SurroundGroupKeepsItsRangeInsideANewLength) {
  const std::string group = URL::withPath(kMetaFileURL, scratch("group")).string();
  const auto job = TramoJob::init();
  const auto setLength = [&](double seconds) {
    KRSurroundSoundInfo::initWithFilenames(
        {makeSound(formatString("%g-L.wav", seconds), seconds, 1)})
        ->writeToFile(scratch("group"), true);
    job->setSource(group);
    return range(job);
  };
  EXPECT_EQ(setLength(2), Range(0, 95999));
  EXPECT_EQ(setLength(3), Range(0, 143999));
  job->setInFrameOutFrame(50000, 96000);
  EXPECT_EQ(setLength(4), Range(50000, 96000));
  EXPECT_EQ(setLength(2), Range(50000, 95999));
  EXPECT_EQ(setLength(1), Range(0, 47999));
  EXPECT_EQ(job->sourcePathFromMetaFile(), scratch("1-L.wav"));
  removeItem(scratch("1-L.wav"));
  EXPECT_FALSE(job->sourceExists());
}

TEST(JobSource, RangeFollowsTheLengthOfAFutureOutput) {
  const auto job = TramoJob::initWithFileName(makeClip("a.mov"));
  const auto setLength = [&](int64_t frames) {
    const CMediaFacts output{.duration = CTimeCode({25, 1}, false, frames)};
    job->setSourceWithURL(CreateProxyMediaURL(URL::fileURL("/out.mov"), output).string());
    return range(job);
  };
  EXPECT_EQ(setLength(100), Range(0, 99));
  EXPECT_EQ(setLength(200), Range(0, 199));
  job->setInFrameOutFrame(10, 50);
  EXPECT_EQ(setLength(60), Range(10, 50));
  EXPECT_EQ(setLength(0), Range(0, 0));
}

TEST(JobSource, ImageSequenceKeepsItsFramesAtAnotherRate) {
  const std::string folder = scratchFolder("frames");
  run("ffmpeg -v error -f lavfi -i testsrc2=s=64x48:d=0.4 " + shellQuoted(folder + "/%04d.png"));
  const std::string url =
      ustrel::CSequentialImageMedia::create(scratch("sequence"), URL::fileURL(folder), {25, 1})
          .string();
  const auto job = TramoJob::initWithURL(url);
  EXPECT_EQ(job->sourcePathFromMetaFile(), folder);
  job->setInFrame(3);
  job->setSource(url + "?frameRate=50");
  EXPECT_EQ(range(job), Range(3, 9));
  EXPECT_EQ(job->inTime(), MediaTime(3, 50));
  removeItem(folder);
  EXPECT_FALSE(job->sourceExists());
}

// As a target's destination does, the source keeps its password in memory alone.
TEST(JobSource, APasswordInTheSourceReachesNoFileDescriptionOrLog) {
  const CapturedLog log;
  const std::string url = "ftp://me:pa%40ss@127.0.0.1:1/clip.mov";
  const auto job = TramoJob::initWithURL(url);
  ASSERT_TRUE(job);
  job->createTargetForSetting(movieSetting());
  EXPECT_EQ(job->sourceURL(), url);
  EXPECT_EQ(job->copy()->sourceURL(), url);

  const auto batch = batchOf({job, TramoJob::initWithURL(url)});
  ASSERT_TRUE(job->writeToFile(scratch("one.job")));
  ASSERT_TRUE(batch->writeToFile(scratch("all.korvidJobBatch")));
  ASSERT_TRUE(batch->writeNonFinalizedBatchToHistory());
  const auto finalized = batch->copy();
  finalized->finalize();
  ASSERT_TRUE(finalized->writeToFile(scratch("final.korvidJobBatch")));
  Pasteboard board;
  ASSERT_TRUE(board.writeObject(*job));
  EXPECT_EQ(TramoJobBatch::batchWithContentsOfFile(scratch("all.korvidJobBatch"))
                ->jobAtIndex(0)
                ->sourceURL(),
            "ftp://me@127.0.0.1:1/clip.mov");

  Strings written{log.text(), job->description(), batch->description(), Value(job).description(),
                  Value(batch).description()};
  for (const auto& item : board.items) {
    for (const auto& [type, bytes] : item) written.emplace_back(asBytes(bytes));
  }
  const auto root = std::filesystem::path(scratch()).parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) written.push_back(readFile(entry.path()).value_or(""));
  }
  EXPECT_GT(written.size(), 8u);
  for (const std::string& text : written) {
    EXPECT_THAT(text, Not(HasSubstr("pa%40ss")));
    EXPECT_THAT(text, Not(HasSubstr("pa@ss")));
  }
}

TEST(JobSource, ColorOverrideTravelsInTheURL) {
  const auto job = TramoJob::initWithURL(urlOf(makeClip(
      "a.mov",
      {.video = "-c:v prores_ks -color_primaries smpte432 -color_trc bt709 -colorspace bt709"})));
  const auto raw = job->sourceRawColorSpace();
  EXPECT_EQ(job->supportedColorSpaces().size(), 9u);
  job->setInFrame(5);

  job->setSourceColorSpace(KRColorSpace::ITUR2020PQColorSpace());
  job->setWorkingColorSpace(KRColorSpace::ITUR709ColorSpace());
  const auto reloaded = TramoJob::initWithXML(*job->asXML());
  EXPECT_TRUE(reloaded->sourceColorSpace()->isHDRColorSpace());
  EXPECT_EQ(reloaded->workingColorSpace()->colorSpec(), ColorSpec::Rec709);
  EXPECT_EQ(tramo::describeSource(*reloaded->jobRef()).video->color.transfer, 16);
  EXPECT_EQ(range(reloaded), Range(5, 24));

  job->setSourceColorSpace(raw);
  job->setWorkingColorSpace(nullptr);
  EXPECT_EQ(Value(job->sourceColorSpace()), Value(raw));
  EXPECT_FALSE(job->workingColorSpace());
}

TEST(JobSource, AnnotationsAndAudioRoles) {
  const auto job = TramoJob::initWithURL(urlOf(makeSound("a.wav")) + "?spatialAudio");
  const auto entry = [](const char* key, const char* value) {
    return Value(Dictionary{{kAnnotationMetaDataKey, key}, {kAnnotationValueKey, value}});
  };
  job->setAnnotations({entry("year", "1999"), entry("year", "2000"), entry("artist", "A")});
  const Array annotations = job->annotations();
  ASSERT_EQ(annotations.size(), 2u);
  EXPECT_EQ(annotations[1][kAnnotationValueKey], "1999");
  EXPECT_EQ(annotations[1][kAnnotationNumericKey], true);
  Notices notices(*job, {"annotations"});
  job->setAnnotations(annotations);
  EXPECT_THAT(notices.take(), IsEmpty());

  job->setIsPrimaryAudio(true);
  EXPECT_FALSE(job->isPrimaryAudio());
  job->setType(JobType::AlternativeAudio);
  job->setIsPrimaryAudio(true);
  job->setDownMixSpatialTo2_0(true);
  job->setDownMixSpatialTo7_1(true);
  EXPECT_TRUE(job->isPrimaryAudio());
  job->setDownMixSpatialTo2_0(false);
  EXPECT_TRUE(job->downMixSpatialTo7_1() && !job->downMixSpatialTo5_1() && !job->isPrimaryAudio());

  job->setTerritoryCountryCodes({"FR", "BE"});
  const auto other = TramoJob::init();
  other->setSourceInfoWithXMLString(job->sourceInfoAsXMLString());
  EXPECT_THAT(other->territoryCountryCodes(), ElementsAre("FR", "BE"));
  EXPECT_FALSE(other->downMixSpatialTo7_1());
}

TEST(JobTiming, PointsInEveryForm) {
  const auto job = TramoJob::initWithFileName(taggedClip());
  Notices notices(*job, {"inFrame", "outFrame", "outTimeCode", "outTime", "absoluteOutTimeCode"});
  job->setInFrame(0);
  job->setInFrameOutFrame(0, 34);
  EXPECT_THAT(notices.take(),
              ElementsAre("absoluteOutTimeCode", "outTime", "outTimeCode", "outFrame"));

  job->setInTimeCode(ZQTimecode::initWithTime({1, 1}, TimecodeMode::PAL25));
  EXPECT_EQ(job->absoluteInTimeCode()->description(), "01:00:01:00");
  EXPECT_EQ(job->inOutDurationTimeCode()->description(), "00:00:00:10");
  EXPECT_EQ(job->inOutTimeRange(), (TimeRange{{1, 1}, {10, 25}}));
  EXPECT_EQ(job->endTimeCode()->description(), "01:00:01:24");
  EXPECT_EQ(job->end(), MediaTime(3602, 1));
  EXPECT_EQ(job->durationString(), "00:00:02:00");
  const auto described = tramo::describeSource(*job->jobRef());
  EXPECT_EQ(described.start.toString(), "01:00:01:00");
  EXPECT_EQ(described.duration.frameNumber(), 10);

  job->setStartTime(*CTimeCode::fromString("10:00:00;00", CTimeCode::k_rate_NTSC));
  EXPECT_EQ(range(job), Range(25, 34));
  EXPECT_EQ(job->absoluteInTimeCode()->description(), "10:00:00;25");
  job->setStartTimeCode(std::nullopt);
  EXPECT_EQ(job->absoluteInTimeCode()->description(), "01:00:01:00");

  job->setSourceFileName(makeSound("a.wav", 1.5));
  EXPECT_EQ(job->durationString(), "00:00:01.500");
  removeItem(scratch("a.wav"));
  EXPECT_FALSE(job->startTimeCode() || job->inOutTimeRange().isValid() || job->durationFrames());
}

TEST(JobSource, SettingsShareOneDescriptionWhileItStaysTheSame) {
  const auto job = TramoJob::initWithFileName(taggedClip());
  const tramo::CJob& engine = *job->jobRef();
  const auto first = engine.sourceDescription();
  EXPECT_EQ(engine.sourceDescription(), first);

  job->setInFrame(10);
  const auto second = engine.sourceDescription();
  EXPECT_NE(second, first);
  EXPECT_EQ(std::pair(first->duration.frameNumber(), second->duration.frameNumber()),
            std::pair(50l, 40l));

  // Sharing it changes nothing that settings write or answer.
  const auto shared = ustrel::makeRef<tramo::CMPEG4EncoderSettings>();
  const auto own = ustrel::makeRef<tramo::CMPEG4EncoderSettings>();
  EXPECT_TRUE(shared->adaptTo(second));
  EXPECT_FALSE(shared->adaptTo(engine.sourceDescription()));
  EXPECT_TRUE(own->adaptTo(tramo::describeSource(engine)));
  EXPECT_EQ(shared->toXMLString(), own->toXMLString());
  EXPECT_EQ(ustrel::copyOf(*shared)->toXMLString(), own->toXMLString());
  EXPECT_EQ(shared->validate(), own->validate());
  EXPECT_EQ(shared->video()->encodedSize(), own->video()->encodedSize());
}

}  // namespace
}  // namespace tramoui::test
