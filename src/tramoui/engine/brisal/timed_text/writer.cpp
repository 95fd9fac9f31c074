/*
 * Writes captions as a TTML document. One time code, built from the track's frame duration,
 * decides the whole notation: if it is valid, the root declares SMPTE time and the spans count
 * frames, otherwise the root declares media time and they count milliseconds. The head lists the
 * regions, and each caption that has a span becomes a paragraph that refers to one of them. Styled
 * runs become spans inside it, and ruby gets a nested container.
 */
#include <algorithm>

#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/timed_text/timing.h>
#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/platform/format.h>

namespace brisal {
namespace {

using platform::formatString;
using platform::XMLElement;
using ustrel::CTimeCode;

struct RegionShape {
  const char* identifier;
  const char* origin;
  const char* extent;
  const char* displayAlign;
  const char* writingMode;
};

// Each band lies against its edge of the picture: 85% plus 15% reaches the far side. In "tbrl" the
// lines advance from right to left, so "before" is the right edge and "after" the left, which
// keeps vertical text at the outside.
constexpr RegionShape kRegions[] = {
    {kTopRegion, "0% 0%", "100% 15%", "before", "lrtb"},
    {kBottomRegion, "0% 85%", "100% 15%", "after", "lrtb"},
    {kLeftRegion, "0% 0%", "15% 100%", "after", "tbrl"},
    {kRightRegion, "85% 0%", "15% 100%", "before", "tbrl"},
};

std::string regionOf(const Caption& caption) {
  for (const RegionShape& shape : kRegions) {
    if (caption.region.identifier == shape.identifier) return shape.identifier;
  }
  // Any other region is reduced to top or bottom, so a paragraph never refers to an identifier
  // that is missing from kRegions.
  const bool isHigh = caption.format == CaptionFormat::CEA608 && caption.region.cellY <= kRows / 2;
  return isHigh ? kTopRegion : kBottomRegion;
}

// Where there is no frame rate, times are written to the millisecond.
constexpr MediaTime kMillisecond{1, 1000};

// A time code, or clock time where there is no frame rate.
std::string timeExpression(int64_t frame, const CTimeCode& zero) {
  // The unit of `frame` must match `zero`: frames if it is valid, otherwise milliseconds, where
  // 3723004 gives 01:02:03.004.
  frame = std::max<int64_t>(frame, 0);
  if (zero.isValid()) return platform::replaceAll(zero.atFrame(frame).toString(), ";", ":");
  return formatString("%02d:%02d:%02d.%03d", frame / 3'600'000, frame / 60'000 % 60,
                      frame / 1000 % 60, frame % 1000);
}

void describeTiming(XMLElement& root, const CTimeCode& zero) {
  root.setAttribute("ttp:timeBase", zero.isValid() ? "smpte" : "media");
  if (!zero.isValid()) return;
  const ustrel::CFrameRate rate = zero.rate();
  // Readers multiply the nominal rate by this ratio. For 30000/1001 the nominal rate is 30 and the
  // ratio 30000/30030, which equals 1000/1001.
  const ustrel::CRealNumber multiplier(
      rate.numerator(), platform::saturate<int32_t>(rate.nominal() * rate.denominator()));
  root.setAttribute("ttp:frameRate", std::to_string(rate.nominal()))
      .setAttribute("ttp:frameRateMultiplier",
                    formatString("%d %d", multiplier.numerator(), multiplier.denominator()))
      .setAttribute("ttp:dropMode", zero.isDropFrame() ? "dropNTSC" : "nonDrop");
}

XMLElement makeHead(const Captions& captions) {
  const bool hasVerticalText = std::ranges::any_of(
      captions, [](const Caption& caption) { return caption.region.isVertical(); });
  XMLElement head("head");
  XMLElement& layout = head.addChild("layout");
  for (const RegionShape& shape : kRegions) {
    // The vertical regions are declared only if some caption is vertical.
    if (!hasVerticalText && CaptionRegion{shape.identifier}.isVertical()) continue;
    layout.addChild("region")
        .setAttribute("xml:id", shape.identifier)
        .setAttribute("tts:origin", shape.origin)
        .setAttribute("tts:extent", shape.extent)
        .setAttribute("tts:textAlign", "center")
        .setAttribute("tts:displayAlign", shape.displayAlign)
        .setAttribute("tts:writingMode", shape.writingMode);
  }
  return head;
}

// Without the characters that XML cannot hold.
std::string printable(std::string_view text) {
  std::string kept;
  for (const char32_t c : platform::codePoints(text)) {
    // Line feeds are dropped here as well, so addRun() has to split the text into lines first.
    if (c == '\t' || (c >= ' ' && c != 0xFFFE && c != 0xFFFF)) platform::appendCodePoint(kept, c);
  }
  return kept;
}

void addRun(XMLElement& parent, const CaptionText::Run& run) {
  const TextStyle& style = run.style;
  XMLElement span("span");
  if (style.textColor) span.setAttribute("tts:color", hexadecimalColor(*style.textColor));
  if (style.backgroundColor) {
    span.setAttribute("tts:backgroundColor", hexadecimalColor(*style.backgroundColor));
  }
  if (style.fontWeight == FontWeight::Bold) span.setAttribute("tts:fontWeight", "bold");
  if (style.fontStyle == FontStyle::Italic) span.setAttribute("tts:fontStyle", "italic");
  platform::Strings decorations;
  if (style.decoration & kUnderline) decorations.emplace_back("underline");
  if (style.decoration & kStrikethrough) decorations.emplace_back("lineThrough");
  if (!decorations.empty()) {
    span.setAttribute("tts:textDecoration", platform::join(decorations, " "));
  }

  // A run without any styling puts its text straight into the parent, with no empty span around
  // it.
  XMLElement& holder = span.attributes().empty() ? parent : parent.addChild(std::move(span));
  const auto lines = platform::split(run.text, '\n');
  for (const std::string_view& line : lines) {
    // Only the first line has the address of the array's start, so "a\nb" gets one break, between
    // the two. This needs `line` to be a reference, since a copy would have another address.
    if (&line != lines.data()) holder.addChild("br");
    holder.addText(printable(line));
  }
}

XMLElement& addRubySpan(XMLElement& parent, const char* role) {
  return parent.addChild("span").setAttribute("tts:ruby", role);
}

void addText(XMLElement& paragraph, const CaptionText& text) {
  for (auto run = text.runs().begin(); run != text.runs().end();) {
    const TextStyle& first = run->style;
    if (first.ruby.empty()) {
      addRun(paragraph, *run++);
      continue;
    }
    XMLElement& container = addRubySpan(paragraph, "container");
    XMLElement& base = addRubySpan(container, "base");
    // Neighbouring runs with the same ruby text and number share one base, even if their styles
    // differ; a new number starts a new container. The first run matches itself, so the outer loop
    // moves on each time.
    for (; run != text.runs().end() && run->style.ruby == first.ruby &&
           run->style.rubyNumber == first.rubyNumber;
         ++run) {
      addRun(base, *run);
    }
    addRubySpan(container, "text").addText(printable(first.ruby));
  }
}

bool hasSpaceThatWouldCollapse(const CaptionText& text) {
  // The added line feeds let a blank at the very start or end match the same patterns as one
  // beside a line break.
  const std::string lines = "\n" + text.string() + "\n";
  return std::ranges::any_of(std::initializer_list<const char*>{"  ", "\n ", " \n", "\t"},
                             [&](const char* space) { return lines.find(space) != lines.npos; });
}

}  // namespace

std::string writeTimedText(const Captions& captions, const TrackSettings& settings,
                           WriterFindings* findings) {
  // The rate is the inverse of the frame duration: 1001/30000 gives 30000/1001. A duration of zero
  // gives an invalid rate, and with it clock times.
  const CTimeCode zero(timed_text::effectiveFrameRate(1, settings.frameDuration.timescale(),
                                                      settings.frameDuration.value()),
                       settings.isDropFrame);
  XMLElement root("tt");
  root.setAttribute("xmlns", "http://www.w3.org/ns/ttml")
      .setAttribute("xmlns:ttp", "http://www.w3.org/ns/ttml#parameter")
      .setAttribute("xmlns:tts", "http://www.w3.org/ns/ttml#styling")
      .setAttribute("xml:lang", printable(settings.languageTag));
  describeTiming(root, zero);
  root.addText("\n").addChild(makeHead(captions));

  // The line breaks are written by hand: indentation would become part of the captions.
  XMLElement& division = root.addText("\n").addChild("body").addChild("div").addText("\n");
  // The grid has to be the unit that timeExpression() expects for the same `zero`.
  const auto spans = frameSpansOf(captions, zero.isValid() ? zero.frameDuration() : kMillisecond);
  for (size_t index = 0; index < captions.size(); ++index) {
    const Caption& caption = captions[index];
    // A caption without a span is left out and is not listed in the findings either.
    if (!spans[index]) continue;
    // Time expressions cannot be negative.
    if (findings && (spans[index]->isStretched || spans[index]->start < 0)) {
      findings->moved.push_back(index);
    }
    XMLElement& paragraph = division.addChild("p")
                                .setAttribute("begin", timeExpression(spans[index]->start, zero))
                                .setAttribute("end", timeExpression(spans[index]->end, zero))
                                .setAttribute("region", regionOf(caption));
    if (hasSpaceThatWouldCollapse(caption.text)) paragraph.setAttribute("xml:space", "preserve");
    addText(paragraph, caption.text);
    division.addText("\n");
  }
  return platform::kXMLDeclaration + root.addText("\n").toString() + "\n";
}

}  // namespace brisal
