#include <cmath>
#include <random>

#include <sys/stat.h>

#include <tramoui/encoder_settings/frame_rate.h>
#include <tramoui/engine/tramo/encoders/formats/mxf.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/media_track.h>
#include <tramoui/platform/folders.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

using Edit = void (*)(TramoJob&);

struct RuleCase {
  const char* name;
  int64_t code;
  ErrorKind kind;
  const char* text;
  /// Leaves the job without the problem.
  Edit prepare;
  Edit cause;
  Edit cure;
};

std::string hdrClip() {
  return makeClip("hdr.mov", {.video = "-c:v prores_ks -profile:v 3 -color_primaries bt2020 "
                                       "-color_trc smpte2084 -colorspace bt2020nc"});
}

void setChapter(TramoJob& job, uint64_t frame, uint64_t image) {
  auto markers = job.markers();
  markers[frame] = KRMarker::initWithKind(ChapterMarkerKind, frame, "Chapter", retain(&job));
  markers[frame]->setImageFrame(image);
  job.setMarkers(markers);
}

void sendHLSTo(TramoJob& job, const char* folder) {
  const auto action = JobAction::VODJobAction();
  action->setOutputURL(URL::fileURL(scratch(folder), true));
  job.setJobAction(action);
}

void nothing(TramoJob&) {}
void makeOrdinary(TramoJob& job) {
  job.setType(JobType::Ordinary);
}
void makePrimary(TramoJob& job) {
  job.setType(JobType::PrimaryVideo);
}
void makePreview(TramoJob& job) {
  job.setType(JobType::PreviewVideo);
}
void makeSpherical(TramoJob& job) {
  job.resetVideo360Metadata();
}
void useClip(TramoJob& job) {
  job.setSourceFileName(makeClip("clip.mov"));
}
void useHDRClip(TramoJob& job) {
  job.setSourceFileName(hdrClip());
}
void useSound(TramoJob& job) {
  job.setSourceFileName(makeSound("sound.wav"));
}
void useFolder(TramoJob& job) {
  job.setSourceFileName(scratchFolder("watched"));
}

constexpr ErrorKind kError = ErrorKind::Error;
constexpr ErrorKind kWarning = ErrorKind::Warning;

const RuleCase kCases[] = {
    {"MissingSource", 1025, kError, "\"gone.mov\" cannot be found", nothing,
     [](TramoJob& job) { job.setSourceFileName(scratch("gone.mov")); }, useClip},
    {"MissingFolder", 1025, kError, "watch folder \"gone\" cannot be found", nothing,
     [](TramoJob& job) { job.setSourceURL(URL::fileURL(scratch("gone"), true).string()); },
     useFolder},
    {"PromisedSource", 1025, kError, "\"soon.mov\" has not arrived", nothing,
     [](TramoJob& job) {
       job.setSourceURL(URL::withPath("krpromise", scratch("soon.mov")).string());
     },
     useClip},
    {"UnreadableFolder", 1025, kError, "watch folder \"shut\" cannot be read", nothing,
     [](TramoJob& job) {
       chmod(scratchFolder("shut").c_str(), 0300);
       job.setSourceFileName(scratch("shut"));
       chmod(scratch("shut").c_str(), 0700);
     },
     useFolder},
    {"OneEye", 1055, kWarning, "one eye", nothing,
     [](TramoJob& job) { job.videoTracks().at(0)->setPurpose(trackPurpose{101}); },
     [](TramoJob& job) { job.videoTracks().at(0)->setPurpose(trackPurpose{100}); }},
    {"NoTargets", 1026, kError, "The job has no", nothing,
     [](TramoJob& job) { job.setTargets({}); },
     [](TramoJob& job) { job.createTargetForSetting(movieSetting()); }},
    {"NoLanguage", 1027, kError, "language", nothing,
     [](TramoJob& job) { job.setType(JobType::ExtractedAudio); },
     [](TramoJob& job) { job.setLanguageIdentifier("en_US"); }},
    {"NoTerritory", 1028, kError, "territory",
     [](TramoJob& job) { job.setSourceURL(std::nullopt); }, makePreview,
     [](TramoJob& job) { job.setTerritoryCountryCodes({"WW"}); }},
    {"NoInitialMarker", 1029, kError, "first frame", nothing, makePrimary,
     [](TramoJob& job) { setChapter(job, 0, 3); }},
    {"InPointLeavesTheInitialMarker", 1029, kError, "first frame",
     [](TramoJob& job) {
       makePrimary(job);
       setChapter(job, 0, 3);
     },
     [](TramoJob& job) { job.setInFrame(1); }, [](TramoJob& job) { job.setInFrame(0); }},
    {"ImageInNextChapter", 1030, kError, "01:00:00:02",
     [](TramoJob& job) {
       job.setStartTime(ustrel::CTimeCode(ustrel::CTimeCode::k_rate_PAL, false, 90000));
       makePreview(job);
       setChapter(job, 2, 10);
     },
     [](TramoJob& job) { setChapter(job, 10, 10); }, [](TramoJob& job) { setChapter(job, 2, 9); }},
    {"ImageAfterTheOutPoint", 1030, kError, "00:00:00:02",
     [](TramoJob& job) {
       makePreview(job);
       setChapter(job, 2, 10);
     },
     [](TramoJob& job) { job.setOutFrame(9); }, [](TramoJob& job) { job.setOutFrame(10); }},
    // The clip has 25 frames.
    {"InAfterOut", 1083, kError, "in point 00:00:00:20 lies after the out point 00:00:00:05",
     nothing, [](TramoJob& job) { job.setInFrameOutFrame(20, 5); },
     [](TramoJob& job) { job.setInFrame(0); }},
    {"InPastTheEnd", 1084, kError,
     "in point 00:00:01:05 lies past the end of the source, whose "
     "last frame is at 00:00:00:24",
     nothing, [](TramoJob& job) { job.setInFrameOutFrame(30, 40); },
     [](TramoJob& job) { job.setInFrameOutFrame(0, 24); }},
    {"OutPastTheEnd", 1084, kWarning, "out point 00:00:01:15 lies past the end", nothing,
     [](TramoJob& job) { job.setOutFrame(40); }, [](TramoJob& job) { job.setOutFrame(24); }},
    {"TextWithoutLanguage", 1031, kError, "burned-in",
     [](TramoJob& job) { job.setContainsTextInVideo(true); }, makePrimary,
     [](TramoJob& job) { job.setBurnedForcedSubtitlesLanguageIdentifier("fr"); }},
    {"HDRPreview", 1038, kError, "Dolby Vision", makePreview, useHDRClip,
     [](TramoJob& job) { job.setDolbyVisionMetadataURL(URL::fileURL(scratchFile("dv.xml"))); }},
    {"Codec", 1033, kError, "422", makePrimary,
     [](TramoJob& job) { videoOf(job)->setCodec4cc("apcn"); }, makeOrdinary},
    {"CroppingThatOverflows", 1042, kError, "beyond the frame", makeSpherical,
     [](TramoJob& job) { job.setEquirectCroppingLeft(INT32_MAX); },
     [](TramoJob& job) { job.setEquirectCroppingLeft(0); }},
    {"Yaw", 1043, kError, "yaw", makeSpherical, [](TramoJob& job) { job.setViewOriginYaw(180.5); },
     [](TramoJob& job) { job.setViewOriginYaw(180); }},
    {"Pitch", 1044, kError, "pitch", makeSpherical,
     [](TramoJob& job) { job.setViewOriginPitch(-90.1); },
     [](TramoJob& job) { job.setViewOriginPitch(-90); }},
    {"Roll", 1045, kError, "roll", makeSpherical, [](TramoJob& job) { job.setViewOriginRoll(NAN); },
     useSound},
    {"PackageInWatchFolder", 1025, kError, "streaming package",
     [](TramoJob& job) { sendHLSTo(job, "watched/hls"); }, useFolder,
     [](TramoJob& job) { sendHLSTo(job, "hls"); }},
    {"Cinematic", 1082, kWarning, "cinematic", nothing,
     [](TramoJob& job) {
       videoOf(job)->setCinematicVideoMode(CinematicMode::Preserve);
       videoOf(job)->setFrameRate(KRFrameRate::frameRateWithDouble(50));
     },
     [](TramoJob& job) { videoOf(job)->setCinematicVideoMode(CinematicMode::Ignore); }},
    {"AudioFromSilence", 1035, kError, "\"Sound\"",
     [](TramoJob& job) { job.createTargetForSetting(soundSetting()); },
     [](TramoJob& job) { job.setSourceFileName(makeClip("silent.mov", {.audio = ""})); }, useClip},
    {"VideoFromSound", 1036, kError, "\"HD\"", useSound,
     [](TramoJob& job) { job.targetAtIndex(0)->encoderSettings()->setMediaType(KRMediaTypeVideo); },
     useFolder},
    {"ClippedColors", 1037, kWarning, "clipped", useHDRClip,
     [](TramoJob& job) { videoOf(job)->setColorSpace(KRColorSpace::ITUR709ColorSpace()); },
     useClip},
    {"TooFewBits", 1037, kWarning, "wide-gamut source",
     [](TramoJob& job) { job.setSourceColorSpace(KRColorSpace::P3D65ColorSpace()); },
     [](TramoJob& job) {
       videoOf(job)->setCodec4cc("avc1");
       videoOf(job)->setColorSpace(KRColorSpace::P3D65ColorSpace());
     },
     [](TramoJob& job) { videoOf(job)->setCodec4cc("apch"); }},
    {"SphereInMXF", 1040, kWarning, "flat video", makeSpherical,
     [](TramoJob& job) {
       job.targetAtIndex(0)->setting()->setEncoderSettings(
           KREncoderSettings::encoderSettingsWithEncoderSettingsRef(
               ustrel::makeRef<tramo::CMXFEncoderSettings>()));
     },
     [](TramoJob& job) { job.targetAtIndex(0)->setSetting(movieSetting()); }},
    {"CubeInVersion1", 1040, kError, "cubic",
     [](TramoJob& job) {
       makeSpherical(job);
       videoOf(job)->setVideo360MetadataMode(Video360Mode::Version1);
     },
     [](TramoJob& job) { job.setProjectionType(1); },
     [](TramoJob& job) { videoOf(job)->setVideo360MetadataMode(Video360Mode::Version2); }},
    {"HDR10InSDR", 1046, kWarning, "HDR10", nothing,
     [](TramoJob& job) { job.resetHDR10Metadata(); },
     [](TramoJob& job) { videoOf(job)->setColorSpace(KRColorSpace::ITUR2020PQColorSpace()); }},
    {"HDR10Values", 1048, kWarning, "possible display",
     [](TramoJob& job) { job.resetHDR10Metadata(); },
     [](TramoJob& job) { job.setDisplayLuminanceMax(0); }, makePreview},
};

class JobRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(JobRule, AppearsAndDisappearsWithoutAReset) {
  const RuleCase& rule = GetParam();
  const auto job = jobFor(makeClip("clip.mov"), {movieSetting("HD", "apch")});
  const auto batch = batchOf({job});
  const auto found = [&] {
    Errors errors = batch->validationErrors();
    std::erase_if(errors, [&](const Error& error) { return error.code() != rule.code; });
    return errors;
  };
  ASSERT_THAT(batch->validationErrors(), IsEmpty());
  rule.prepare(*job);
  EXPECT_THAT(found(), IsEmpty());

  rule.cause(*job);
  ASSERT_EQ(found().size(), 1U) << ::testing::PrintToString(batch->validationErrors());
  EXPECT_EQ(found()[0][KRErrorKindKey], rule.kind);
  EXPECT_THAT(found()[0].localizedDescription(), HasSubstr(rule.text));
  EXPECT_TRUE(objectAtFault(found()[0]));

  rule.cure(*job);
  EXPECT_THAT(found(), IsEmpty());
  const Errors cached = batch->validationErrors();
  batch->resetValidationErrors();
  EXPECT_EQ(batch->validationErrors(), cached);
}

INSTANTIATE_TEST_SUITE_P(, JobRule, ::testing::ValuesIn(kCases),
                         [](const auto& each) { return each.param.name; });

TEST(JobRules, ASourceThatWillNotOpenIsAnErrorAndTheLaterRulesStillRun) {
  std::string noise(1 << 16, 0);
  std::ranges::generate(
      noise, [random = std::mt19937(1)]() mutable { return static_cast<char>(random()); });
  const std::string truncated = readFile(makeClip("clip.mov")).value().substr(0, 5000);
  const CapturedLog log;
  for (const std::string& path : {scratchFile("empty.mov"), scratchFile("noise.mov", noise),
                                  scratchFile("truncated.mov", truncated)}) {
    const auto job = jobFor(path);
    job->targetAtIndex(0)->setDestinationDirectory(scratch("nowhere"));
    EXPECT_THAT(codes(job->validationErrors()), ElementsAre(1025, 1051)) << path;
    EXPECT_THAT(job->validationErrors().at(0).localizedDescription(), HasSubstr("cannot be read"));
  }
}

std::shared_ptr<Setting> shippedSetting(const std::string& name) {
  return Setting::initWithContentsOfFile(resourcePath("Settings/" + name + ".korvidsetting"));
}

// What a damaged file becomes: nothing, its first bytes, or noise of its own length.
const std::pair<const char*, std::string (*)(const std::string&)> kDamages[] = {
    {"emptied", [](const std::string&) { return std::string(); }},
    {"cut", [](const std::string& whole) { return whole.substr(0, 5000); }},
    {"overwritten",
     [](const std::string& whole) {
       std::string noise(whole.size(), 0);
       std::ranges::generate(
           noise, [random = std::mt19937(2)]() mutable { return static_cast<char>(random()); });
       return noise;
     }},
};

TEST(JobRules, ASourceDamagedLaterGetsNoClaimAboutItsContent) {
  const CapturedLog log;
  const Setting::List settings = {shippedSetting("Audio/AAC"),
                                  shippedSetting("Broadcast and Disc/MPEG-2 for DVD"),
                                  movieSetting()};
  for (const auto& [damage, damaged] : kDamages) {
    SCOPED_TRACE(damage);
    const std::string path = makeClip(formatString("%@.mov", damage));
    const auto job = jobFor(path, settings);
    const auto batch = batchOf({job});
    const auto file = scratch(formatString("%@.korvidbatch", damage));
    ASSERT_TRUE(batch->writeToFile(file));
    EXPECT_THAT(codes(job->validationErrors()),
                Not(testing::AnyOf(Contains(1025), Contains(1035))));
    const std::string whole = readFile(path).value();
    ASSERT_TRUE(writeFile(path, damaged(whole)));

    job->resetValidationErrors();
    const auto read = TramoJobBatch::initWithContentsOfFile(file);
    ASSERT_TRUE(read);
    for (const auto& errors : {job->validationErrors(), read->validationErrors()}) {
      EXPECT_THAT(codes(errors), Contains(1025));
      EXPECT_THAT(codes(errors), Not(testing::AnyOf(Contains(1035), Contains(1036))));
    }
  }
}

TEST(JobRules, TheTableNamesEachRuleOnceAndAgreesWithThePublishedTargetKeys) {
  std::set<std::string_view> rules;
  for (const auto& row : job_rule::table().rows()) EXPECT_TRUE(rules.insert(row.key).second);
  std::set<std::string_view> published;
  for (const std::string_view key : KRTargetRelatedKeys()) {
    if (rules.contains(key)) published.insert(key);
  }
  const auto& readers = job_rule::table().readersOf(JobInput::Targets);
  EXPECT_EQ(published, std::set(readers.begin(), readers.end()));
}

TEST(JobRules, AddingATargetLeavesTheCodecRuleCached) {
  const auto job = jobFor(makeClip("clip.mov"), {});
  makePreview(*job);
  job->validationErrors();
  job->createTargetForSetting(movieSetting("HD", "apcn"));
  EXPECT_THAT(codes(job->validationErrors()), Not(Contains(1033)));
  job->encoderSettingsDidChange();
  EXPECT_THAT(codes(job->validationErrors()), Contains(1033));
}

TEST(JobRules, AnEncoderIsCheckedAgainWhenTheSameSourceComesBack) {
  const auto job = jobFor(makeClip("clip.mov"), {soundSetting()});
  job->setSourceFileName(std::nullopt);
  job->targetAtIndex(0)->encoderSettings()->audioMediaEncoderSettings()->setSampleRate(1);
  job->validationErrors();
  job->setSourceFileName(scratch("clip.mov"));
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(101));
}

TEST(JobRules, SettingsAdaptToTheOutputThatTheirJobIsChainedTo) {
  const auto upstream = jobFor(makeClip("small.mov", {.size = "160x90"}));
  const auto job = jobFor(makeClip("clip.mov"));
  job->setSource(upstream->targetAtIndex(0));
  EXPECT_EQ(job->targetAtIndex(0)->setting()->encodedPixelWidth(), 160U);
}

struct CountingDelegate : Object, JobValidationDelegate {
  virtual ~CountingDelegate() = default;
  Errors additionalValidationErrors() override { return {validationError(++calls, this, "Mine")}; }

  int calls = 0;
};

TEST(JobRules, TheDelegateComesFirstAndIsAskedOnceUntilAReset) {
  const auto job = jobFor(makeClip("clip.mov"), {});
  const auto delegate = std::make_shared<CountingDelegate>();
  job->setValidationDelegate(delegate);
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(1, 1026));
  job->createTargetForSetting(movieSetting());
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(1));
  job->resetValidationErrors();
  EXPECT_THAT(codes(job->validationErrors()), ElementsAre(2));
}

}  // namespace
}  // namespace tramoui::test
