#pragma once

#include <tramoui/engine/ustrel/url.h>
#include <tramoui/platform/image.h>
#include <tramoui/platform/media_time.h>

namespace ustrel::probing {
class Source;
}

/// Pictures from local files. Each function answers nothing for a file that is missing, damaged or
/// of another sort.
namespace ustrel {

/// Of a still picture, from its header.
std::optional<platform::Size> pictureSize(const CURL& file);

/// What the header of a still in one of the common formats says of its pixels.
struct PictureHeader {
  platform::Size size;
  /// Of each component; 0 where the format's header does not tell.
  int32_t bitDepth = 0;
  bool hasAlpha = false;
  bool isGray = false;
  /// The ratio of a pixel's width to its height, as decoders take it from the header's densities
  /// or ratio; 0 for either where it does not tell.
  int64_t aspectNumerator = 0;
  int64_t aspectDenominator = 0;
  /// Code points of ITU-T H.273; 2, unspecified, where the header does not tell.
  int32_t primaries = 2;
  int32_t transfer = 2;
  /// Why FFmpeg cannot decode the pixels, though the header reads; empty where it can.
  std::string undecodable;
};
/// Of the file that `source` reads; `path` tells the extension of a format without a signature.
std::optional<PictureHeader> readPictureHeader(const probing::Source& source,
                                               const std::string& path);
std::shared_ptr<platform::Image> readPicture(const CURL& file);
/// The frame that a player shows at `time`: upright, and in square pixels.
std::shared_ptr<platform::Image> stillOfMovie(const CURL& file, platform::MediaTime time);

}  // namespace ustrel
