#pragma once

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/media_time.h>

/// The 'c608' track of a QuickTime movie. What goes wrong throws `CException`.
namespace ustrel {

/// Words of the first field, one for each frame at 30000/1001 from `time` on.
struct ClosedCaptionSample {
  platform::MediaTime time;
  std::vector<uint16_t> words;
};

using ClosedCaptionSamples = std::vector<ClosedCaptionSample>;

/// A whole movie with this one track.
platform::Data writeClosedCaptionTrack(ClosedCaptionSamples samples, std::string_view languageTag);

/// Those of the first track; none when there is none, or when it is of another kind.
ClosedCaptionSamples readClosedCaptionTrack(const platform::Data& movie);
ClosedCaptionSamples readClosedCaptionTrackOfFile(const std::string& path);

}  // namespace ustrel
