#pragma once

#include <tramoui/engine/ustrel/strings.h>

namespace ustrel {

class CFieldTable;

/// A channel layout: its kind in the high 16 bits, its number of channels in the low 16.
using LayoutTag = uint32_t;

constexpr LayoutTag layoutTag(uint32_t kind, uint32_t channels) {
  return kind << 16 | channels;
}

constexpr uint32_t channelCount(LayoutTag tag) {
  return tag & 0xFFFF;
}

inline constexpr LayoutTag kLayoutUnknown = 0xFFFF0000;
inline constexpr LayoutTag kLayoutMono = layoutTag(100, 1);
inline constexpr LayoutTag kLayoutStereo = layoutTag(101, 2);
/// Channels without positions; add their number.
inline constexpr LayoutTag kLayoutDiscreteInOrder = layoutTag(147, 0);

struct CAudioSampleInfo {
  static const CFieldTable& fields();

  /// The layout's name for menus; nothing for a tag that has none.
  CStringRef channelLayoutString() const;

  bool operator==(const CAudioSampleInfo&) const = default;

  double rate = 48000;
  int64_t frameCount = 48000;
  int32_t sampleSize = 16;
  LayoutTag layout = kLayoutStereo;
  bool isFloatingPoint = false;
  bool isBigEndian = false;
};

}  // namespace ustrel
