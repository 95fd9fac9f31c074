/*
 * Keeps a frame size as two doubles and a mode, and turns them into labels, equality, hashes and a
 * sort order. The mode decides what the doubles mean: one percentage held twice for a share of the
 * source, pixels otherwise. Two builders fill a new object, one for pixels and one for
 * percentages, so a caller picks the builder by mode. The getters round to whole pixels, while
 * comparison and hashing use the raw doubles. A small transformer next to it blanks integers below
 * 1 for display.
 */
#include <tramoui/encoder_settings/video_dimensions.h>

namespace tramoui {

using namespace platform;

namespace {

// Needs just > and <, so it also orders pairs, first member first.
template <class T>
int compare(const T& a, const T& b) {
  return a > b ? 1 : a < b ? -1 : 0;
}

}  // namespace

const Class& KRVideoDimensions::classInfo() {
  // Built on the first call and shared from then on. The affectedBy entries tie computed
  // properties to the stored ones they are worked out from.
  static const Class info =
      describe<Self, Object>("KRVideoDimensions")
          .property("width", &Self::width, &Self::setWidth)
          .property("height", &Self::height, &Self::setHeight)
          .property("automaticMode", &Self::automaticMode, &Self::setAutomaticMode)
          .property("percentOfSource", &Self::percentOfSource)
          .property("isAutomatic", &Self::isAutomatic)
          .property("isValid", &Self::isValid)
          .property("displayName", &Self::displayName)
          .affectedBy("isAutomatic", {"automaticMode"})
          .affectedBy("isValid", {"width", "height"});
  return info;
}

std::shared_ptr<KRVideoDimensions> KRVideoDimensions::initWithWidth(int32_t width, int32_t height,
                                                                    AutomaticMode mode) {
  // Whole numbers could not carry a percentage such as 12.5, so this mode is refused and the
  // caller gets null.
  if (mode == AutomaticMode::PercentOfSource) {
    logLine(
        "ERROR: cannot create a KRVideoDimensions with width and height inpercentage mode, use "
        "initWithPercentOfSource\n");
    return nullptr;
  }
  auto dimensions = construct<KRVideoDimensions>();
  dimensions->width_ = width;
  dimensions->height_ = height;
  dimensions->mode_ = mode;
  return dimensions;
}

std::shared_ptr<KRVideoDimensions> KRVideoDimensions::initWithPercentOfSource(double percent) {
  auto dimensions = construct<KRVideoDimensions>();
  // Both sides hold the percentage, so width() and height() agree: 12.5 reads as 12 from each.
  dimensions->width_ = dimensions->height_ = percent;
  dimensions->mode_ = AutomaticMode::PercentOfSource;
  return dimensions;
}

double KRVideoDimensions::percentOfSource() const {
  if (mode_ == AutomaticMode::PercentOfSource) return width_;
  logLine(
      "ERROR: Should not call this for dimensions not configured for "
      "eAutomaticPercentageOfSource\n");
  return 0;
}

std::string KRVideoDimensions::displayName() const {
  if (mode_ == AutomaticMode::PercentOfSource) {
    // Passes the raw double, so 12.5 keeps its fraction in the label.
    return localizedFormat("PercentageOfSourceVideoDimensionsFormat", width_);
  }
  if (mode_ == AutomaticMode::UpTo) {
    return localizedFormat("UpToVideoDimensionsFormat", width(), height());
  }
  // The mode is not asked here: an explicit 0 by 0 gets the automatic label too.
  if (width_ > 0 && height_ > 0) return localizedFormat("VideoDimensionsFormat", width(), height());
  return localizedString("AutomaticVideoDimensionsFormat");
}

std::string KRVideoDimensions::description() const {
  return debugDescription() + " " + displayName();
}

bool KRVideoDimensions::isEqualToVideoDimensions(const KRVideoDimensions& other) const {
  // Compares the raw doubles, so 12.5 and 12.25 percent differ although width() is 12 for both.
  return width_ == other.width_ && height_ == other.height_ && mode_ == other.mode_;
}

bool KRVideoDimensions::isEqual(const Object& other) const {
  const auto* dimensions = dynamic_cast<const KRVideoDimensions*>(&other);
  return dimensions == this || (dimensions && isEqualToVideoDimensions(*dimensions));
}

size_t KRVideoDimensions::hash() const {
  // Equal objects agree in all three fields and so hash alike. In one mode 1280x720 and 720x1280
  // share a hash, and isEqual tells them apart.
  return std::hash<double>()(underlying(mode_) + width_ * height_);
}

int KRVideoDimensions::heightFirstWidthSecondSortComparitor(const KRVideoDimensions& other) const {
  if (mode_ == AutomaticMode::PercentOfSource) return compare(width_, other.width_);
  // Width counts only between equal heights: 1280x720 sorts before 720x1280, and 720x480 before
  // 854x480.
  return compare(std::pair(height(), width()), std::pair(other.height(), other.width()));
}

Value KRVideoDimensionsTransformer::transformedValue(const Value& value) const {
  // An int64_t of 0 becomes an empty value. Values of other types pass through unchanged.
  return value.holds<int64_t>() && value.as<int64_t>() < 1 ? Value() : value;
}

}  // namespace tramoui
