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
/// Lt Rt: surround sound folded into two channels.
inline constexpr LayoutTag kLayoutMatrixStereo = layoutTag(103, 2);
// The rest are named by their channels, in order.
inline constexpr LayoutTag kLayout_L_R_LFE = layoutTag(133, 3);
inline constexpr LayoutTag kLayout_L_R_C = layoutTag(113, 3);
inline constexpr LayoutTag kLayout_C_L_R = layoutTag(114, 3);
inline constexpr LayoutTag kLayout_L_C_R = layoutTag(150, 3);
inline constexpr LayoutTag kLayout_L_R_S = layoutTag(131, 3);
inline constexpr LayoutTag kLayout_L_C_R_LFE = layoutTag(152, 4);
inline constexpr LayoutTag kLayout_L_R_S_LFE = layoutTag(153, 4);
inline constexpr LayoutTag kLayout_L_R_C_S = layoutTag(115, 4);
inline constexpr LayoutTag kLayout_C_L_R_S = layoutTag(116, 4);
inline constexpr LayoutTag kLayout_L_C_R_S = layoutTag(151, 4);
inline constexpr LayoutTag kLayout_L_R_Ls_Rs = layoutTag(132, 4);
inline constexpr LayoutTag kLayout_L_R_Ls_Rs_LFE = layoutTag(138, 5);
inline constexpr LayoutTag kLayout_L_C_R_S_LFE = layoutTag(154, 5);
inline constexpr LayoutTag kLayout_L_R_C_Ls_Rs = layoutTag(117, 5);
inline constexpr LayoutTag kLayout_L_C_R_Ls_Rs = layoutTag(119, 5);
inline constexpr LayoutTag kLayout_C_L_R_Ls_Rs = layoutTag(120, 5);
inline constexpr LayoutTag kLayout_L_R_C_LFE_Ls_Rs = layoutTag(121, 6);
inline constexpr LayoutTag kLayout_L_C_R_Ls_Rs_LFE = layoutTag(123, 6);
inline constexpr LayoutTag kLayout_C_L_R_Ls_Rs_LFE = layoutTag(124, 6);
inline constexpr LayoutTag kLayout_L_R_C_LFE_Ls_Rs_Cs = layoutTag(125, 7);
inline constexpr LayoutTag kLayout_L_R_C_LFE_Ls_Rs_Lc_Rc = layoutTag(126, 8);
inline constexpr LayoutTag kLayout_C_Lc_Rc_L_R_Ls_Rs_LFE = layoutTag(127, 8);
inline constexpr LayoutTag kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs = layoutTag(128, 8);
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
