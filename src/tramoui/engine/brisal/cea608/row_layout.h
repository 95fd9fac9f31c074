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

/// Bit N stands for row N.
using RowSet = uint32_t;

/// The rows of any caption; none for one without text. A caption without a cell of its own keeps
/// clear of the rows in `taken`, away from its edge of the screen. The text of the rows that find
/// no room on the screen goes to `lost`, a row a line.
std::vector<RowLayout> layOut(const Caption& caption, RowSet taken = 0,
                              std::string* lost = nullptr);

}  // namespace brisal::cea608
