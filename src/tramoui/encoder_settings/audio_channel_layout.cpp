/*
 * Wraps a single layout tag as an object that can be listed, named and compared. The factories all
 * end in `initWithLayoutTag`, so the tag is the whole state of a layout.
 */
#include <tramoui/encoder_settings/audio_channel_layout.h>

namespace tramoui {

using namespace platform;

const Class& KRAudioChannelLayout::classInfo() {
  static const Class info = describe<Self, Object>("KRAudioChannelLayout")
                                .property("layoutTag", &Self::layoutTag, &Self::setLayoutTag)
                                .property("displayName", &Self::displayName)
                                .property("isValid", &Self::isValid);
  return info;
}

std::shared_ptr<KRAudioChannelLayout> KRAudioChannelLayout::initWithLayoutTag(
    ustrel::LayoutTag tag) {
  auto layout = construct<KRAudioChannelLayout>();
  layout->tag_ = tag;
  return layout;
}

std::shared_ptr<KRAudioChannelLayout> KRAudioChannelLayout::layoutWithChannelCount(uint32_t count) {
  if (count == 1) return initWithLayoutTag(ustrel::kLayoutMono);
  if (count == 2) return initWithLayoutTag(ustrel::kLayoutStereo);
  // The count is merged into the low 16 bits of the tag, so it is capped first: 6 gives the
  // discrete tag with 6, and 70000 gives it with 65535 instead of spilling into the upper bits.
  return initWithLayoutTag(ustrel::kLayoutDiscreteInOrder | saturate<uint16_t>(count));
}

KRAudioChannelLayout::List KRAudioChannelLayout::layoutsWithLayoutTags(
    const std::vector<ustrel::LayoutTag>& tags) {
  List layouts;
  for (const ustrel::LayoutTag tag : tags) layouts.push_back(initWithLayoutTag(tag));
  return layouts;
}

std::optional<std::string> KRAudioChannelLayout::displayName() const {
  return ustrel::CAudioSampleInfo{.layout = tag_}.channelLayoutString();
}

bool KRAudioChannelLayout::isEqual(const Object& other) const {
  // An object of another class yields null here and compares unequal.
  const auto* layout = dynamic_cast<const KRAudioChannelLayout*>(&other);
  return layout && isEqualToAudioChannelLayout(*layout);
}

}  // namespace tramoui
