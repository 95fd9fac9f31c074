#pragma once

#include <tramoui/engine/ustrel/strings.h>

namespace ustrel {

class CFieldTable;

/// The color spaces that have names, and the three choices that stand for one.
enum class ColorSpec : int32_t {
  Unknown = -1000,
  Source = -100,
  Automatic = 0,
  Rec601NTSC = 1,
  Rec601PAL = 2,
  Rec709 = 3,
  DCIP3 = 4,
  P3D65 = 5,
  Rec2020 = 6,
  SRGB = 7,
  Rec2020PQ = 8,
  Rec2020HLG = 9,
  P3D65PQ = 10,
  P3D65HLG = 11,
  P3DCIPQ = 12,
};

/// The code points of ITU-T H.273.
struct ColorInfo {
  static constexpr int32_t kUnspecified = 2;

  static const CFieldTable& fields();
  bool operator==(const ColorInfo&) const = default;
  bool isUnspecified() const { return *this == ColorInfo(); }

  int32_t primaries = kUnspecified;
  int32_t transfer = kUnspecified;
  int32_t matrix = kUnspecified;
};

/// Unspecified for a spec that names no color space.
ColorInfo GetColorInfoForColorSpec(ColorSpec spec);
/// Code points that H.273 gives the same meaning find the same spec.
ColorSpec GetColorSpecForColorInfo(const ColorInfo& color);
CStringRef ColorSpecDisplayName(ColorSpec spec);
bool IsWideColorSpace(const ColorInfo& color);
bool IsHDRColorSpace(const ColorInfo& color);

/// What untagged video of this height is taken to be.
ColorSpec ColorSpecForFrameHeight(int32_t height);

/// A camera's log encoding, and the look-up table that undoes it.
enum class CameraLogSpec : int32_t {
  None = -1000,
  Custom = -100,
  Automatic = 0,
  LogC3 = 1,
  LogC4 = 2,
  CanonLog = 3,
  CanonLog2 = 4,
  CanonLog3 = 5,
  DLog = 6,
  FLog = 7,
  NLog = 8,
  VLog = 9,
  SLog2 = 10,
  SLog3 = 11,
  SLog3Cine = 12,
};

}  // namespace ustrel
