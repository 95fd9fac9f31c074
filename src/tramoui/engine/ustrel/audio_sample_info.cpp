/*
 * Lists the XML fields of an audio format and turns its channel layout into text for display. The
 * text is sought in three steps: a localized name, then a surround form built from the channel
 * list, then a bare channel count. Both tables are matched on the whole tag, kind and count
 * together.
 */
#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace ustrel {
namespace {

struct LayoutName {
  LayoutTag tag;
  const char* text;
};

constexpr LayoutName kLayoutNames[] = {
    {kLayoutMono, "ChannelLayoutMono"},
    {kLayoutStereo, "ChannelLayoutStereo"},
    {kLayoutMatrixStereo, "ChannelLayoutMatrixStereo"},
};

constexpr LayoutName kSurroundChannels[] = {
    {kLayout_L_R_LFE, "L R LFE"},
    {kLayout_L_R_C, "L R C"},
    {kLayout_C_L_R, "C L R"},
    {kLayout_L_C_R, "L C R"},
    {kLayout_L_R_S, "L R S"},
    {kLayout_L_C_R_LFE, "L C R LFE"},
    {kLayout_L_R_S_LFE, "L R S LFE"},
    {kLayout_L_R_C_S, "L R C S"},
    {kLayout_C_L_R_S, "C L R S"},
    {kLayout_L_C_R_S, "L C R S"},
    {kLayout_L_R_Ls_Rs, "L R Ls Rs"},
    {kLayout_L_R_Ls_Rs_LFE, "L R Ls Rs LFE"},
    {kLayout_L_C_R_S_LFE, "L C R S LFE"},
    {kLayout_L_R_C_Ls_Rs, "L R C Ls Rs"},
    {kLayout_L_C_R_Ls_Rs, "L C R Ls Rs"},
    {kLayout_C_L_R_Ls_Rs, "C L R Ls Rs"},
    {kLayout_L_R_C_LFE_Ls_Rs, "L R C LFE Ls Rs"},
    {kLayout_L_C_R_Ls_Rs_LFE, "L C R Ls Rs LFE"},
    {kLayout_C_L_R_Ls_Rs_LFE, "C L R Ls Rs LFE"},
    {kLayout_L_R_C_LFE_Ls_Rs_Cs, "L R C LFE Ls Rs Cs"},
    {kLayout_L_R_C_LFE_Ls_Rs_Lc_Rc, "L R C LFE Ls Rs Lc Rc"},
    {kLayout_C_Lc_Rc_L_R_Ls_Rs_LFE, "C Lc Rc L R Ls Rs LFE"},
    {kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs, "L R C LFE Ls Rs Rls Rrs"},
};

}  // namespace

const CFieldTable& CAudioSampleInfo::fields() {
  using Self = CAudioSampleInfo;
  // The quoted names are the XML attributes, so after a rename older XML no longer fills that
  // field. The layout is written as the whole tag in decimal: stereo is 101 << 16 | 2, or 6619138.
  static const CFieldTable table = fieldsOf<Self>("samples")
                                       .field("rate", &Self::rate)
                                       .field("frameCount", &Self::frameCount)
                                       .field("size", &Self::sampleSize)
                                       .field("layout", &Self::layout)
                                       .field("floatingPoint", &Self::isFloatingPoint)
                                       .field("bigEndian", &Self::isBigEndian);
  return table;
}

CStringRef CAudioSampleInfo::channelLayoutString() const {
  for (const auto& [tag, key] : kLayoutNames) {
    if (tag == layout) return platform::localizedString(key);
  }
  for (const auto& [tag, channels] : kSurroundChannels) {
    if (tag != layout) continue;
    const bool hasLFE = std::string_view(channels).find("LFE") != std::string_view::npos;
    // The tag counts the LFE among its channels, so it comes off the first number and becomes the
    // second: L R C LFE Ls Rs has 6 channels and gives 5.1.
    return platform::formatString("%d.%d (%s)", channelCount(tag) - hasLFE, hasLFE, channels);
  }
  // The low 16 bits of kLayoutUnknown are zero, so it ends here, while an unlisted tag such as
  // layoutTag(147, 4) is described by its 4 channels.
  if (channelCount(layout) == 0) return std::nullopt;
  return platform::localizedFormat("ChannelLayoutDiscreteFormat", channelCount(layout));
}

}  // namespace ustrel
