#pragma once

#include <cstdint>

namespace ustrel {
class CFieldTable;
}

/// The small values of a video stream, which the framework passes through as they are.
namespace tramo {

enum class FieldOrder : int32_t { Progressive = 1, TopFirst = 2, BottomFirst = 3, Source = 100 };

enum class Flip : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

/// The shape that automatic padding keeps for the picture inside the frame.
enum class AutoPadding : int32_t {
  None = 0,
  SourceAspect = 1,
  SixteenByNine = 2,
  FourByThree = 3,
  Flat = 4,   ///< 1.85:1
  Scope = 5,  ///< 2.39:1
};

/// The version of spherical-video metadata. The first knows the equirectangular projection only.
enum class Video360Mode : int32_t { None = 0, Version1 = 1, Version2 = 2, Automatic = 1000 };

/// What becomes of a source's depth-of-field track.
enum class CinematicMode : int32_t { Ignore = 0, Render = 1, Preserve = 2 };

enum class DolbyVisionFormat : uint32_t { None = 0, Profile5 = 5, Profile81 = 81, Profile84 = 84 };

/// `Web`, `Device` and `Desktop` derive the bit rate from the picture. `Streaming` takes it as
/// given, and puts the key frames where segments need them.
enum class BitRatePurpose : uint32_t {
  Custom = 0,
  Web = 1,
  Device = 2,
  Desktop = 3,
  Streaming = 9
};

/// The faster encoder makes one pass, and does not split a job into segments.
enum class EncoderVariant : int32_t { Standard = 0, Faster = 1 };

enum class MPEG4VideoType : int32_t { H264 = 0, HEVC = 1 };

enum class H264StreamUsage : int32_t { BluRay = 0, AVCHD = 1 };

/// HD DVD is read from old settings, and no longer written.
enum class MPEG2StreamUsage : int32_t { DVD = 0, BluRay = 1, HDDVD = 2, General = 3 };

/// The B-frames between two others. A group without any is closed.
enum class GOPPattern : int32_t { IP = 0, IBP = 1, IBBP = 2 };

/// `Either` only tells what is available.
enum class MXFPackaging : uint32_t { MonoTracks = 0, Multitrack = 1, Either = 2 };

enum class ImageType : int32_t { None = -1, TIFF, PNG, JPEG, GIF, DPX, OpenEXR, TGA };

enum class ImageCompression : int32_t {
  None = 0,
  RunLength = 1,
  LZW = 2,
  Deflate = 3,
  Wavelet = 4,
  Lossy = 5
};

struct FrameSize {
  static const ustrel::CFieldTable& fields();
  bool operator==(const FrameSize&) const = default;

  bool isValid() const { return width > 0 && height > 0; }
  int64_t pixels() const { return int64_t{width} * height; }

  int32_t width = 0;
  int32_t height = 0;
};

/// Pixels on each side of a frame.
struct Edges {
  static const ustrel::CFieldTable& fields();
  bool operator==(const Edges&) const = default;

  int64_t horizontal() const { return int64_t{left} + right; }
  int64_t vertical() const { return int64_t{top} + bottom; }

  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

}  // namespace tramo
