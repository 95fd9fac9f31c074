#pragma once

#include <tramoui/engine/ustrel/url.h>
#include <tramoui/platform/image.h>
#include <tramoui/platform/media_time.h>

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
};
std::optional<PictureHeader> readPictureHeader(const std::string& path);
std::shared_ptr<platform::Image> readPicture(const CURL& file);
/// The frame that a player shows at `time`: upright, and in square pixels.
std::shared_ptr<platform::Image> stillOfMovie(const CURL& file, platform::MediaTime time);

}  // namespace ustrel
