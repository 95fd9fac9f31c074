/*
 * Builds the table of filter kinds that IFilter works from. New() takes the class from a row's
 * isAudio, didReadXML() finds the row by its name, and the accessors find parameters by key.
 * Names, keys and choices are written to XML and also form message keys, so changing one affects
 * both saved filters and their displayed texts.
 */
#include <tramoui/engine/tramo/filters/filter.h>

namespace tramo {
namespace {

using Type = FilterElementType;

// The initial value is text, as in XML, and is read with the same clamping as a stored one. The
// minimum must not exceed the maximum, as std::clamp requires.
CFilterElement bound(std::string_view key, std::string_view initial, double minimum,
                     double increment, double maximum) {
  return {key, Type::Bound, initial, minimum, increment, maximum};
}

// A Number has units but no limits: its minimum and maximum stay 0 and bound() refuses it.
CFilterElement seconds(std::string_view key) {
  return {.key = key, .type = Type::Number, .initialValue = "1", .units = "FilterUnitsSeconds"};
}

CFilterElement band(std::string_view key) {
  return bound(key, "0", -20, 0.5, 20);
}

std::vector<CFilterDescription> makeCatalog() {
  // These elements are copied into each filter that lists them, so a change to opacity, say,
  // reaches the text overlay, the timecode and the watermark alike. The key of resource is what
  // makes New() create a job resource.
  const CFilterElement resource{IFilter::kJobResourceKey, Type::File};
  const CFilterElement opacity = bound("opacity", "1", 0, 0.01, 1);
  // Red, green, blue and alpha, as color() splits them. Black and white share the key "color", so
  // a filter can use just one: a lookup stops at the first match.
  const CFilterElement black{"color", Type::Color, "0 0 0 1"};
  const CFilterElement white{"color", Type::Color, "1 1 1 1"};
  const CFilterElement font{"font", Type::Font};
  const CFilterElement position{.key = "position",
                                .type = Type::Group,
                                .initialValue = "lowerRight",
                                .choices = {"center", "lowerCenter", "lowerLeft", "lowerRight",
                                            "upperCenter", "upperLeft", "upperRight"}};
  // The ratios are keys, not numbers; "2.39" is shown through the message key "FilterChoice_2.39".
  const CFilterElement aspectRatio{.key = "aspectRatio",
                                   .type = Type::Group,
                                   .initialValue = "2.39",
                                   .choices = {"1.78", "1.85", "2.39"}};

  return {
      {"BrightnessContrastFilter",
       false,
       {bound("brightness", "0", -100, 1, 100), bound("contrast", "0", -100, 1, 100)}},
      {IFilter::kCustomLUTFilter, false, {resource}},
      {"FadeFilter", false, {seconds("fadeIn"), seconds("fadeOut"), black}},
      {"GammaFilter", false, {bound("gamma", "1", 0.1, 0.01, 4)}},
      {"LetterboxFilter", false, {aspectRatio, black, {"matteImage", Type::File}}},
      {"SharpenFilter", false, {bound("amount", "25", 0, 1, 100)}},
      {"TextOverlayFilter", false, {{"text", Type::Text}, font, white, position, opacity}},
      {"TimecodeFilter",
       false,
       {{"label", Type::Text},
        {"startsAtZero", Type::Boolean, "no"},
        font,
        white,
        position,
        opacity}},
      {IFilter::kWaterMarkFilter,
       false,
       {resource,
        position,
        bound("scale", "1", 0.01, 0.01, 10),
        opacity,
        {"repeats", Type::Boolean, "yes"}}},

      {"AudioFadeFilter", true, {seconds("fadeIn"), seconds("fadeOut")}},
      {"DynamicRangeFilter",
       true,
       {bound("threshold", "-20", -60, 0.5, 0), bound("ratio", "2", 1, 0.1, 20), band("gain")}},
      {"EqualizerFilter",
       true,
       {band("bass"),
        band("middle"),
        band("treble"),
        {"options", Type::View, "EqualizerOptionsController"}}},
      {"PeakLimiterFilter", true, {bound("ceiling", "-1", -20, 0.1, 0)}},
  };
}

}  // namespace

std::span<const CFilterDescription> CFilterDescription::catalog() {
  // Built on first use and never deleted, so the description pointers that filters hold stay valid
  // even while static objects are being destroyed at exit.
  static const auto& descriptions = *new std::vector(makeCatalog());
  return descriptions;
}

}  // namespace tramo
