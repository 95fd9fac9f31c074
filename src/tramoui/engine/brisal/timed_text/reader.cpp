// An invalid time, which sorts after all others, stands for an end that the document leaves open.

#include <algorithm>
#include <cctype>

#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/timed_text/styling.h>
#include <tramoui/platform/format.h>

namespace brisal {
namespace timed_text {
namespace {

// Each of them makes another copy of the paragraph's text.
constexpr size_t kMaxTimesInParagraph = 512;
constexpr size_t kMaxEntityNameLength = 64;
constexpr std::string_view kOwnEntities[] = {"lt", "gt", "amp", "apos", "quot"};

size_t lineAt(std::string_view document, size_t offset) {
  return std::ranges::count(document.substr(0, offset), '\n') + 1;
}

bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
         c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// XML leaves an entity that it does not know as it stands, which would show "&name;" in a caption.
// A document that declares entities of its own is refused, and so is a reference to an unknown one.
void refuseEntities(std::string_view document) {
  constexpr std::pair<std::string_view, std::string_view> kLiteral[] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (size_t i = 0; i < document.size(); ++i) {
    for (const auto& [open, close] : kLiteral) {
      if (document.substr(i).starts_with(open)) {
        i = std::min(document.find(close, i), document.size());
      }
    }
    if (document.substr(i).starts_with("<!ENTITY")) {
      std::string_view name = platform::trimmed(document.substr(i + 8, kMaxEntityNameLength));
      if (name.starts_with('%')) name = platform::trimmed(name.substr(1));
      name = name.substr(0, std::ranges::find_if_not(name, isNameCharacter) - name.begin());
      refuseLine(lineAt(document, i),
                 platform::formatString("the document declares the entity “%@”, which timed text "
                                        "cannot hold; write its text in place of each “&%@;”",
                                        name, name));
    }
    if (i >= document.size() || document[i] != '&' || document.substr(i).starts_with("&#")) {
      continue;
    }
    const std::string_view rest = document.substr(i + 1, kMaxEntityNameLength + 1);
    const size_t end = rest.find(';');
    const std::string_view name = rest.substr(0, end);
    // What does not even look like a reference is left as it stands, as XML has always done here.
    const bool isReference =
        end != rest.npos && !name.empty() && std::ranges::all_of(name, isNameCharacter);
    if (!isReference || std::ranges::find(kOwnEntities, name) != std::end(kOwnEntities)) continue;
    refuseLine(lineAt(document, i),
               platform::formatString("the entity “&%@;” is not one of XML's own", name));
  }
}

/// What an element hands down to its content.
struct Scope {
  MediaTime begin = MediaTime::zero();
  MediaTime end;
  std::string_view region;
  bool preservesSpace = false;
  bool isInParagraph = false;
  /// Of the elements above, since the region's style goes beneath them all.
  Styling::Properties inherited;
};

/// A run of text or a line break, and when it shows.
struct Piece {
  std::string text;
  TextStyle style;
  MediaTime begin;
  MediaTime end;
  bool preservesSpace;
  std::string_view region;
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string allText(const XMLElement& element) {
  std::string text = element.isText() ? element.text() : "";
  for (const XMLElement& child : element.children()) text += allText(child);
  return text;
}

// White space collapses to one blank, and to none at the ends of a line.
CaptionText textAt(const std::vector<Piece>& pieces, MediaTime time) {
  CaptionText text;
  const TextStyle* pendingBlank = nullptr;
  bool startsLine = true;
  const auto add = [&](std::string_view word, const TextStyle& style) {
    if (pendingBlank && !startsLine && !word.starts_with('\n')) text.append(" ", *pendingBlank);
    text.append(word, style);
    pendingBlank = nullptr;
    startsLine = word.ends_with('\n');
  };
  for (const Piece& piece : pieces) {
    if (time < piece.begin || time >= piece.end) continue;
    for (std::string_view rest = piece.text; !rest.empty();) {
      const size_t length =
          piece.preservesSpace ? rest.size() : std::ranges::find_if(rest, isSpace) - rest.begin();
      if (length > 0) {
        add(rest.substr(0, length), piece.style);
      } else if (!pendingBlank) {
        pendingBlank = &piece.style;
      }
      rest.remove_prefix(std::max<size_t>(length, 1));
    }
  }
  return text;
}

class Reader {
 public:
  Reader(std::string_view document, const XMLElement& root)
      : document_(document), timing_(root), styling_(root) {
    const Scope scope{.preservesSpace = attributeOf(root, "space") == "preserve"};
    for (const XMLElement& child : root.children()) {
      if (child.localName() == "body") read(child, scope, scope.begin);
    }
  }

  Captions finish() && {
    // Text that never shows would otherwise import as nothing, and say nothing.
    if (captions_.empty() && firstText_) {
      refuse("<" + *firstText_,
             "expected text that shows for some time; no paragraph of the document has any");
    }
    MediaTime latest = MediaTime::zero();
    for (const Caption& caption : captions_) {
      if (caption.timeRange.isValid()) latest = std::max(latest, caption.timeRange.end());
    }
    for (Caption& caption : captions_) {
      TimeRange& range = caption.timeRange;
      if (!range.isValid()) range.duration = std::max(latest - range.start, kOpenEndedDuration);
    }
    sortCaptions(captions_);
    return std::move(captions_);
  }

 private:
  // Answers when the element ends. Its times count from `base`.
  MediaTime read(const XMLElement& element, const Scope& outer, MediaTime base) {
    const Styling::Properties own = styling_.propertiesOf(element);
    Scope scope = enter(element, own, outer);
    scope.begin = base + timeOf(element, "begin").value_or(MediaTime::zero());
    const auto ownEnd = timeOf(element, "end");
    // Such an element would never show, and its text would be lost without a word.
    if (ownEnd && base + *ownEnd < scope.begin) {
      refuseValue(*element.attribute("end"), "a caption ends before it starts");
    }
    const MediaTime end = std::min(base + ownEnd.value_or(MediaTime()),
                                   scope.begin + timeOf(element, "dur").value_or(MediaTime()));
    scope.end = std::min(end, outer.end);

    const std::string_view ruby = Styling::valueOf(own, "ruby");
    if (ruby == "text") annotate(element);
    if (ruby == "text" || ruby == "delimiter" || Styling::valueOf(own, "display") == "none") {
      return end.isValid() ? end : scope.begin;
    }
    if (ruby == "container") rubyBase_ = pieces_.size();
    const bool holdsText =
        scope.isInParagraph && ruby != "container" && !ruby.ends_with("Container");
    const MediaTime contentEnd = readContent(element, scope, holdsText);
    if (scope.isInParagraph && !outer.isInParagraph) endParagraph(element);
    return end.isValid() ? end : contentEnd;
  }

  Scope enter(const XMLElement& element, const Styling::Properties& own, Scope scope) {
    scope.isInParagraph = scope.isInParagraph || element.localName() == "p";
    if (const auto region = attributeOf(element, "region"); !region.empty()) scope.region = region;
    if (const auto space = attributeOf(element, "space"); !space.empty()) {
      scope.preservesSpace = space == "preserve";
    }
    for (const auto& [name, value] : own) {
      // The background of a division is not that of its text.
      if (name != "backgroundColor" || scope.isInParagraph) scope.inherited[name] = value;
    }
    return scope;
  }

  MediaTime readContent(const XMLElement& element, const Scope& scope, bool holdsText) {
    const bool isSequence = attributeOf(element, "timeContainer") == "seq";
    MediaTime end = scope.begin;
    for (const XMLElement& child : element.children()) {
      const std::string_view name = child.localName();
      if (name == "div" || name == "p" || name == "span") {
        end = std::max(end, read(child, scope, isSequence ? end : scope.begin));
      } else if (name == "br" && scope.isInParagraph) {
        addPiece("\n", scope, true);
      } else if (child.isText() && holdsText && !isSequence) {
        addPiece(child.text(), scope, scope.preservesSpace);
        if (!platform::trimmed(pieces_.back().text).empty()) end = {};
      }
    }
    return end;
  }

  void addPiece(std::string text, const Scope& scope, bool preservesSpace) {
    TextStyle style;
    Styling::apply(styling_.propertiesOfRegion(scope.region), style);
    style.backgroundColor.reset();
    Styling::apply(scope.inherited, style);
    pieces_.push_back(
        {std::move(text), std::move(style), scope.begin, scope.end, preservesSpace, scope.region});
  }

  void annotate(const XMLElement& element) {
    const std::string reading(platform::trimmed(allText(element)));
    ++rubyCount_;
    for (; rubyBase_ < pieces_.size(); ++rubyBase_) {
      pieces_[rubyBase_].style.ruby = reading;
      pieces_[rubyBase_].style.rubyNumber = rubyCount_;
    }
  }

  // One caption for each stretch of time in which the same pieces show.
  void endParagraph(const XMLElement& paragraph) {
    const bool holdsText = std::ranges::any_of(
        pieces_, [](const Piece& piece) { return !platform::trimmed(piece.text).empty(); });
    if (holdsText && !firstText_) firstText_ = paragraph.name();
    std::vector<MediaTime> times;
    std::string_view region;
    for (const Piece& piece : pieces_) {
      if (platform::trimmed(piece.text).empty() || piece.begin >= piece.end) continue;
      times.insert(times.end(), {piece.begin, piece.end});
      if (region.empty()) region = piece.region;
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() > kMaxTimesInParagraph) {
      refuse("<" + paragraph.name(), "a paragraph changes too often");
    }
    for (size_t i = 0; i + 1 < times.size(); ++i) {
      Caption caption{CaptionFormat::TimedText, textAt(pieces_, times[i]),
                      TimeRange::between(times[i], times[i + 1])};
      caption.region.identifier = styling_.nearestRegion(region);
      if (!platform::trimmed(caption.text.string()).empty()) {
        captions_.push_back(std::move(caption));
      }
    }
    pieces_.clear();
    rubyBase_ = rubyCount_ = 0;
  }

  std::optional<MediaTime> timeOf(const XMLElement& element, std::string_view name) const {
    const std::string* expression = element.attribute(name);
    if (!expression) return std::nullopt;
    const MediaTime time = timing_.parse(platform::trimmed(*expression));
    if (time.isValid()) return time;
    refuseValue(*expression, "the time in \"" + std::string(name) + "\" does not read");
  }

  [[noreturn]] void refuseValue(const std::string& value, std::string_view problem) const {
    const bool isDoubleQuoted = document_.find('"' + value + '"') != document_.npos;
    const char quote = isDoubleQuoted ? '"' : '\'';
    refuse(quote + value + quote, problem);
  }

  // Elements do not know their lines, so the text at fault is looked for.
  [[noreturn]] void refuse(std::string_view culprit, std::string_view problem) const {
    refuseLine(lineAt(document_, document_.find(culprit)), problem);
  }

  std::string_view document_;
  Timing timing_;
  Styling styling_;
  Captions captions_;

  // Of the paragraph that is being read.
  std::vector<Piece> pieces_;
  size_t rubyBase_ = 0;
  uint32_t rubyCount_ = 0;
  /// The name of the first paragraph with text that is not blank.
  std::optional<std::string> firstText_;
};

}  // namespace
}  // namespace timed_text

Captions readTimedText(std::string_view document) {
  using platform::XMLElement;
  platform::Error error;
  timed_text::refuseEntities(document);
  const auto root = XMLElement::parse(document, &error, XMLElement::WhiteSpace::Keep);
  if (!root) throw ustrel::CException(error, ustrel::CException::Type::BadInput);
  if (root->localName() != "tt") {
    refuseLine(timed_text::lineAt(document, document.find("<" + root->name())),
               "the root element \"tt\" of timed text", "<" + root->name() + ">");
  }
  return timed_text::Reader(document, *root).finish();
}

}  // namespace brisal
