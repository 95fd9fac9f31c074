#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/localization.h>

namespace ustrel {
namespace {

struct LayoutName {
  LayoutTag tag;
  const char* key;
};

constexpr LayoutName kLayoutNames[] = {
    {kLayoutMono, "ChannelLayoutMono"},
    {kLayoutStereo, "ChannelLayoutStereo"},
};

}  // namespace

const CFieldTable& CAudioSampleInfo::fields() {
  using Self = CAudioSampleInfo;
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
  if (channelCount(layout) == 0) return std::nullopt;
  return platform::localizedFormat("ChannelLayoutDiscreteFormat", channelCount(layout));
}

}  // namespace ustrel
