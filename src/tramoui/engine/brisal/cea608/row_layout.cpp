/*
 * Turns the text of a caption into rows of CEA-608 codes, together with the cells that each row
 * puts on the screen. Text first becomes cells, a character with its pen, and rows are views of
 * that one vector, so it must outlive them. A RowWriter serves a single row: its constructor
 * writes the preamble and settles the column, then write() adds the text and moves the layout out.
 * Its pen_ is the style that the codes so far leave in force, which decides the codes the next
 * cell needs.
 */
#include <algorithm>
#include <span>

#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/brisal/cea608/row_layout.h>
#include <tramoui/platform/format.h>

namespace brisal::cea608 {
namespace {

using Cells = std::span<const Cell>;
using platform::underlying;

Code midRowCode(int choice, const Pen& pen) {
  return kMidRowCodes + 2 * choice + pen.isUnderlined;
}

// Each takes a cell. An ink turns italics off, and italics keep the ink.
Codes foregroundCodes(const Pen& from, const Pen& to) {
  // A pen that differs in its background alone needs nothing here; callers send that apart.
  // Otherwise the ink goes before the italics, which it would turn off: white to red italics takes
  // two codes, red italics to upright red just the red code again.
  if (to == Pen{from.ink, from.isItalic, from.isUnderlined, to.background}) return {};
  Codes codes;
  if (to.ink != from.ink || !to.isItalic) {
    codes.push_back(to.ink == Ink::Black ? static_cast<Code>(kBlackText + to.isUnderlined)
                                         : midRowCode(underlying(to.ink), to));
  }
  if (to.isItalic) codes.push_back(midRowCode(kItalicsChoice, to));
  return codes;
}

class RowWriter {
 public:
  RowWriter(int32_t row, int32_t column, const Pen& pen) : pen_(pen) {
    layout_.row = std::clamp(row, 1, kRows);
    layout_.column = std::clamp(column, 1, kColumns);
    writePreamble();
  }

  RowLayout write(Cells cells) && {
    layout_.cells.reserve(cells.size());
    for (size_t next = 0; next < cells.size();) {
      const Cell& cell = cells[next];
      if (!cell.isBlank()) {
        // There is no blank for the codes to stand in for, so they add cells of their own and the
        // row grows longer.
        if (cell.pen != pen_) changePen(cell.pen, 0);
        put(cells[next++].character);
        continue;
      }
      // Blanks take the pen of their neighbours, so that a code can stand in for them.
      const size_t first = next;
      while (next < cells.size() && cells[next].isBlank()) ++next;
      changePen(next < cells.size() ? cells[next].pen : pen_, next - first);
    }
    return std::move(layout_);
  }

 private:
  // A preamble code gives either an indent or a style; mid-row codes in the cells before the text
  // give the rest.
  void writePreamble() {
    const int32_t column = layout_.column;
    Pen start{.isUnderlined = pen_.isUnderlined};
    Codes lead = foregroundCodes(start, pen_);
    const bool indents = column > 4 || lead.empty();
    // Up to column 4 a tab offset alone reaches the column, so the preamble can carry the style
    // and save a mid-row code. It holds an ink or white italics: for red italics the italics stay
    // in `lead`, and black starts from white.
    if (!indents) {
      start.ink = pen_.ink == Ink::Black ? Ink::White : pen_.ink;
      start.isItalic = pen_.isItalic && pen_.ink == Ink::White;
      lead = foregroundCodes(start, pen_);
    }
    const auto taken = static_cast<int32_t>(std::ranges::count_if(lead, isMidRow));
    // The mid-row codes fill the cells just left of the text. Red at column 10 has one, so 8 cells
    // are skipped, the choice is 8 + 2, and the text keeps column 10. Red italics at column 1 have
    // no room for their one remaining code, and the text moves to column 2.
    const int32_t skipped = std::max(column - 1 - taken, 0);
    layout_.column = skipped + taken + 1;

    const int choice = indents          ? 8 + skipped / 4
                       : start.isItalic ? kItalicsChoice
                                        : underlying(start.ink);
    Codes& codes = layout_.preamble;
    codes.push_back(preambleCode(layout_.row) + 2 * choice + start.isUnderlined);
    if (skipped % 4 != 0) codes.push_back(kTabOffsetCodes + skipped % 4);
    codes.insert(codes.end(), lead.begin(), lead.end());
    if (pen_.background != Pen::kDefaultBackground) codes.push_back(pen_.background);
  }

  static bool isMidRow(Code code) { return (code & 0xFFF0) == kMidRowCodes; }

  // Fills at least `blanks` cells. The codes that are not mid-row codes step back over a blank.
  void changePen(const Pen& pen, size_t blanks) {
    const Codes codes = foregroundCodes(pen_, pen);
    const bool changesBackground = pen.background != pen_.background;
    // Three blanks before red italics become a space and two mid-row codes; with no blanks, the
    // two codes still take two cells. A background alone needs one blank to step back over, but
    // after a foreground code it uses that code's cell.
    const size_t taken = std::max<size_t>(codes.size(), changesBackground);
    for (; blanks > taken; --blanks) put(' ');
    if (codes.empty() && changesBackground) put(' ');
    for (const Code code : codes) {
      if (isMidRow(code)) {
        layout_.cells.push_back({' ', pen_});
      } else {
        put(' ');
      }
      send(code);
    }
    if (changesBackground) send(pen.background);
    pen_ = pen;
  }

  void put(char32_t character) {
    const Spelling spelling = spell(character);
    // Relies on '?' having a spelling, or this would not end.
    if (!spelling) return put('?');
    // A character with both a byte and a code sends the byte first, and the two fill one cell.
    if (spelling.byte != 0) sendByte(spelling.byte);
    if (spelling.code != 0) send(spelling.code);
    layout_.cells.push_back({character, pen_});
  }

  void sendByte(uint8_t byte) {
    // A word takes two bytes, the first in its high half: 0x41 and 0x42 become 0x4142.
    if (isWordHalfFull_) {
      layout_.text.back() |= byte;
    } else {
      layout_.text.push_back(byte << 8);
    }
    isWordHalfFull_ = !isWordHalfFull_;
  }

  void send(Code code) {
    layout_.text.push_back(code);
    // The next byte has to start a new word, or it would be merged into this code. A half-full
    // word before the code keeps a zero low byte.
    isWordHalfFull_ = false;
  }

  RowLayout layout_;
  Pen pen_;
  bool isWordHalfFull_ = false;
};

std::vector<Cell> cellsOf(const CaptionText& text) {
  std::vector<Cell> cells;
  for (const CaptionText::Run& run : text.runs()) {
    const Pen pen = Pen::of(run.style);
    cells.reserve(cells.size() + run.text.size());
    for (std::string_view rest = run.text; !rest.empty();) {
      cells.push_back({platform::takeCodePoint(rest), pen});
    }
  }
  return cells;
}

std::vector<Cells> breakIntoRows(Cells cells, bool wraps) {
  std::vector<Cells> rows;
  while (!cells.empty()) {
    // One cell more than a row holds, so that a line break right after a full row is found and
    // dropped with it.
    const Cells reach = wraps ? cells.first(std::min<size_t>(cells.size(), kColumns + 1)) : cells;
    size_t length = std::ranges::find(reach, U'\n', &Cell::character) - reach.begin();
    size_t separator = 1;
    if (wraps && length > kColumns) {
      // Goes back to the last blank that leaves no more than a full row, and that blank is
      // dropped. A word longer than a row is cut instead, and then no cell may be dropped.
      for (length = kColumns; length > 0 && !cells[length].isBlank();) --length;
      if (length == 0) {
        length = kColumns;
        separator = 0;
      }
    }
    // Empty lines give no row, so a row has a first cell whose pen can be read.
    if (length > 0) rows.push_back(cells.first(length));
    cells = cells.subspan(std::min(length + separator, cells.size()));
  }
  return rows;
}

}  // namespace

std::vector<RowLayout> layOut(const Caption& caption, RowSet taken, std::string* lost) {
  const bool hasCell = caption.format == CaptionFormat::CEA608;
  const std::vector<Cell> cells = cellsOf(caption.text);
  const std::vector<Cells> rows = breakIntoRows(cells, !hasCell);
  const auto count = static_cast<int32_t>(std::min<size_t>(rows.size(), kRows));
  const bool fromTop = caption.region.identifier == kTopRegion;
  if (hasCell) taken = 0;

  // The rows of the block nearest the caption's edge that is free, else the free rows nearest it.
  std::vector<int32_t> places;
  const auto isFree = [&](int32_t row) { return (taken >> row & 1) == 0; };
  const int32_t wanted = hasCell ? caption.region.cellY : fromTop ? 1 : kRows;
  // Two rows at the bottom of 15 start at row 14. If row 15 is taken, that block fails as a whole
  // and 13 and 14 are tried next.
  const int32_t first = std::clamp(wanted, 1, kRows + 1 - count);
  for (int32_t shift = 0;
       places.empty() && first + shift >= 1 && first + shift + count <= kRows + 1;
       shift += fromTop ? 1 : -1) {
    for (int32_t row = first + shift; row < first + shift + count && isFree(row); ++row) {
      places.push_back(row);
    }
    if (std::ssize(places) < count) places.clear();
  }
  if (places.empty()) {
    for (int32_t row = 1; row <= kRows; ++row) {
      if (isFree(row)) places.push_back(row);
    }
    // The free rows are listed from the top, so a caption at the bottom keeps the last of them.
    // The list may end up shorter than `count`, and the text beyond it is lost.
    if (!fromTop && std::ssize(places) > count) places.erase(places.begin(), places.end() - count);
    places.resize(std::min<size_t>(places.size(), count));
  }

  std::vector<RowLayout> layouts;
  for (size_t index = 0; index < rows.size(); ++index) {
    const Cells text = rows[index];
    // Of a caption that cannot show whole, its last rows go.
    if (index >= places.size()) {
      if (!lost) continue;
      if (!lost->empty()) *lost += '\n';
      *lost += textOf(text.data(), text.data() + text.size()).string();
      continue;
    }
    // Twenty characters on 32 columns start at column 7.
    const int32_t column =
        hasCell ? caption.region.cellX : (kColumns - static_cast<int32_t>(text.size())) / 2 + 1;
    layouts.push_back(RowWriter(places[index], column, text.front().pen).write(text));
  }
  return layouts;
}

std::optional<CaptionText> conform(const Caption& caption, platform::Error* error) {
  const std::vector<Cell> cells = cellsOf(caption.text);
  if (cells.empty()) return CaptionText();
  // Has to come before the writer, which would put a question mark in place of such a character.
  for (const Cell& cell : cells) {
    if (spell(cell.character)) continue;
    fail(error, platform::malformedData(platform::formatString(
                    "Closed captions have no character U+%04X.", uint32_t{cell.character})));
    return std::nullopt;
  }
  const RowLayout layout =
      RowWriter(caption.region.cellY, caption.region.cellX, cells.front().pen).write(cells);
  // A start at column 30 of 32 leaves 3 cells. The text is read back from the layout, so it
  // includes the blanks that codes take up.
  const size_t room = std::max(kColumns + 1 - layout.column, 0);
  return textOf(layout.cells.data(), layout.cells.data() + std::min(room, layout.cells.size()));
}

}  // namespace brisal::cea608
