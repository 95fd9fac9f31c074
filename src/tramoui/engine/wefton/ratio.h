#pragma once

#include <cstdint>

/// The library of IMF packages.
namespace wefton {

/// Edit units or samples per second.
struct CTMRatio {
  int32_t numerator = 0;
  int32_t denominator = 1;

  constexpr bool isValid() const { return numerator > 0 && denominator > 0; }
  bool operator==(const CTMRatio&) const = default;
};

inline constexpr CTMRatio kCTMRatioUnknown;
inline constexpr CTMRatio kCTMRatio23_98fps{24000, 1001};
inline constexpr CTMRatio kCTMRatio24fps{24, 1};
inline constexpr CTMRatio kCTMRatio25fps{25, 1};
inline constexpr CTMRatio kCTMRatio29_97fps{30000, 1001};
inline constexpr CTMRatio kCTMRatio30fps{30, 1};
inline constexpr CTMRatio kCTMRatio50fps{50, 1};
inline constexpr CTMRatio kCTMRatio59_94fps{60000, 1001};
inline constexpr CTMRatio kCTMRatio60fps{60, 1};
inline constexpr CTMRatio kCTMRatio32kHz{32000, 1};
inline constexpr CTMRatio kCTMRatio48kHz{48000, 1};
inline constexpr CTMRatio kCTMRatio96kHz{96000, 1};

/// The same terms, not only the same value.
constexpr bool CTMRatioIdentical(CTMRatio a, CTMRatio b) {
  return a == b;
}

struct MXMiscellaneous {
  /// To the nearest sample; 0 when either rate is unknown.
  static int64_t getCountOfAudioSamplesForNumberOfFrames(int64_t frames, CTMRatio frameRate,
                                                         CTMRatio sampleRate);
};

}  // namespace wefton
