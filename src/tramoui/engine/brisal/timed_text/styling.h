#pragma once

#include <tramoui/engine/brisal/timed_text/timing.h>

namespace brisal::timed_text {

/// The styles and regions of a document, which must outlive this.
class Styling {
 public:
  /// By local name.
  using Properties = std::map<std::string_view, std::string_view>;

  explicit Styling(const XMLElement& root);

  /// What an element specifies: by reference, then nested, then itself.
  Properties propertiesOf(const XMLElement& element, int depth = 0);
  Properties propertiesOfRegion(std::string_view identifier);
  /// The one of the four named regions that is nearest to the document's.
  std::string_view nearestRegion(std::string_view identifier);

  static std::string_view valueOf(const Properties& properties, std::string_view name);
  static void apply(const Properties& properties, TextStyle& style);

 private:
  struct Definition {
    const XMLElement* element;
    std::optional<Properties> properties;
  };
  using Definitions = std::map<std::string_view, Definition>;

  Properties resolve(Definitions& definitions, std::string_view identifier, int depth);
  /// One of the two lengths in `pair`, as a fraction of the picture.
  double fractionOf(std::string_view pair, size_t axis, double absent) const;

  const XMLElement& root_;
  Definitions styles_;
  Definitions regions_;
};

}  // namespace brisal::timed_text
