/*
 * Reads SubRip documents by looking for the timing lines and taking what lies between two of them
 * as the text of one caption. The number of the next caption ends up in that stretch, so textLines
 * has to tell it from text. Tags are then followed by a Markup that lives for one caption and
 * carries its style from line to line. Line numbers in errors come from the position of a line in
 * the one vector of lines, so helpers work on spans of it and not on copies.
 */
#include <algorithm>
#include <span>

#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/syntax.h>

namespace brisal {
namespace {

using platform::trimmed;
using Lines = std::span<const std::string_view>;

constexpr std::string_view kArrow = "-->";
constexpr size_t kMaxTagLength = 200;
constexpr std::string_view kTimesExpected = "times such as \"00:00:01,000 --> 00:00:02,500\"";

bool isNumber(std::string_view line) {
  return parseDigits(trimmed(line)).has_value();
}

// "01:02:03,456", with a comma or a point, and with or without hours.
MediaTime parseTime(std::string_view text) {
  const std::string time = platform::replaceAll(text, ",", ".");
  const auto fields = platform::split(time, ':');
  if (fields.size() != 2 && fields.size() != 3) return {};
  // Without hours, "02:03,456" counts as hour 0. With them, "01:02:03,456" gives 3720 seconds from
  // the first two fields, plus 3.456.
  const auto hours = fields.size() == 3 ? parseDigits(fields[0]) : 0;
  const auto minutes = parseDigits(fields[fields.size() - 2]);
  const MediaTime seconds = parseDecimal(fields.back());
  if (!hours || !minutes || *minutes >= 60 || seconds >= MediaTime(60, 1)) return {};
  return MediaTime(*hours * 3600 + *minutes * 60, 1) + seconds;
}

bool isTimingLine(std::string_view line) {
  const size_t arrow = line.find(kArrow);
  const std::string_view start = trimmed(line.substr(0, arrow));
  // Asks just for a digit at the start and a colon before the arrow. So "a --> b" stays text,
  // while a damaged "00:00:01,000 --> x" still counts as a timing line and is refused, not shown
  // as text.
  return arrow != line.npos && start.find(':') != start.npos && isNumber(start.substr(0, 1));
}

// Coordinates may follow the end.
TimeRange parseTimingLine(std::string_view line, size_t number) {
  // The line must hold an arrow, which isTimingLine has checked.
  const size_t arrow = line.find(kArrow);
  const std::string_view rest = trimmed(line.substr(arrow + kArrow.size()));
  const MediaTime start = parseTime(trimmed(line.substr(0, arrow)));
  const MediaTime end = parseTime(rest.substr(0, rest.find_first_of(" \t")));
  if (!start.isValid() || !end.isValid()) {
    refuseLine(number, kTimesExpected, line);
  }
  if (end < start) refuseLine(number, "an end no earlier than the start", line);
  return TimeRange::between(start, end);
}

// Follows the tags of one caption, which need not nest or close.
class Markup {
 public:
  /// False for what is no tag.
  bool apply(std::string_view content) {
    const std::string tag = platform::asciiLowercase(trimmed(content));
    const bool opens = !tag.starts_with('/');
    // For "/font" the name starts after the slash; for a tag with attributes it ends at the first
    // blank.
    const std::string name = tag.substr(!opens, tag.find_first_of(" \t") - !opens);
    if (name == "b" || name == "bold") {
      // Closing goes back to no weight at all, not to an outer one: in "<b><b>x</b>y" the y is not
      // bold.
      style_.fontWeight = opens ? FontWeight::Bold : FontWeight::Unknown;
    } else if (name == "i" || name == "italic") {
      style_.fontStyle = opens ? FontStyle::Italic : FontStyle::Unknown;
    } else if (name == "u" || name == "underline") {
      decorate(kUnderline, opens);
    } else if (name == "s") {
      decorate(kStrikethrough, opens);
    } else if (name == "font") {
      opens ? openFont(tag) : closeFont();
    } else {
      return false;
    }
    return true;
  }

  const TextStyle& style() const { return style_; }

 private:
  void decorate(Decoration decoration, bool isOn) {
    style_.decoration = isOn ? style_.decoration | decoration : style_.decoration & ~decoration;
  }

  void openFont(std::string_view tag) {
    // Pushed even when the tag names no color, so that each closing tag takes back what its own
    // opening tag found.
    outerColors_.push_back(style_.textColor);
    const size_t name = tag.find("color");
    // The 5 is the length of "color"; what follows it up to the value is skipped, so
    // color="#ff0000" gives #ff0000. A value that does not parse leaves the outer color in force.
    const size_t first = name == tag.npos ? name : tag.find_first_not_of(" =\"'", name + 5);
    if (first == tag.npos) return;
    const auto color = parseColor(tag.substr(first, tag.find_first_of(" \"'", first) - first));
    if (color) style_.textColor = color;
  }

  void closeFont() {
    // A closing tag without an opening one changes nothing.
    if (outerColors_.empty()) return;
    style_.textColor = outerColors_.back();
    outerColors_.pop_back();
  }

  TextStyle style_;
  std::vector<std::optional<Color>> outerColors_;
};

// The length of the tag that `line` starts with, or 0. Positions such as "{\an8}" are dropped.
size_t takeTag(std::string_view line, Markup& markup) {
  // The search for the closing bracket is bounded, so a lone "<" in a long line stays text. `line`
  // must not be empty.
  const size_t end = line.substr(0, kMaxTagLength).find(line.front() == '<' ? '>' : '}');
  if (end == line.npos) return 0;
  // Braces work like angle brackets for the known names, so "{b}" is a tag too. Anything else
  // answers 0, and the caller keeps it as text.
  return line.starts_with("{\\") || markup.apply(line.substr(1, end - 1)) ? end + 1 : 0;
}

CaptionText parseText(Lines lines) {
  CaptionText text;
  Markup markup;
  for (const std::string_view& line : lines) {
    // Compares addresses to find the first line, so the loop has to go by reference.
    if (&line != lines.data()) text.append("\n", markup.style());
    for (std::string_view rest = trimmed(line); !rest.empty();) {
      const size_t tag = rest.front() == '<' || rest.front() == '{' ? takeTag(rest, markup) : 0;
      // The search starts at 1 because a bracket that opens no tag is text itself. From 0 it would
      // find that same bracket and the loop would not advance.
      const size_t length = tag > 0 ? tag : std::min(rest.find_first_of("<{", 1), rest.size());
      if (tag == 0) text.append(rest.substr(0, length), markup.style());
      rest.remove_prefix(length);
    }
  }
  return text;
}

Lines withoutBlankEnds(Lines lines) {
  while (!lines.empty() && trimmed(lines.front()).empty()) lines = lines.subspan(1);
  while (!lines.empty() && trimmed(lines.back()).empty()) lines = lines.first(lines.size() - 1);
  return lines;
}

// The lines between two timing lines, without the number of the next caption.
Lines textLines(Lines lines, bool precedesCaption) {
  const Lines text = withoutBlankEnds(lines);
  // After the last timing line no caption follows, so a number at the end is text.
  if (!precedesCaption || text.empty() || !isNumber(text.back())) return text;
  const std::string_view* last = &text.back();
  // The number is removed if a blank line comes before it, or if it touches the next timing line
  // and other text is there. Hence "Hello" and "3" right above the times lose the 3, but a lone
  // "42" between two timing lines stays as the caption's text.
  const bool standsApart = last != lines.data() && trimmed(last[-1]).empty();
  const bool touchesTiming = last == &lines.back() && text.size() > 1;
  return standsApart || touchesTiming ? withoutBlankEnds(text.first(text.size() - 1)) : text;
}

}  // namespace

Captions readSubRip(std::string_view document) {
  const std::vector<std::string_view> lines = splitLines(document);
  // Takes the address of its argument, which must be an element of `lines`.
  const auto numberOf = [&](const std::string_view& line) { return &line - lines.data() + 1; };
  const auto refuseTimes = [&](size_t line) {
    // The line may be one past the last, when a number ends the document.
    refuseLine(line, kTimesExpected, line <= lines.size() ? lines[line - 1] : "");
  };

  auto timing = std::ranges::find_if(lines, isTimingLine);
  const Lines lead = withoutBlankEnds({lines.begin(), timing});
  if (!lead.empty() && (lead.size() > 1 || !isNumber(lead.front()) || timing == lines.end())) {
    refuseTimes(numberOf(lead.front()) + isNumber(lead.front()));
  }
  const auto firstTiming = timing;

  Captions captions;
  while (timing != lines.end()) {
    const TimeRange range = parseTimingLine(*timing, numberOf(*timing));
    const auto next = std::find_if(timing + 1, lines.end(), isTimingLine);
    const Lines text = textLines({timing + 1, next}, next != lines.end());
    // A blank line may be part of a text; with a number after it, it starts another caption.
    for (size_t i = 1; i < text.size(); ++i) {
      // This is how a caption with unreadable times shows up: its number is still in the text of
      // the one before. The refusal names the line after the number, where the times belong.
      if (trimmed(text[i - 1]).empty() && isNumber(text[i])) {
        refuseTimes(numberOf(text[i]) + 1);
      }
    }
    // A caption without text is skipped, and that alone is no error as long as another one has
    // some.
    if (CaptionText styled = parseText(text); !styled.empty()) {
      captions.push_back(makeCaption(CaptionFormat::SubRip, std::move(styled), range));
    }
    timing = next;
  }
  // A file of times alone would otherwise import as nothing, and say nothing.
  if (captions.empty() && firstTiming != lines.end()) {
    refuseLine(numberOf(*firstTiming) + 1,
               "expected the text of a caption after its times; no caption of the file has any");
  }
  // The file may list its captions in any order of time, since only the times within one line have
  // been compared.
  sortCaptions(captions);
  return captions;
}

}  // namespace brisal
