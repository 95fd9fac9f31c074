/*
 * Describes a job's source for encoder settings, joining what the opened media reports with what
 * the job's source info holds. describeSource builds the description anew at each call and adds
 * the video part when the media has video. CJob::sourceDescription compares the result with the
 * one it keeps, so the shared object changes only when the content does.
 */
#include <algorithm>

#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>
#include <tramoui/engine/tramo/source_info.h>
#include <tramoui/engine/ustrel/media/media_factory.h>

namespace tramo {
namespace {

using ustrel::CVideoUtilities::CVideoFacts;
using ustrel::CVideoUtilities::MediaKind;

CMediaRef openIfPossible(const CURL& url) {
  try {
    return CMediaExtended::New(url);
  } catch (const CException&) {
    return nullptr;
  }
}

CSourceDescription::Video describeVideo(const CMedia& media, const CSourceInfo& info) {
  // The media must have video; describeSource checks that before the call.
  const CVideoFacts& track = *media.video();
  CSourceDescription::Video video{
      .width = track.width,
      .height = track.height,
      .pixelAspectRatio = media.pixelAspect() == 1 ? 1 : track.pixelAspectRatio,
      .frameRate = media.duration().rate(),
      .fieldOrder = static_cast<FieldOrder>(track.fieldOrder),
      .color = media.effectiveColor().color,
      .codec = media.kind() == MediaKind::ImageSequence ? 0 : track.codec,
      .bitDepth = track.bitDepth,
      .bitsPerSecond = track.bitsPerSecond,
      .hasAlpha = track.hasAlpha,
      .isCinematic = media.facts().isCinematic,
      .isRaw = ustrel::AVFoundationMediaFactory::isProResRAWCodec(track.codec),
  };
  // Outputs are made from the picture as a player shows it.
  if (track.rotation == 90 || track.rotation == 270) {
    // A quarter turn makes 1920 by 1080 into 1080 by 1920. The pixels turn with it, so the track's
    // own ratio no longer fits and the media's is used.
    std::swap(video.width, video.height);
    video.pixelAspectRatio = media.pixelAspect();
  }
  if (const auto& log = info.cameraLogVideoInfo) {
    video.cameraLog = log->cameraLogSpec;
    // Without such metadata rawToLog stays None, even if a source encoding is known.
    if (log->hasRawToLogMetaData) video.rawToLog = log->sourceCameraLogSpec;
  }
  if (info.video360Info) video.projection = info.video360Info->projectionType;
  for (const CVideoFacts& other : media.facts().video) {
    if (other.isEnabled) video.trackPurposes.push_back(platform::underlying(other.purpose));
  }
  return video;
}

}  // namespace

CSourceDescription describeSource(const CJob& job) {
  const CMediaRef media = openIfPossible(job.sourceURL);
  if (!media) return {};

  const CTimeCode start = media->startTimeCode();
  // The in point counts from the media's first frame: with a start at frame 90000, an in point of
  // 50 gives 90050.
  CSourceDescription source{
      .start = start.atFrame(
          saturate<int64_t>(platform::Wide{start.frameNumber()} + job.inPoint().frameNumber())),
      // A source that was missing when it was set has no in and out points.
      .duration = job.inPoint().isValid() ? job.encodedDuration() : media->duration(),
      .audio = media->mixedAudio(),
  };
  if (media->hasVideo()) source.video = describeVideo(*media, *job.sourceInfo());
  for (const CCaptionSetRef& set : job.sourceInfo()->captionSets) {
    source.captionSets.push_back({set->format, set->purpose, set->localeIdentifier});
  }
  return source;
}

std::shared_ptr<const CSourceDescription> CJob::sourceDescription() const {
  CSourceDescription source = describeSource(*this);
  // A change makes a new object instead of altering the old one, so those who still hold the
  // earlier description see it unchanged.
  if (!description_ || *description_ != source) {
    description_ = std::make_shared<const CSourceDescription>(std::move(source));
  }
  return description_;
}

}  // namespace tramo
