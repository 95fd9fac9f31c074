#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// For text fields that accept typed digits only, of any script.
class IntegerNumberFilter {
 public:
  /// Whether what an edit inserts is all digits. That is the text from the start of the selection
  /// before the edit up to the insertion point after it.
  bool isPartialStringValid(std::string_view proposedString, TextRange proposedSelectedRange,
                            std::string_view originalString, TextRange originalSelectedRange) const;
};

}  // namespace tramoui
