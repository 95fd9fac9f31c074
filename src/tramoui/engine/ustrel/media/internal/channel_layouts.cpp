extern "C" {
#include <libavutil/channel_layout.h>
}

#include <tramoui/engine/ustrel/media/internal/channel_layouts.h>

namespace ustrel::probing {
namespace {

struct Layout {
  LayoutTag tag;
  // 0 for another order of channels that an earlier row has.
  uint64_t mask = 0;
};

constexpr uint64_t kLFE = AV_CH_LOW_FREQUENCY;

// The order of rows matters: a mask takes the first row that matches, and a list by count keeps
// this order. A row with a single pair of surrounds must have it at the sides, since a mask is
// brought to that form before it is compared.
constexpr Layout kLayouts[] = {
    {kLayoutMono, AV_CH_LAYOUT_MONO},
    {kLayoutStereo, AV_CH_LAYOUT_STEREO},
    {kLayoutMatrixStereo, AV_CH_LAYOUT_STEREO_DOWNMIX},
    {kLayout_L_R_LFE, AV_CH_LAYOUT_2POINT1},
    {kLayout_L_R_S, AV_CH_LAYOUT_2_1},
    {kLayout_L_R_C, AV_CH_LAYOUT_SURROUND},
    {kLayout_C_L_R},
    {kLayout_L_C_R},
    {kLayout_L_C_R_LFE, AV_CH_LAYOUT_3POINT1},
    {kLayout_L_R_S_LFE, AV_CH_LAYOUT_2_1 | kLFE},
    {kLayout_L_R_Ls_Rs, AV_CH_LAYOUT_2_2},
    {kLayout_L_R_C_S, AV_CH_LAYOUT_4POINT0},
    {kLayout_C_L_R_S},
    {kLayout_L_C_R_S},
    {kLayout_L_R_Ls_Rs_LFE, AV_CH_LAYOUT_2_2 | kLFE},
    {kLayout_L_C_R_S_LFE, AV_CH_LAYOUT_4POINT1},
    {kLayout_L_R_C_Ls_Rs, AV_CH_LAYOUT_5POINT0},
    {kLayout_L_C_R_Ls_Rs},
    {kLayout_C_L_R_Ls_Rs},
    {kLayout_L_R_C_LFE_Ls_Rs, AV_CH_LAYOUT_5POINT1},
    {kLayout_L_C_R_Ls_Rs_LFE},
    {kLayout_C_L_R_Ls_Rs_LFE},
    {kLayout_L_R_C_LFE_Ls_Rs_Cs, AV_CH_LAYOUT_6POINT1},
    {kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs, AV_CH_LAYOUT_7POINT1},
    {kLayout_L_R_C_LFE_Ls_Rs_Lc_Rc, AV_CH_LAYOUT_7POINT1_WIDE},
    {kLayout_C_Lc_Rc_L_R_Ls_Rs_LFE},
};

// A single pair of surround channels is the same to a layout at the back as at the sides.
uint64_t withSurroundsAtSides(uint64_t mask) {
  constexpr uint64_t kBack = AV_CH_BACK_LEFT | AV_CH_BACK_RIGHT;
  constexpr uint64_t kSides = AV_CH_SIDE_LEFT | AV_CH_SIDE_RIGHT;
  // Moves the pair only when both back channels are there and no side channel is: 0x3F becomes
  // 0x60F. A mask with both pairs, as in 7.1, stays as it is.
  return (mask & (kBack | kSides)) == kBack ? mask ^ kBack ^ kSides : mask;
}

}  // namespace

LayoutTag layoutForChannelMask(uint64_t mask, uint32_t count) {
  for (const Layout& layout : kLayouts) {
    // Without the test for 0, a stream that states no positions would match the first row that has
    // no mask.
    if (mask != 0 && layout.mask == withSurroundsAtSides(mask)) return layout.tag;
  }
  if (count == 1) return kLayoutMono;
  // Two channels count as stereo only when no positions are given; a pair at unlisted positions
  // becomes discrete.
  if (count == 2 && mask == 0) return kLayoutStereo;
  return kLayoutDiscreteInOrder | count;
}

std::vector<LayoutTag> layoutsWithChannelCount(uint32_t count) {
  std::vector<LayoutTag> tags;
  for (const Layout& layout : kLayouts) {
    if (channelCount(layout.tag) == count) tags.push_back(layout.tag);
  }
  // A single channel is offered no discrete layout, in line with the lookup above, which makes it
  // mono.
  if (count > 1) tags.push_back(kLayoutDiscreteInOrder | count);
  return tags;
}

}  // namespace ustrel::probing
