#pragma once

#include <tramoui/platform/color.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {

/// Text in runs of one `Style` each. No run is empty, and neighbours differ in style. Indexes count
/// UTF-16 units.
template <class Style>
class StyledText {
 public:
  struct Run {
    std::string text;
    Style style;

    bool operator==(const Run&) const = default;
  };

  StyledText() = default;
  explicit StyledText(std::string_view text, const Style& style = {}) { append(text, style); }

  const std::vector<Run>& runs() const { return runs_; }
  bool empty() const { return runs_.empty(); }

  std::string string() const {
    std::string text;
    for (const Run& run : runs_) text += run.text;
    return text;
  }

  size_t length() const {
    size_t units = 0;
    for (const Run& run : runs_) units += utf16Length(run.text);
    return units;
  }

  StyledText& append(std::string_view text, const Style& style = {}) {
    if (text.empty()) return *this;
    if (!runs_.empty() && runs_.back().style == style) {
      runs_.back().text += text;
    } else {
      runs_.push_back({std::string(text), style});
    }
    return *this;
  }

  /// Lets `change` edit the style of every character that starts inside `range`.
  template <class Change>
  void restyle(TextRange range, const Change& change) {
    StyledText result;
    size_t index = 0;
    for (const Run& run : runs_) {
      Style changed = run.style;
      change(changed);
      for (std::string_view rest = run.text; !rest.empty();) {
        const std::string_view from = rest;
        const bool isInside = index >= range.location && index - range.location < range.length;
        index += takeCodePoint(rest) > 0xFFFF ? 2 : 1;
        result.append(from.substr(0, from.size() - rest.size()), isInside ? changed : run.style);
      }
    }
    *this = std::move(result);
  }

  /// One attribute at `index`, and in `extent` the longest stretch around it that has the same.
  /// Beyond the text both are empty.
  template <class Attribute>
  Attribute attributeAt(Attribute Style::*attribute, size_t index,
                        TextRange* extent = nullptr) const {
    TextRange stretch;
    for (auto run = runs_.begin(); run != runs_.end();) {
      const Attribute& value = run->style.*attribute;
      stretch = {stretch.end(), 0};
      for (; run != runs_.end() && run->style.*attribute == value; ++run) {
        stretch.length += utf16Length(run->text);
      }
      if (index >= stretch.end()) continue;
      if (extent) *extent = stretch;
      return value;
    }
    if (extent) *extent = {index, 0};
    return {};
  }

  std::string description() const { return string(); }
  bool operator==(const StyledText&) const = default;

 private:
  std::vector<Run> runs_;
};

/// The host's system font.
struct Font {
  static constexpr double kSmallControlSize = 11;

  double pointSize = kSmallControlSize;
  bool isBold = false;
  bool isItalic = false;

  bool operator==(const Font&) const = default;
};

struct TextAttributes {
  Font font;
  std::optional<Color> foregroundColor;
  std::optional<Color> backgroundColor;
  bool isUnderlined = false;
  bool isStruckThrough = false;

  bool operator==(const TextAttributes&) const = default;
};

/// What the host's text fields show and edit.
using AttributedString = StyledText<TextAttributes>;

}  // namespace tramoui::platform
