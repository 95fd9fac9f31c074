#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/ustrel/audio_sample_info.h>

namespace tramo {

/// All that encoder settings know of a job: what automatic values resolve from, and what validation
/// checks against. Settings keep the one they were last adapted to.
struct CSourceDescription {
  struct Video {
    static const CFieldTable& fields();
    bool operator==(const Video&) const = default;

    int32_t width = 0;
    int32_t height = 0;
    /// A pixel's width divided by its height.
    double pixelAspectRatio = 1;
    CTimeCode::CRate frameRate;
  };

  static const CFieldTable& fields();
  bool operator==(const CSourceDescription&) const = default;

  /// Of the part that the job encodes.
  CTimeCode start;
  CTimeCode duration;
  std::optional<Video> video;
  /// The enabled audio tracks together.
  std::optional<ustrel::CAudioSampleInfo> audio;
};

}  // namespace tramo
