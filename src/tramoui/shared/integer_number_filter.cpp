/*
 * Judges an edit of a text field by the characters it has just put in, not by the whole text.
 */
#include <algorithm>

#include <tramoui/shared/integer_number_filter.h>

namespace tramoui {

using namespace platform;

bool IntegerNumberFilter::isPartialStringValid(std::string_view proposedString,
                                               TextRange proposedSelectedRange, std::string_view,
                                               TextRange originalSelectedRange) const {
  const size_t start = originalSelectedRange.location;
  // A deletion inserts nothing and passes. Returning here also keeps the unsigned subtraction
  // below from wrapping. Typing one character at 2 moves the insertion point to 3, so {2, 1} is
  // checked.
  if (proposedSelectedRange.location <= start) return true;
  const auto inserted =
      utf16Substring(proposedString, {start, proposedSelectedRange.location - start});
  return std::ranges::all_of(codePoints(inserted), isDecimalDigit);
}

}  // namespace tramoui
