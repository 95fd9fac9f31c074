/*
 * Reads a version from text, builds one from four numbers and compares two. Parsing hands its
 * numbers to the second factory, which goes through the setters.
 */
#include <tuple>

#include <tramoui/shared/version_string.h>

namespace tramoui {

using namespace platform;

const Class& KRVersionString::classInfo() {
  // The names are those that the setters pass to `assign`, so the two must change together.
  static const Class info =
      describe<Self, Object>("KRVersionString")
          .property("majorVersion", &Self::majorVersion, &Self::setMajorVersion)
          .property("minorVersion", &Self::minorVersion, &Self::setMinorVersion)
          .property("maintenanceVersion", &Self::maintenanceVersion, &Self::setMaintenanceVersion)
          .property("developmentVersion", &Self::developmentVersion, &Self::setDevelopmentVersion);
  return info;
}

std::shared_ptr<KRVersionString> KRVersionString::initWithString(std::string_view text) {
  auto pieces = split(text, '.');
  // Padding makes the four indexes below valid, and a fifth piece is dropped: "3.1.4" gives 3, 1,
  // 4 and 0.
  pieces.resize(4);
  const auto number = [&](size_t index) {
    return saturate<int32_t>(leadingInteger(pieces[index]));
  };
  return initWithMajorVersion(number(0), number(1), number(2), number(3));
}

std::shared_ptr<KRVersionString> KRVersionString::initWithMajorVersion(int32_t major, int32_t minor,
                                                                       int32_t maintenance,
                                                                       int32_t development) {
  auto version = construct<KRVersionString>();
  version->setMajorVersion(major);
  version->setMinorVersion(minor);
  version->setMaintenanceVersion(maintenance);
  version->setDevelopmentVersion(development);
  return version;
}

int KRVersionString::compare(const KRVersionString& other) const {
  const auto order = std::tie(major_, minor_, maintenance_, development_) <=>
                     std::tie(other.major_, other.minor_, other.maintenance_, other.development_);
  // The first number that differs decides. For 3.1 against 3.2, `is_lt` is 1 and `is_gt` 0, so the
  // older answers 1, and an ascending sort puts the newest first.
  return std::is_lt(order) - std::is_gt(order);
}

}  // namespace tramoui
