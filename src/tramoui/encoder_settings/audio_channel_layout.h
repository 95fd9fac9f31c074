#pragma once

#include <tramoui/engine/ustrel/audio_sample_info.h>
#include <tramoui/shared/base.h>

namespace tramoui {

/// A channel layout as a value for menus. Layouts with the same tag are equal.
class KRAudioChannelLayout : public Object {
  TRAMO_OBJECT(KRAudioChannelLayout)

 public:
  using List = std::vector<std::shared_ptr<KRAudioChannelLayout>>;

  static std::shared_ptr<KRAudioChannelLayout> initWithLayoutTag(ustrel::LayoutTag tag);
  static std::shared_ptr<KRAudioChannelLayout> layoutWithLayoutTag(ustrel::LayoutTag tag) {
    return initWithLayoutTag(tag);
  }
  /// Mono, stereo, or so many discrete channels.
  static std::shared_ptr<KRAudioChannelLayout> layoutWithChannelCount(uint32_t count);
  static List layoutsWithLayoutTags(const std::vector<ustrel::LayoutTag>& tags);

  ustrel::LayoutTag layoutTag() const { return tag_; }
  void setLayoutTag(ustrel::LayoutTag tag) { assign("layoutTag", tag_, tag); }
  std::optional<std::string> displayName() const;
  /// True for the unknown tag alone, which is what the hosts' bindings go by.
  bool isValid() const { return tag_ == ustrel::kLayoutUnknown; }

  bool isEqualToAudioChannelLayout(const KRAudioChannelLayout& other) const {
    return tag_ == other.tag_;
  }
  bool isEqual(const Object& other) const override;
  size_t hash() const override { return tag_; }

 private:
  KRAudioChannelLayout() = default;

  ustrel::LayoutTag tag_ = ustrel::kLayoutUnknown;
};

}  // namespace tramoui
