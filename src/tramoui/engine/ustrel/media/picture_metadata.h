#pragma once

#include <tramoui/engine/ustrel/exception.h>

/// What a source says about its pictures beyond their size and color. Each converts to a dictionary
/// and back without loss; a value that the dictionary lacks stays as it is.
namespace ustrel {

/// How 360-degree video is laid out on its frames.
struct CSphericalMetadata {
  enum Projection : int32_t { kEquirectangular = 0, kCubic = 1 };
  enum StereoMode : int32_t { kMonoscopic = 0, kTopBottom = 1, kLeftRight = 2 };

  platform::Dictionary copyToDictionary() const;
  void setFromDictionary(const platform::Dictionary& dictionary);
  /// One eye's view of the whole sphere, on the whole frame.
  void setDefaultsForEquirect(int32_t width, int32_t height);

  int32_t stereoMode = kMonoscopic;
  int32_t projectionType = kEquirectangular;
  std::string sourceTool;
  // The first view, in degrees.
  double yaw = 0;
  double pitch = 0;
  double roll = 0;
  // The part of an equirectangular frame that holds the picture, in pixels.
  int32_t croppingLeft = 0;
  int32_t croppingTop = 0;
  int32_t croppingWidth = 0;
  int32_t croppingHeight = 0;
  int32_t cubicLayout = 0;
  int32_t cubicPadding = 0;
};

/// The mastering display and content light levels of HDR10.
struct CHDR10Metadata {
  platform::Dictionary copyToDictionary() const;
  void setFromDictionary(const platform::Dictionary& dictionary);

  // CIE 1931 chromaticities.
  double redX = 0;
  double redY = 0;
  double greenX = 0;
  double greenY = 0;
  double blueX = 0;
  double blueY = 0;
  double whiteX = 0;
  double whiteY = 0;
  // In candelas per square metre. A light level of 0 is "not known".
  double minLuminance = 0;
  double maxLuminance = 0;
  uint32_t maxContentLightLevel = 0;
  uint32_t maxFrameAverageLightLevel = 0;
};

/// Beside the entries of `CHDR10Metadata` in a media's HDR dictionary: the eight bytes of H.274's
/// ambient viewing environment.
inline constexpr char kAmbientViewingEnvironmentKey[] = "ambient-viewing-environment";

}  // namespace ustrel
