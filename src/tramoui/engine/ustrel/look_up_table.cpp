/*
 * Checks the text of a look-up table without keeping any of its numbers. Both checks first reduce
 * the text to an outline, which holds the keywords with their values, the count of rows and the
 * number of columns that the rows share. They then compare the row count with what the declared
 * sizes call for. The outline's keywords are views into the caller's text, so they hold only as
 * long as that text does.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/engine/ustrel/look_up_table.h>

namespace ustrel {
namespace {

constexpr int64_t kMax1DSize = 65536;
constexpr int64_t kMax3DSize = 256;
constexpr size_t kMaxKeywords = 64;

// Cuts off the text before the first separator and drops that one separator with it: "a b" gives
// "a" and leaves "b". Without a separator the whole text is the piece, and the minimum keeps the
// removal within bounds.
std::string_view takeUntil(std::string_view& text, std::string_view separators) {
  const std::string_view piece = text.substr(0, text.find_first_of(separators));
  text.remove_prefix(std::min(text.size(), piece.size() + 1));
  return piece;
}

std::string_view takeWord(std::string_view& line) {
  // Trimming before each word lets several blanks in a row count as one, so no empty word comes
  // out between two numbers.
  line = platform::trimmed(line);
  return takeUntil(line, " \t");
}

// How many finite numbers the line holds; 0 if it holds anything else.
size_t countNumbers(std::string_view line) {
  size_t count = 0;
  for (; !line.empty(); ++count) {
    const auto number = platform::parseReal(takeWord(line));
    // One word that is no number makes the whole line no row, so "LUT_3D_SIZE 33" gives 0 and is
    // then read as a keyword.
    if (!number || !std::isfinite(*number)) return 0;
  }
  return count;
}

// Both kinds of file are lines that start with a keyword, followed by rows of numbers.
struct Outline {
  static std::optional<Outline> read(std::string_view text);

  // 0 when the keyword is absent, and -1 when its value is not from 2 to `most`.
  int64_t size(std::string_view keyword, int64_t most) const {
    const auto found = keywords.find(keyword);
    if (found == keywords.end()) return 0;
    const int64_t value = platform::parseInteger(platform::trimmed(found->second)).value_or(-1);
    return value >= 2 && value <= most ? value : -1;
  }

  std::map<std::string_view, std::string_view> keywords;
  int64_t rows = 0;
  size_t columns = 0;
};

std::optional<Outline> Outline::read(std::string_view text) {
  Outline outline;
  while (!text.empty()) {
    // Either character ends a line, so "\r\n" leaves an empty line between the two, which is
    // skipped below.
    std::string_view wholeLine = takeUntil(text, "\r\n");
    std::string_view line = platform::trimmed(takeUntil(wholeLine, "#"));
    if (line.empty()) continue;
    if (const size_t columns = countNumbers(line)) {
      // The first row sets the number of columns, and a later row with another number rejects the
      // text.
      if (outline.rows++ > 0 && columns != outline.columns) return std::nullopt;
      outline.columns = columns;
      continue;
    }
    const std::string_view keyword = takeWord(line);
    // Keywords must come before the rows and may not repeat, so a size cannot be declared twice.
    // The limit bounds the map whatever the text holds.
    if (outline.rows > 0 || outline.keywords.size() == kMaxKeywords ||
        !outline.keywords.emplace(keyword, line).second) {
      return std::nullopt;
    }
  }
  return outline;
}

int64_t cubed(int64_t side) {
  return side * side * side;
}

}  // namespace

bool isCubeTable(std::string_view text) {
  const auto outline = Outline::read(text);
  if (!outline || outline->columns != 3) return false;
  const int64_t size1D = outline->size("LUT_1D_SIZE", kMax1DSize);
  const int64_t size3D = outline->size("LUT_3D_SIZE", kMax3DSize);
  // An absent size counts as 0 rows. With a 1D size of 1024 and a 3D size of 17, the file needs
  // 1024 + 4913 = 5937 rows.
  return size1D >= 0 && size3D >= 0 && outline->rows == size1D + cubed(size3D);
}

bool isIndexedTable(std::string_view text) {
  const auto outline = Outline::read(text);
  // A row may start with its index.
  if (!outline || (outline->columns != 3 && outline->columns != 4)) return false;
  const int64_t entries = outline->size("in", cubed(kMax3DSize));
  // The entries must fill a cube: 4913 has the rounded root 17, whose cube is 4913 again, while
  // 5000 also rounds to 17 and is refused. Rounding is needed because the root may come out just
  // beside a whole number.
  return outline->rows == entries && outline->size("out", kMax1DSize) > 0 &&
         cubed(std::llround(std::cbrt(entries))) == entries;
}

}  // namespace ustrel
