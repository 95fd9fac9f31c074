/*
 * Resolves the styles and regions of a timed text document into plain maps from property name to
 * value. The constructor only indexes the definitions in the head; `resolve` works each one out
 * when it is first asked for and keeps the result. `propertiesOf` and `resolve` call each other to
 * follow references. The resolved maps then go two ways: `apply` writes them into a `TextStyle`,
 * and `nearestRegion` reduces a region's geometry to one of four fixed places.
 */
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/timed_text/styling.h>

namespace brisal::timed_text {
namespace {

// Counts references and nested styles together. Whatever lies deeper adds no properties, and
// nothing is thrown.
constexpr int kMaxReferenceDepth = 32;

constexpr std::string_view kProperties[] = {
    "color",  "backgroundColor", "fontWeight",   "fontStyle",   "textDecoration", "ruby",
    "origin", "extent",          "displayAlign", "writingMode", "display"};

std::vector<std::string_view> wordsOf(std::string_view text) {
  auto words = platform::split(text, ' ');
  // Neighboring blanks leave empty words, which would upset the callers that expect exactly two
  // lengths.
  std::erase(words, "");
  return words;
}

uint32_t decorated(uint32_t decoration, std::string_view word) {
  if (word == "underline") return decoration | kUnderline;
  if (word == "noUnderline") return decoration & ~kUnderline;
  if (word == "lineThrough") return decoration | kStrikethrough;
  if (word == "noLineThrough") return decoration & ~kStrikethrough;
  return word == "none" ? 0 : decoration;
}

}  // namespace

Styling::Styling(const XMLElement& root) : root_(root) {
  for (const XMLElement& head : root.children()) {
    if (head.localName() != "head") continue;
    for (const XMLElement& section : head.children()) {
      for (const XMLElement& item : section.children()) {
        const std::string_view identifier = attributeOf(item, "id");
        // `emplace` keeps the first definition when an identifier occurs twice.
        if (item.localName() == "style") styles_.emplace(identifier, Definition{&item});
        if (item.localName() == "region") regions_.emplace(identifier, Definition{&item});
      }
    }
  }
}

Styling::Properties Styling::propertiesOf(const XMLElement& element, int depth) {
  Properties properties;
  // Later values overwrite earlier ones, so the order of the three steps below is the order of
  // precedence. With style="a b", a color in b beats one in a, and the element's own color beats
  // both.
  const auto add = [&](const Properties& more) {
    for (const auto& [name, value] : more) properties[name] = value;
  };
  if (depth > kMaxReferenceDepth) return properties;
  for (const std::string_view reference : wordsOf(attributeOf(element, "style"))) {
    add(resolve(styles_, reference, depth + 1));
  }
  for (const XMLElement& child : element.children()) {
    if (child.localName() == "style") add(propertiesOf(child, depth + 1));
  }
  for (const std::string_view name : kProperties) {
    if (const auto value = attributeOf(element, name); !value.empty()) properties[name] = value;
  }
  return properties;
}

Styling::Properties Styling::resolve(Definitions& definitions, std::string_view identifier,
                                     int depth) {
  const auto found = definitions.find(identifier);
  if (found == definitions.end()) return {};
  // The reference stays valid through the recursion below, because a `std::map` does not move its
  // entries and nothing is added after construction.
  Definition& definition = found->second;
  if (!definition.properties) {
    definition.properties.emplace();  // What a ring of references finds.
    definition.properties = propertiesOf(*definition.element, depth);
  }
  return *definition.properties;
}

Styling::Properties Styling::propertiesOfRegion(std::string_view identifier) {
  return resolve(regions_, identifier, 0);
}

std::string_view Styling::valueOf(const Properties& properties, std::string_view name) {
  const auto found = properties.find(name);
  return found == properties.end() ? std::string_view() : found->second;
}

// Lengths in pixels or cells are divided by the root's size, and others are taken as percentages:
// "10% 80%" on axis 1 gives 0.8, and "16c" of 32 columns gives 0.5. `absent` stands in when the
// pair does not hold two words or the size is not positive.
double Styling::fractionOf(std::string_view pair, size_t axis, double absent) const {
  const auto lengths = wordsOf(pair);
  if (lengths.size() != 2) return absent;
  const std::string_view length = lengths[axis];
  double whole = 100;
  if (length.ends_with("px") || length.ends_with('c')) {
    const bool inCells = length.ends_with('c');
    auto sizes = wordsOf(attributeOf(root_, inCells ? "cellResolution" : "extent"));
    if (sizes.size() != 2) sizes = wordsOf(inCells ? "32 15" : "1920 1080");
    whole = platform::leadingReal(sizes[axis]);
  }
  return whole > 0 ? platform::leadingReal(length) / whole : absent;
}

std::string_view Styling::nearestRegion(std::string_view identifier) {
  // A document may use the four names directly, in any case; they win over a definition with the
  // same identifier.
  for (const std::string_view name : {kTopRegion, kBottomRegion, kLeftRegion, kRightRegion}) {
    if (platform::equalsIgnoringASCIICase(identifier, name)) return name;
  }
  if (!regions_.contains(identifier)) return kBottomRegion;

  const Properties region = propertiesOfRegion(identifier);
  const std::string_view mode = valueOf(region, "writingMode");
  const std::string_view alignment = valueOf(region, "displayAlign");
  const bool isVertical = mode.starts_with("tb");
  // How far across the region its lines gather.
  double along = alignment == "after" ? 1 : alignment == "center" ? 0.5 : 0;
  // Vertical lines stack from the right unless the mode is "tblr", so the default alignment then
  // lies at 1, the right edge.
  if (isVertical && mode != "tblr") along = 1 - along;
  const size_t axis = isVertical ? 0 : 1;
  // An origin of "10% 80%" and an extent of "80% 10%" with "after" give 0.8 + 0.1 * 1 = 0.9, the
  // bottom. A region without either covers the whole picture.
  const double place = fractionOf(valueOf(region, "origin"), axis, 0) +
                       fractionOf(valueOf(region, "extent"), axis, 1) * along;
  if (isVertical) return place < 0.5 ? kLeftRegion : kRightRegion;
  return place < 0.5 ? kTopRegion : kBottomRegion;
}

// Touches only what `properties` names, so callers can layer several maps on one style, the
// weakest first. A color that does not parse leaves the earlier one in place.
void Styling::apply(const Properties& properties, TextStyle& style) {
  for (const auto& [name, value] : properties) {
    if (name == "color" || name == "backgroundColor") {
      if (const auto color = parseColor(value)) {
        (name == "color" ? style.textColor : style.backgroundColor) = color;
      }
    } else if (name == "fontWeight") {
      // Any other weight resets the field, which lets an inner "normal" undo an outer "bold".
      style.fontWeight = value == "bold" ? FontWeight::Bold : FontWeight::Unknown;
    } else if (name == "fontStyle") {
      style.fontStyle = value == "normal" ? FontStyle::Unknown : FontStyle::Italic;
    } else if (name == "textDecoration") {
      // Words act from left to right on what is already set: "noUnderline" over an inherited
      // underline and strikethrough leaves the strikethrough.
      for (const auto word : wordsOf(value)) style.decoration = decorated(style.decoration, word);
    }
  }
}

}  // namespace brisal::timed_text
