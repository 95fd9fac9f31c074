#pragma once

#include <span>

#include <tramoui/engine/tramo/base.h>

namespace tramo {

enum class FilterElementType : int32_t {
  Bound = 1,
  Boolean = 2,
  Group = 3,
  Color = 4,
  File = 5,
  Text = 6,
  Number = 7,
  Font = 8,
  View = 9,
};

/// What one parameter of a filter can be.
struct CFilterElement {
  std::string_view key;
  FilterElementType type;
  /// As XML holds it. For a view, the name of the class that edits the filter.
  std::string_view initialValue = {};

  double minimum = 0;
  double increment = 0;
  double maximum = 0;
  /// The message key of a number's units.
  std::string_view units = {};
  /// The keys of a group's choices.
  std::vector<std::string_view> choices = {};
};

/// One kind of filter. Its texts are those of the message keys made of its name, of
/// "FilterParameter_" and a parameter's key, and of "FilterChoice_" and a choice's key.
struct CFilterDescription {
  /// Every kind that the engine offers, the image filters first.
  static std::span<const CFilterDescription> catalog();

  std::string_view name;
  bool isAudio = false;
  std::vector<CFilterElement> elements;
};

}  // namespace tramo
