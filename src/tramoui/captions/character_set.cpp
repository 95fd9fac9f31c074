/*
 * Defines the sets of code points that the caption formats accept or refuse, and a text field
 * formatter that rejects edits containing characters of a given set. A set is a list of inclusive
 * ranges plus a flag that inverts its meaning, so each disallowed set is derived from its allowed
 * one and cannot drift from it. The shared sets are built on first use and then only read.
 */
#include <algorithm>

#include <tramoui/captions/character_set.h>
#include <tramoui/platform/host_services.h>

namespace tramoui {

using namespace platform;

namespace {

// Never freed, since a background pass may still run when the process ends.
const CharacterSet& shared(CharacterSet set) {
  return *new CharacterSet(std::move(set));
}

}  // namespace

CharacterSet::CharacterSet(std::vector<Range> ranges, std::u32string_view characters)
    : ranges_(std::move(ranges)) {
  // A single character becomes a range of length one, so lookups have just one kind of entry to
  // handle.
  for (const char32_t character : characters) ranges_.push_back({character, character});
}

// These are the characters that XML 1.0 permits, less the control characters from 0x7F to 0x9F.
// The gap after 0xD7FF leaves out the surrogates.
const CharacterSet& CharacterSet::iTTAllowedCharacterSet() {
  static const CharacterSet& set = shared(CharacterSet(
      {{0x20, 0x7E}, {0xA0, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}}, U"\t\n\r"));
  return set;
}

const CharacterSet& CharacterSet::iTTDisallowedCharacterSet() {
  static const CharacterSet& set = shared(iTTAllowedCharacterSet().inverted());
  return set;
}

const CharacterSet& CharacterSet::iTTAllowedVerticalCharacterSet() {
  static const CharacterSet& set = shared(iTTAllowedCharacterSet());
  return set;
}

const CharacterSet& CharacterSet::iTTDisallowedVerticalCharacterSet() {
  static const CharacterSet& set = shared(iTTAllowedVerticalCharacterSet().inverted());
  return set;
}

// Of printable ASCII only the grave accent, 0x60, is left out. Line breaks are not in the set
// either, so its inverse contains them.
const CharacterSet& CharacterSet::CEA608AllowedCharacterSet() {
  // clang-format off
  static const CharacterSet& set = shared(CharacterSet(
      {{0x20, 0x5F}, {0x61, 0x7E}, {0xA1, 0xA5}, {0xC0, 0xC5}, {0xC7, 0xCF}, {0xD1, 0xD6},
       {0xD8, 0xDC}, {0xDF, 0xE5}, {0xE7, 0xEF}, {0xF1, 0xFC}, {0x2018, 0x201D}, {0x2120, 0x2122}},
      U"©«®°»½¿•━┃┏┓┗┛█♪"));
  // clang-format on
  return set;
}

const CharacterSet& CharacterSet::CEA608DisallowedCharacterSet() {
  static const CharacterSet& set = shared(CEA608AllowedCharacterSet().inverted());
  return set;
}

const CharacterSet& CharacterSet::SRTAllowedCharacterSet() {
  static const CharacterSet& set = shared(CharacterSet({Range{0, 0x10FFFE}}));
  return set;
}

const CharacterSet& CharacterSet::SRTDisallowedCharacterSet() {
  static const CharacterSet& set = shared(SRTAllowedCharacterSet().inverted());
  return set;
}

const CharacterSet& CharacterSet::newlineCharacterSet() {
  static const CharacterSet& set =
      shared(CharacterSet({{0xA, 0xD}, {0x85, 0x85}, {0x2028, 0x2029}}));
  return set;
}

// Covers everything in the newline set as well. The no-break space counts as blank, but the
// zero-width space U+200B does not.
const CharacterSet& CharacterSet::whitespaceAndNewlineCharacterSet() {
  static const CharacterSet& set =
      shared(CharacterSet({{0x9, 0xD}, {0x85, 0x85}, {0x2000, 0x200A}, {0x2028, 0x2029}},
                          U" \u00A0\u1680\u202F\u205F\u3000"));
  return set;
}

CharacterSet CharacterSet::inverted() const {
  CharacterSet inverse = *this;
  inverse.isInverted_ = !isInverted_;
  return inverse;
}

bool CharacterSet::contains(char32_t character) const {
  // Comparing with the flag acts as an exclusive or: for an inverted set, a character found in a
  // range gives true != true, hence false. An inverted empty set therefore contains everything.
  return isInverted_ != std::ranges::any_of(ranges_, [character](const Range& range) {
           return character >= range.first && character <= range.last;
         });
}

Strings CharacterSet::occurrencesIn(std::string_view text) const {
  Strings found;
  while (!text.empty()) {
    // Each call has to shorten the text by the code point it returns, since that is what ends the
    // loop.
    const char32_t character = takeCodePoint(text);
    if (contains(character)) appendCodePoint(found.emplace_back(), character);
  }
  return found;
}

std::string CharacterSet::removedFrom(std::string_view text) const {
  std::string rest;
  while (!text.empty()) {
    const char32_t character = takeCodePoint(text);
    if (!contains(character)) appendCodePoint(rest, character);
  }
  return rest;
}

CharacterSetFormatter CharacterSetFormatter::initWithCharacterSet(
    const CharacterSet* characterSet) {
  requireParameter(characterSet != nullptr,
                   "You must initialize a CharacterSetFormatter with a valid NSCharacterSet");
  return CharacterSetFormatter(*characterSet);
}

std::optional<std::string> CharacterSetFormatter::stringForObjectValue(const Value& value) const {
  return value.as<std::optional<std::string>>();
}

bool CharacterSetFormatter::getObjectValue(Value& value, std::string_view text) const {
  // Accepts any text, because refusing characters is left to isPartialStringValid while the user
  // types.
  value = text;
  return true;
}

bool CharacterSetFormatter::isPartialStringValid(std::string_view proposedString,
                                                 TextRange proposedSelectedRange, std::string_view,
                                                 TextRange originalSelectedRange) const {
  const size_t start = originalSelectedRange.location;
  // A deletion can leave the caret before the old selection start, and the unsigned subtraction
  // below would then wrap around. With the maximum, going from 3 to 2 examines an empty range and
  // the edit passes, while typing one character at 3 examines {3, 1}.
  const size_t caret = std::max(start, proposedSelectedRange.location);
  if (characterSet_.occurrencesIn(utf16Substring(proposedString, {start, caret - start})).empty()) {
    return true;
  }
  HostServices::shared().get<AlertPresenter>()->beep();
  return false;
}

}  // namespace tramoui
