/*
 * Stores a caption as an XML element, with a child for each run of its text, and reads it back.
 * `captionFields` and `runFields` name each field once and pass it to a visitor: a `Writer` sets
 * attributes from the fields, a `Reader` fills the fields from attributes. What equals the default
 * of its type is not written, and what is missing reads as that default, so the two visitors must
 * change together.
 */
#include <tramoui/engine/brisal/caption_xml.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace brisal {
namespace {

using platform::XMLElement;

struct StoredTime {
  std::string toArchiveString() const { return time.description(); }

  static std::optional<StoredTime> fromArchiveString(std::string_view text) {
    const auto pieces = platform::split(text, '/');
    const auto value = platform::parseInteger(pieces.front());
    const auto timescale = platform::parseInteger(pieces.back());
    // Without a slash, front and back are the same piece, and "5" would read as 5/5 if the pieces
    // were not counted. A timescale that does not parse counts as 0 and is refused with the others
    // that are not positive.
    if (pieces.size() != 2 || !value || timescale.value_or(0) <= 0) return std::nullopt;
    return StoredTime{{*value, *timescale}};
  }

  MediaTime time;
};

struct StoredColor {
  std::string toArchiveString() const {
    using platform::realToString;
    return platform::join({realToString(color.red), realToString(color.green),
                           realToString(color.blue), realToString(color.alpha)},
                          " ");
  }

  static std::optional<StoredColor> fromArchiveString(std::string_view text) {
    std::vector<double> parts;
    for (const std::string_view piece : platform::split(text, ' ')) {
      const auto part = platform::parseReal(piece);
      if (!part) return std::nullopt;
      parts.push_back(*part);
    }
    if (parts.size() != 4) return std::nullopt;
    return StoredColor{{parts[0], parts[1], parts[2], parts[3]}};
  }

  Color color;
};

// A set has thousands of captions, so unlike a field table these leave out what is not set.
struct Writer {
  template <class T>
  void operator()(std::string_view name, const T& value) const {
    if (value == T()) return;
    if constexpr (std::is_same_v<T, std::optional<Color>>) {
      // An empty optional equals `T()` and has returned above, so there is a color to take.
      element.setAttribute(name, StoredColor{*value}.toArchiveString());
    } else if constexpr (std::is_same_v<T, MediaTime>) {
      element.setAttribute(name, StoredTime{value}.toArchiveString());
    } else {
      element.setAttribute(name, ustrel::detail::toText(value));
    }
  }

  XMLElement& element;
};

struct Reader {
  template <class T>
  void operator()(std::string_view name, T& value) const {
    using ustrel::detail::readAttribute;
    if (!element.attribute(name)) {
      // The field is reset and not left alone, because its initial value may differ from the
      // default of its type, which is what the writer leaves out.
      value = T();
    } else if constexpr (std::is_same_v<T, std::optional<Color>>) {
      value = readAttribute<StoredColor>(element, name).color;
    } else if constexpr (std::is_same_v<T, MediaTime>) {
      value = readAttribute<StoredTime>(element, name).time;
    } else {
      value = readAttribute<T>(element, name);
    }
  }

  const XMLElement& element;
};

// `auto&` binds to a const caption for writing and to a mutable one for reading. The names are the
// stored form: after a change of name, older elements read as the default for that field, without
// an error.
void captionFields(auto& caption, const auto& field) {
  field("format", caption.format);
  field("start", caption.timeRange.start);
  field("duration", caption.timeRange.duration);
  field("region", caption.region.identifier);
  field("column", caption.region.cellX);
  field("row", caption.region.cellY);
  field("height", caption.region.height);
  field("scroll", caption.region.scroll);
  field("animation", caption.animation);
}

void runFields(auto& run, const auto& field) {
  field("text", run.text);
  field("color", run.style.textColor);
  field("background", run.style.backgroundColor);
  field("weight", run.style.fontWeight);
  field("style", run.style.fontStyle);
  field("decoration", run.style.decoration);
  field("ruby", run.style.ruby);
  field("rubyNumber", run.style.rubyNumber);
}

}  // namespace

XMLElement captionToXML(const Caption& caption, std::string_view elementName) {
  XMLElement element(elementName);
  captionFields(caption, Writer{element});
  for (const CaptionText::Run& run : caption.text.runs()) {
    runFields(run, Writer{element.addChild("run")});
  }
  return element;
}

Caption captionFromXML(const XMLElement& element) {
  Caption caption;
  captionFields(caption, Reader{element});
  for (const XMLElement* child : element.childrenNamed("run")) {
    CaptionText::Run run;
    runFields(run, Reader{*child});
    caption.text.append(run.text, run.style);
  }
  return caption;
}

}  // namespace brisal
