#pragma once

#include <tramoui/shared/base.h>
#include <tramoui/shared/value_transformers.h>

namespace tramoui {

/// A frame size, or a way to derive one from the source, as a value for menus.
class KRVideoDimensions : public Object {
  TRAMO_OBJECT(KRVideoDimensions)

 public:
  using List = std::vector<std::shared_ptr<KRVideoDimensions>>;
  enum class AutomaticMode : int32_t { Explicit = 0, BestFit = 1, UpTo = 2, PercentOfSource = 3 };

  static std::shared_ptr<Self> init() { return initWithWidth(0, 0); }
  /// Null for `PercentOfSource`.
  static std::shared_ptr<Self> initWithWidth(int32_t width, int32_t height,
                                             AutomaticMode mode = AutomaticMode::Explicit);
  static std::shared_ptr<Self> initWithPercentOfSource(double percent);

  static std::shared_ptr<Self> dimensionsWithWidth(int32_t width, int32_t height) {
    return initWithWidth(width, height);
  }
  static std::shared_ptr<Self> dimensionsUpToWidth(int32_t width, int32_t height) {
    return initWithWidth(width, height, AutomaticMode::UpTo);
  }
  static std::shared_ptr<Self> bestFitAutomaticDimensions() {
    return initWithWidth(0, 0, AutomaticMode::BestFit);
  }
  static std::shared_ptr<Self> percentOfSourceDimensions(double percent) {
    return initWithPercentOfSource(percent);
  }

  // For a percentage of the source, both are its whole part.
  int32_t width() const { return platform::saturate<int32_t>(width_); }
  void setWidth(int32_t width) { assign("width", width_, width); }
  int32_t height() const { return platform::saturate<int32_t>(height_); }
  void setHeight(int32_t height) { assign("height", height_, height); }
  bool isValid() const { return width() >= 1 && height() >= 1; }

  AutomaticMode automaticMode() const { return mode_; }
  void setAutomaticMode(AutomaticMode mode) { assign("automaticMode", mode_, mode); }
  bool isAutomatic() const { return mode_ != AutomaticMode::Explicit; }
  /// 0, and a line in the log, in any other mode.
  double percentOfSource() const;

  std::string displayName() const;
  std::string description() const override;

  bool isEqualToVideoDimensions(const KRVideoDimensions& other) const;
  bool isEqual(const Object& other) const override;
  size_t hash() const override;
  /// -1, 0 or 1. It goes by the receiver's mode alone, so it is no strict ordering of a list that
  /// mixes percentages with sizes, and must not be handed to `std::sort`.
  int heightFirstWidthSecondSortComparitor(const KRVideoDimensions& other) const;

 private:
  KRVideoDimensions() = default;

  double width_ = 0;
  double height_ = 0;
  AutomaticMode mode_ = AutomaticMode::Explicit;
};

/// Leaves the field of a width or a height blank while it is below 1.
class KRVideoDimensionsTransformer : public ValueTransformer {
 public:
  Value::Type transformedValueClass() const override { return Value::Type::String; }
  Value transformedValue(const Value& value) const override;
  bool supportsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override { return value; }
};

}  // namespace tramoui
