#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/engine/tramo/encoders/video_types.h>
#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/engine/ustrel/color.h>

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
    FieldOrder fieldOrder = FieldOrder::Progressive;
    /// With the user's override, if there is one.
    ustrel::ColorInfo color;
    /// A four-character code; 0 where the source holds no compressed frames to copy.
    uint32_t codec = 0;
    int32_t bitDepth = 8;
    /// 0 when unknown.
    uint64_t bitsPerSecond = 0;
    bool hasAlpha = false;
    /// Whether it has a depth-of-field track.
    bool isCinematic = false;
    /// Whether it holds sensor data, and the log encoding to which its camera would develop that.
    bool isRaw = false;
    ustrel::CameraLogSpec rawToLog = ustrel::CameraLogSpec::None;
    /// The job's choice, which starts as what the camera recorded.
    ustrel::CameraLogSpec cameraLog = ustrel::CameraLogSpec::None;
    /// The job's projection type, 0 for equirectangular; nothing without 360-degree metadata.
    std::optional<int32_t> projection;
    /// The purpose codes of the enabled video tracks.
    std::vector<uint32_t> trackPurposes;
  };

  struct Captions {
    static const CFieldTable& fields();
    bool operator==(const Captions&) const = default;

    CaptionSetFormat format = CaptionSetFormat::None;
    CaptionSetPurpose purpose = CaptionSetPurpose::HearingImpaired;
    CStringRef localeIdentifier;
  };

  static const CFieldTable& fields();
  bool operator==(const CSourceDescription&) const = default;

  /// Of the part that the job encodes.
  CTimeCode start;
  CTimeCode duration;
  std::optional<Video> video;
  /// The enabled audio tracks together.
  std::optional<ustrel::CAudioSampleInfo> audio;
  std::vector<Captions> captionSets;
};

}  // namespace tramo
