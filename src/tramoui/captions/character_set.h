#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// A set of code points. The shared ones may be read on any thread.
class CharacterSet {
 public:
  struct Range {
    char32_t first;
    char32_t last;
  };

  explicit CharacterSet(std::vector<Range> ranges, std::u32string_view characters = {});

  static const CharacterSet& iTTAllowedCharacterSet();
  static const CharacterSet& iTTDisallowedCharacterSet();
  static const CharacterSet& iTTAllowedVerticalCharacterSet();
  static const CharacterSet& iTTDisallowedVerticalCharacterSet();
  static const CharacterSet& CEA608AllowedCharacterSet();
  static const CharacterSet& CEA608DisallowedCharacterSet();
  static const CharacterSet& SRTAllowedCharacterSet();
  static const CharacterSet& SRTDisallowedCharacterSet();
  static const CharacterSet& newlineCharacterSet();
  static const CharacterSet& whitespaceAndNewlineCharacterSet();

  CharacterSet inverted() const;
  bool contains(char32_t character) const;
  /// Every occurrence of a member, in order.
  Strings occurrencesIn(std::string_view text) const;
  std::string removedFrom(std::string_view text) const;

 private:
  std::vector<Range> ranges_;
  bool isInverted_ = false;
};

/// For text fields that refuse the characters of a set.
class CharacterSetFormatter {
 public:
  /// Null is a programming error.
  static CharacterSetFormatter initWithCharacterSet(const CharacterSet* characterSet);

  const CharacterSet& characterSet() const { return characterSet_; }
  void setCharacterSet(CharacterSet characterSet) { characterSet_ = std::move(characterSet); }

  std::optional<std::string> stringForObjectValue(const Value& value) const;
  bool getObjectValue(Value& value, std::string_view text) const;
  /// Beeps and refuses the whole edit when what it inserts holds a character of the set. That is
  /// the text from the start of the selection before the edit up to the insertion point after it.
  bool isPartialStringValid(std::string_view proposedString, TextRange proposedSelectedRange,
                            std::string_view originalString, TextRange originalSelectedRange) const;

 private:
  explicit CharacterSetFormatter(CharacterSet characterSet)
      : characterSet_(std::move(characterSet)) {}

  CharacterSet characterSet_;
};

}  // namespace tramoui
