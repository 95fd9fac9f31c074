#pragma once

#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/engine/ustrel/color.h>
#include <tramoui/engine/ustrel/media/picture_metadata.h>
#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/engine/ustrel/url.h>

namespace ustrel::CVideoUtilities {

enum class trackPurpose : uint32_t {
  General = 0,
  DescriptiveAudio = 1,
  Monoscopic = 100,
  LeftEye = 101,
  RightEye = 102,
  LeftRightVertical = 103,    ///< One eye above the other in each frame.
  LeftRightHorizontal = 104,  ///< The eyes side by side in each frame.
  MultiView = 105,            ///< Both eyes as layers of one track, as in MV-HEVC.
};

enum class FieldOrder : int32_t { Progressive = 1, TopFirst = 2, BottomFirst = 3 };

/// Where a media's color description comes from.
enum class ColorInfoType : int32_t { Chosen = 0, Tagged = 1, Assumed = 2 };

using Annotations = std::map<std::string, std::string>;

struct CTrackFacts {
  /// The codec's four-character code.
  uint32_t codec = 0;
  bool isEnabled = true;
  trackPurpose purpose = trackPurpose::General;
  /// Only for a track that was added to a movie from another file.
  CURL backingFile;
};

struct CVideoFacts : CTrackFacts {
  static const CFieldTable& fields();

  // As encoded, before the pixel aspect and the rotation apply.
  int32_t width = 0;
  int32_t height = 0;
  /// A pixel's width divided by its height.
  double pixelAspectRatio = 1;
  /// Degrees by which a player turns the picture clockwise, from 0 up to 360.
  double rotation = 0;
  FieldOrder fieldOrder = FieldOrder::Progressive;
  int32_t bitDepth = 8;
  /// 0 when unknown.
  uint64_t bitsPerSecond = 0;
  bool hasAlpha = false;
  ColorInfo color;
  /// Whether `color` is only what is usual for such a picture, since the file does not say.
  bool isColorAssumed = false;
  std::optional<CSphericalMetadata> spherical;
  std::optional<CHDR10Metadata> hdr10;
  std::optional<platform::Data> ambientViewingEnvironment;
};

struct CAudioFacts : CTrackFacts {
  static const CFieldTable& fields();

  /// Whether the two are heard together, as channels of one sound: neither is an alternative to
  /// the other, a version in another language or one with another purpose.
  bool playsWith(const CAudioFacts& other) const;

  CAudioSampleInfo sampleInfo;
  /// The language, as "en"; empty for none.
  std::string localeID;
  /// The tracks of a group other than 0 are alternatives, of which a player plays one.
  uint16_t alternateGroup = 0;
};

/// A named time, counted from the media's first frame.
struct CMarkerFacts {
  platform::MediaTime time;
  platform::MediaTime duration;
  std::string name;
  /// A marker kind; empty for a plain chapter.
  std::string kind;
};

/// All that is known of one media. Its duration counts video frames, or samples where there is no
/// video, and carries the rate.
struct CMediaFacts {
  /// Of the times and the tracks' formats, which is what a proxy URL tells.
  static const CFieldTable& fields();

  CTimeCode start;
  CTimeCode duration;
  std::vector<CVideoFacts> video;
  std::vector<CAudioFacts> audio;
  std::vector<CMarkerFacts> chapters;
  /// Those of an editing application, which only a `MediaOpener` knows.
  std::vector<CMarkerFacts> editingMarkers;
  Annotations annotations;
  /// Whether it carries metadata that is no text, such as cover art.
  bool hasHiddenAnnotations = false;
  /// Whether it records depth of field, so that its focus can be changed afterwards.
  bool isCinematic = false;
  /// Whether a track is encrypted.
  bool isProtected = false;
  /// The same for the same content, wherever it lies; empty for none.
  std::string uniqueID;
  /// Only for a media that is not known by its file's name.
  std::string displayName;
};

}  // namespace ustrel::CVideoUtilities
