// The decoder keeps the two memories of a television set. A row becomes a caption when it leaves
// the screen or is written over, with the text that it has then.

#include <algorithm>
#include <array>
#include <utility>

#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/brisal/cea608/codes.h>

namespace brisal::cea608 {
namespace {

enum class Mode { PopOn, PaintOn, RollUp };

struct Row {
  std::vector<Cell> cells;
  /// Set while it is on the screen, with the way in which it got there.
  std::optional<int64_t> shownAt;
  Mode mode = Mode::PopOn;
  int32_t number = 0;
  int32_t height = 1;

  bool isOccupiedAt(size_t column) const {
    return column < cells.size() && cells[column].character != 0;
  }
};

using Memory = std::array<Row, kRows>;

// Where among the blanks between two words a style changes is an accident of transmission. They are
// plain if either word is, and otherwise go with the first.
void settleBlanks(Cell* first, Cell* last) {
  while ((first = std::ranges::find_if(first, last, &Cell::isBlank)) != last) {
    Cell* next = std::ranges::find_if_not(first, last, &Cell::isBlank);
    std::fill(first, next, Cell{' ', next->pen == Pen() ? Pen() : first[-1].pen});
    first = next;
  }
}

class Decoder {
 public:
  explicit Decoder(Code channel) : channel_(channel) {}

  void receive(const Word& word) {
    const Code code = withoutParity(word.bytes);
    // A control code is sent twice in case one is lost.
    const bool isRepeat = code == previous_ && word.frame <= frame_ + 1;
    frame_ = word.frame;
    previous_ = isRepeat ? 0 : code;
    if (!isControl(code)) return characters(code);
    isOurs_ = (code & kSecondChannelBit) == channel_;
    if (isOurs_ && !isRepeat) control(code & ~kSecondChannelBit);
  }

  Captions finish() && {
    frame_ += frameAt(kOpenEndedDuration);
    erase(displayed_);
    sortCaptions(captions_);
    return std::move(captions_);
  }

 private:
  Row& currentRow() { return (mode_ == Mode::PopOn ? hidden_ : displayed_)[row_ - 1]; }

  void characters(Code code) {
    // Extended data services, up to the next control code.
    if (code >> 8 != 0 && code >> 8 < 0x10) isOurs_ = false;
    if (!isOurs_ || isText_) return;
    for (const char32_t character : {basicCharacter(code >> 8), basicCharacter(code & 0xFF)}) {
      if (character != 0) put({character, pen_});
    }
  }

  void control(Code code) {
    // The second field has the same commands under another first byte.
    if ((code & 0xFEF0) == kResumeCaptionLoading) return command(code & 0xFEFF);
    if (isText_) return;
    if (const int32_t row = rowOfPreamble(code)) return preamble(row, code);
    if (const char32_t character = twoByteCharacter(code)) {
      if (isExtendedCharacter(code) && !wasAddressed_) backspace();
      put({character, pen_});
    } else if ((code & 0xFFF0) == kMidRowCodes) {
      midRow(code);
    } else if (code > kTabOffsetCodes && code <= kTabOffsetCodes + 3) {
      column_ += code - kTabOffsetCodes;
    } else if ((code & 0xFFF0) == kBackgroundCodes || code == kTransparentBackground) {
      pen_.background = code;
    } else if ((code & 0xFFFE) == kBlackText) {
      pen_ = {Ink::Black, false, (code & 1) != 0, pen_.background};
    }
  }

  void command(Code code) {
    switch (code) {
      case kResumeCaptionLoading: return resume(Mode::PopOn);
      case kResumeDirectCaptioning: return resume(Mode::PaintOn);
      case kRollUp2:
      case kRollUp3:
      case kRollUp4: return rollUp(code - kRollUp2 + 2);
      case kTextRestart:
      case kResumeTextDisplay: isText_ = true; return;
      case kEraseDisplayedMemory: return erase(displayed_);
      case kEraseNonDisplayedMemory: return erase(hidden_);
      case kEndOfCaption: return swapMemories();
      default: break;
    }
    if (isText_) return;
    if (code == kBackspace) backspace();
    if (code == kDeleteToEndOfRow) deleteToEndOfRow();
    if (code == kCarriageReturn && mode_ == Mode::RollUp) carriageReturn();
    if (code == kFlashOn) put({' ', pen_});
  }

  void resume(Mode mode) {
    mode_ = mode;
    isText_ = false;
  }

  void preamble(int32_t row, Code code) {
    if (mode_ == Mode::RollUp && row != row_) moveWindow(row - row_);
    const int choice = code >> 1 & 7;
    const bool indents = code & 0x10;
    row_ = row;
    column_ = indents ? 4 * choice : 0;
    pen_ = {.isUnderlined = (code & 1) != 0};
    if (!indents) choose(choice);
    wasAddressed_ = true;
  }

  void choose(int choice) {
    pen_.isItalic = choice == kItalicsChoice;
    if (!pen_.isItalic) pen_.ink = static_cast<Ink>(choice);
  }

  void midRow(Code code) {
    choose(code >> 1 & 7);
    pen_.isUnderlined = code & 1;
    put({' ', pen_});
  }

  void put(const Cell& cell) {
    Row& row = currentRow();
    if (wasAddressed_ && row.isOccupiedAt(column_)) close(row);
    wasAddressed_ = false;
    if (column_ >= row.cells.size()) row.cells.resize(column_ + 1);
    row.cells[column_++] = cell;
    if (mode_ != Mode::PopOn && !cell.isBlank()) open(row, row_, mode_);
  }

  void backspace() {
    if (column_ == 0) return;
    if (Row& row = currentRow(); row.isOccupiedAt(--column_)) row.cells[column_] = {};
  }

  void deleteToEndOfRow() {
    Row& row = currentRow();
    if (column_ >= row.cells.size()) return;
    // Right after new text, it only clears what is left of the old.
    const bool endsCaption = wasAddressed_ && row.shownAt;
    if (endsCaption) close(row);
    row.cells.resize(column_);
    if (endsCaption) open(row, row_, mode_);
  }

  void rollUp(int32_t height) {
    if (mode_ != Mode::RollUp) {
      erase(displayed_);
      erase(hidden_);
      row_ = kRows;
      startRow();
    }
    resume(Mode::RollUp);
    height_ = height;
    eraseAboveWindow();
  }

  void carriageReturn() {
    moveWindow(-1);
    eraseAboveWindow();
    startRow();
  }

  void startRow() {
    column_ = 0;
    pen_ = {};
  }

  void moveWindow(int32_t rows) {
    const auto pivot = rows < 0 ? displayed_.begin() - rows : displayed_.end() - rows;
    const auto erasing = [this](Row& row) { erase(row); };
    std::for_each(rows < 0 ? displayed_.begin() : pivot, rows < 0 ? pivot : displayed_.end(),
                  erasing);
    std::rotate(displayed_.begin(), pivot, displayed_.end());
  }

  void eraseAboveWindow() {
    for (int32_t row = 1; row <= row_ - height_; ++row) erase(displayed_[row - 1]);
  }

  void swapMemories() {
    for (Row& row : displayed_) close(row);
    std::swap(displayed_, hidden_);
    for (int32_t row = 1; row <= kRows; ++row) open(displayed_[row - 1], row, Mode::PopOn);
    resume(Mode::PopOn);
  }

  void erase(Memory& memory) {
    for (Row& row : memory) erase(row);
  }

  void erase(Row& row) {
    close(row);
    row.cells.clear();
  }

  void open(Row& row, int32_t number, Mode mode) const {
    if (row.shownAt || row.cells.empty()) return;
    row.shownAt = frame_;
    row.mode = mode;
    row.number = number;
    row.height = mode == Mode::RollUp ? height_ : 1;
  }

  void close(Row& row) {
    const auto start = std::exchange(row.shownAt, std::nullopt);
    if (!start) return;
    Cell* first = row.cells.data();
    Cell* last = first + row.cells.size();
    while (first != last && first->isBlank()) ++first;
    while (first != last && last[-1].isBlank()) --last;
    if (first != last && frame_ > *start) {
      settleBlanks(first, last);
      captions_.push_back({CaptionFormat::CEA608,
                           textOf(first, last),
                           {kFrameDuration * *start, kFrameDuration * (frame_ - *start)},
                           {.cellX = platform::saturate<int32_t>(first - row.cells.data() + 1),
                            .cellY = row.number,
                            .height = row.height,
                            .scroll = row.mode == Mode::RollUp ? Scroll::RollUp : Scroll::None},
                           row.mode == Mode::PopOn ? Animation::None : Animation::PaintOn});
    }
    // What ran off the screen is reported once, however often the row comes back.
    if (row.cells.size() > size_t{kColumns}) row.cells.resize(kColumns);
  }

  Code channel_;
  int64_t frame_ = 0;
  Code previous_ = 0;
  bool isOurs_ = true;
  bool isText_ = false;

  Mode mode_ = Mode::PopOn;
  int32_t height_ = 2;
  int32_t row_ = kRows;
  size_t column_ = 0;
  Pen pen_;
  /// Whether nothing has been written since the last preamble code.
  bool wasAddressed_ = false;

  Memory displayed_;
  Memory hidden_;
  Captions captions_;
};

}  // namespace

int64_t frameAt(MediaTime time) {
  constexpr int64_t kLimit = INT32_MAX;
  return std::clamp(time.countOf(kFrameDuration, platform::Rounding::Nearest), -kLimit, kLimit);
}

void appendWords(Words& stream, int64_t frame, std::span<const uint16_t> words) {
  if (!stream.empty()) frame = std::max(frame, stream.back().frame + 1);
  for (const uint16_t word : words) stream.push_back({frame++, word});
}

// Parity is not checked: a file is not a noisy line, and many tools write it wrongly or not at all.
Captions decode(const Words& words) {
  const bool usesFirstChannel = std::ranges::any_of(words, [](const Word& word) {
    return isControl(withoutParity(word.bytes)) && !(word.bytes & kSecondChannelBit);
  });
  Decoder decoder(usesFirstChannel ? 0 : kSecondChannelBit);
  for (const Word& word : words) decoder.receive(word);
  return std::move(decoder).finish();
}

}  // namespace brisal::cea608
