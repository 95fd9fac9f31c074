#pragma once

#include <tramoui/engine/brisal/cea608/codes.h>

namespace brisal::cea608 {

using Codes = std::vector<Code>;

/// One row of text as it is sent and as it is shown.
struct RowLayout {
  int32_t row = kRows;
  /// Of the first cell.
  int32_t column = 1;
  /// Places the cursor and sets the first style; it shows nothing.
  Codes preamble;
  Codes text;
  std::vector<Cell> cells;
};

/// The rows of any caption; none for one without text.
std::vector<RowLayout> layOut(const Caption& caption);

}  // namespace brisal::cea608
