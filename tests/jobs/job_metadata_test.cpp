#include <cmath>

#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/jobs/job.h>

#include "support/media.h"
#include "support/movie_boxes.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

TramoJob::Ref jobOn(const std::string& video = "-c:v prores_ks") {
  return TramoJob::initWithFileName(makeClip("a.mov", {.seconds = 0.2, .video = video}));
}

TEST(JobMetadata, ValidatorsCorrectAndAccept) {
  const auto job = jobOn();
  job->resetHDR10Metadata();
  const std::tuple<const char*, Value, Value> proposals[] = {
      {"viewOriginYaw", 270, 90},
      {"viewOriginYaw", 180, 0},
      {"viewOriginPitch", -100, -10},
      {"viewOriginRoll", "190.5", 10.5},
      {"equirectCroppingLeft", -5, 0},
      {"equirectCroppingHeight", 5, 5},
      {"redChromaX", 1.2, 1},
      {"whitePointChromaY", -0.1, 0},
      {"greenChromaY", nullptr, 0.69},
      {"displayLuminanceMin", 5000, 5000},
      {"maxContentLightLevel", -1, 10000},
      {"maxFrameAvgLightLevel", 10001, 10000},
  };
  for (auto [key, value, expected] : proposals) {
    EXPECT_TRUE(job->validateValue(value, key));
    EXPECT_EQ(value, expected) << key;
  }
}

TEST(JobMetadata, SphericalValuesNeedTheWhole) {
  const auto job = jobOn("-c:v prores_ks -vf setsar=2");
  job->setViewOriginPitch(10);
  EXPECT_FALSE(job->hasVideo360Metadata());

  Notices notices(*job, {"equirectCroppingWidth"});
  job->resetVideo360Metadata();
  EXPECT_EQ(notices.take().size(), 1u);
  EXPECT_EQ(job->equirectCroppingWidth(), 640);
  const auto fresh = job->video360Metadata();

  job->setViewOriginYaw(45.7);
  job->setViewOriginRoll(NAN);
  job->setSourceTool("Stitcher");
  const auto reloaded = TramoJob::initWithXML(*job->asXML());
  EXPECT_EQ(reloaded->viewOriginYaw(), 45);
  EXPECT_EQ(reloaded->video360Metadata()->at("yaw"), 45.7);
  EXPECT_TRUE(std::isnan(reloaded->viewOriginRoll()));
  job->setVideo360Metadata(fresh);
  EXPECT_EQ(job->video360Metadata(), fresh);

  job->setSourceFileName(makeSound("a.wav"));
  job->resetVideo360Metadata();
  EXPECT_EQ(job->equirectCroppingWidth(), 0);
  job->setValueForKey(nullptr, "video360Metadata");
  EXPECT_FALSE(job->hasVideo360Metadata());
}

TEST(JobMetadata, HDR10ValidityCanFail) {
  const auto job = jobOn();
  const std::pair<const char*, double> faults[] = {
      {"redChromaX", 0.1},           {"blueChromaY", 0},           {"whitePointChromaX", 0.9},
      {"displayLuminanceMin", 2000}, {"displayLuminanceMax", NAN}, {"maxFrameAvgLightLevel", 1001}};
  for (const auto& [key, value] : faults) {
    job->resetHDR10Metadata();
    EXPECT_TRUE(job->hdr10MetadataValid());
    job->setValueForKey(value, key);
    EXPECT_FALSE(job->hdr10MetadataValid()) << key;
  }
}

TEST(JobMetadata, HDRComesFromTheSource) {
  const std::string path = makeClip("a.mov");
  extendSampleEntry(path, box("amve", "ambience"));
  const auto job = TramoJob::initWithFileName(path);
  EXPECT_EQ(job->ambientVEMetadata(), toData("ambience"));
  EXPECT_FALSE(job->hasHDR10Metadata());

  extendSampleEntry(path, box("clli", bigEndian32(800 << 16 | 200)));
  EXPECT_EQ(TramoJob::initWithFileName(path)->maxContentLightLevel(), 800u);
}

TEST(JobMetadata, DolbyVisionIsASidecarOrSynthesized) {
  const auto job = jobOn();
  const URL sidecar = URL::fileURL("/a.xml");
  job->setDolbyVisionMetadataURL(sidecar);
  const auto metadata = TramoJob::initWithXML(*job->asXML())->HDR10Metadata();

  job->setHDRDolbyVisionIsSynthesized(true);
  job->setDolbyVisionMetadataURL(sidecar);
  EXPECT_FALSE(job->hasHDR10Metadata() || job->dolbyVisionMetadataURL());
  EXPECT_TRUE(job->copy()->HDRDolbyVisionIsSynthesized());

  job->setHDR10Metadata(metadata);
  EXPECT_TRUE(job->hdr10MetadataValid() && !job->HDRDolbyVisionIsSynthesized());
  EXPECT_EQ(job->dolbyVisionMetadataURL(), sidecar);
}

TEST(JobMetadata, CameraLogComesFromAnnotations) {
  EXPECT_FALSE(jobOn("-c:v prores_ks -metadata 'title=My vlog'")->cameraLogMetadata());

  const auto job = jobOn("-c:v prores_ks -movflags use_metadata_tags -metadata CaptureGamma=V-Log");
  EXPECT_TRUE(job->hasCameraLogMetadata() && !job->hasRawToLogMetadata());
  job->setCameraLog(nullptr);
  EXPECT_EQ(job->cameraLog()->cameraLogSpec(), CameraLogSpec::None);
  for (const auto& log : job->supportedCameraLogSpaces()) {
    EXPECT_EQ(log->displayName().ends_with('*'), log->cameraLogSpec() == CameraLogSpec::VLog);
  }

  const std::string raw =
      makeClip("raw.mov", {.video = "-c:v prores_ks -profile:v 0 -metadata make=Nikon"});
  writeFile(raw, replaceAll(*readFile(raw), "apco", "aprn"));
  job->setSourceFileName(raw);
  EXPECT_TRUE(job->isProResRAW() && job->hasRawToLogMetadata());
  EXPECT_EQ(job->sourceCameraLog()->cameraLogSpec(), CameraLogSpec::NLog);
}

}  // namespace
}  // namespace tramoui::test
