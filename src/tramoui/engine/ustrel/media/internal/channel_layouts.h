#pragma once

#include <tramoui/engine/ustrel/audio_sample_info.h>

namespace ustrel::probing {

/// The layout of `count` channels at the positions of a WAVE channel mask; discrete channels where
/// no layout has those.
LayoutTag layoutForChannelMask(uint64_t mask, uint32_t count);

/// The layouts of so many channels, the discrete one last.
std::vector<LayoutTag> layoutsWithChannelCount(uint32_t count);

}  // namespace ustrel::probing
