/*
 * Builds, names, compares and converts frame rates. The mode picks the display text, while the
 * rate alone decides equality and hash. The transformer formats a valid rate as text and makes a
 * frame rate from a number.
 */
#include <tramoui/encoder_settings/frame_rate.h>

namespace tramoui {

using namespace platform;

const Class& KRFrameRate::classInfo() {
  static const Class info =
      describe<Self, Object>("KRFrameRate")
          .property("rate", &Self::rate, &Self::setRate)
          .property("doubleValue", &Self::doubleValue)
          .property("automaticMode", &Self::automaticMode, &Self::setAutomaticMode)
          .property("isAutomatic", &Self::isAutomatic)
          .property("isValid", &Self::isValid)
          .property("displayName", &Self::displayName)
          .affectedBy("isAutomatic", {"automaticMode"})
          .affectedBy("isValid", {"rate"});
  return info;
}

std::shared_ptr<KRFrameRate> KRFrameRate::initWithRate(Rate rate) {
  auto frameRate = construct<KRFrameRate>();
  frameRate->rate_ = rate;
  return frameRate;
}

std::shared_ptr<KRFrameRate> KRFrameRate::bestFitAutomaticFrameRate() {
  // Comparisons skip the mode, so the rate of -100 is what keeps this entry apart from real rates
  // such as 25.
  auto frameRate = initWithRate({-100, 1});
  frameRate->mode_ = AutomaticMode::BestFit;
  return frameRate;
}

std::optional<std::string> KRFrameRate::displayName() const {
  switch (mode_) {
    case AutomaticMode::Explicit: return localizedFormat("FrameRateFormat", doubleValue());
    case AutomaticMode::BestFit: return localizedString("AutomaticFrameRateFormat");
    case AutomaticMode::UpTo: return localizedFormat("UpToFrameRateFormat", doubleValue());
  }
  // Reached only with a mode outside the three enumerators.
  return std::nullopt;
}

std::string KRFrameRate::description() const {
  return debugDescription() + " " + displayName().value_or("");
}

bool KRFrameRate::isEqual(const Object& other) const {
  // An object of another class gives null here and so compares unequal.
  const auto* frameRate = dynamic_cast<const KRFrameRate*>(&other);
  return frameRate && isEqualToFrameRate(*frameRate);
}

// Leaves out the mode because isEqual() does: an Explicit 25 and an UpTo 25 are equal, so they
// must have the same hash.
size_t KRFrameRate::hash() const {
  return std::hash<double>()(doubleValue());
}

std::shared_ptr<KRFrameRateTransformer> KRFrameRateTransformer::initWithFormat(std::string format) {
  std::shared_ptr<KRFrameRateTransformer> transformer(new KRFrameRateTransformer);
  transformer->format_ = std::move(format);
  return transformer;
}

Value KRFrameRateTransformer::transformedValue(const Value& value) const {
  const auto rate = value.as<std::shared_ptr<KRFrameRate>>();
  // A missing object or an invalid rate, such as the default -1, gives an empty value, so no
  // negative number is shown as text.
  if (!rate || !rate->isValid()) return {};
  return formatString(format_, rate->doubleValue());
}

Value KRFrameRateTransformer::reverseTransformedValue(const Value& value) const {
  return value.holds<double>() ? KRFrameRate::initWithDouble(value.as<double>()) : nullptr;
}

}  // namespace tramoui
