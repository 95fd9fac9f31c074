#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/tramo/encoders/video_types.h>
#include <tramoui/engine/ustrel/color.h>

namespace tramo {

/// One combination of size, rate and scan that a standard defines.
struct VideoFormat {
  FrameSize size;
  CTimeCode::CRate rate;
  FieldOrder fieldOrder = FieldOrder::Progressive;
  /// Where a codec has a four-character code for each format.
  uint32_t code = 0;
};

using VideoFormats = std::vector<VideoFormat>;

/// Formats of one size and scan at each of several rates.
struct VideoFormatRow {
  FrameSize size;
  FieldOrder fieldOrder;
  std::vector<CTimeCode::CRate> rates;
  /// One for each rate, or none.
  std::vector<std::string_view> codes = {};
};

VideoFormats videoFormats(std::initializer_list<VideoFormatRow> rows);

/// What a codec, in one of its profiles, can carry. A video stream resolves its automatic values
/// against this and reports what lies outside it, so a format needs to say little more.
struct VideoCodec {
  enum Feature : uint32_t {
    kInterlacing = 1 << 0,
    kNonSquarePixels = 1 << 1,
    kAlpha = 1 << 2,
    kAlphaQuality = 1 << 3,
    kBitRate = 1 << 4,
    kKeyFrames = 1 << 5,
    kFrameReordering = 1 << 6,
    kMultiPass = 1 << 7,
    kSpatialQuality = 1 << 8,
    kEntropyChoice = 1 << 9,
    kDolbyVision = 1 << 10,
    kCinematic = 1 << 11,
    kOddSizes = 1 << 12,
  };

  /// Each includes those before it.
  enum class Gamut { Broadcast, Standard, Wide, HDR };

  bool has(Feature feature) const { return (features & feature) != 0; }
  /// Whether `size` is within `maxSize`, upright or on its side.
  bool fits(FrameSize size) const;
  /// Whether such video can be written without being scaled or converted.
  bool takes(const VideoFormat& video) const;
  std::vector<ustrel::ColorSpec> colorSpecs() const;

  uint32_t code = 0;
  std::string_view name;
  /// What a setting stores to tell this row from others; the first in a table is the default.
  std::string_view profile;
  std::string_view family;
  int32_t bitDepth = 8;
  Gamut gamut = Gamut::Wide;
  uint32_t features = 0;
  FrameSize maxSize{16384, 16384};
  int32_t maxRate = 240;
  /// When there are any, no other rate can be written.
  std::vector<CTimeCode::CRate> rates;
  /// What good quality takes. Where the standard fixes the rate, `bitRate` holds it instead.
  double bitsPerPixel = 0;
  uint64_t bitRate = 0;
  /// When there are any, nothing else can be written.
  VideoFormats formats;
};

using VideoCodecs = std::vector<VideoCodec>;

/// The fraction for which a rounded rate such as 29.97 stands; any other rate as it is.
CTimeCode::CRate exactRate(CTimeCode::CRate rate);

}  // namespace tramo
