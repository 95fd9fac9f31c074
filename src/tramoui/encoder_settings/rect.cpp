/*
 * Builds, compares, hashes and prints a set of four integer edges. Equality and hash read the same
 * four fields, so rects that compare equal hash alike; a new field would have to enter both.
 */
#include <tramoui/encoder_settings/rect.h>

namespace tramoui {

using namespace platform;

const Class& KRRect::classInfo() {
  static const Class info = describe<Self, Object>("KRRect")
                                .property("top", &Self::top, &Self::setTop)
                                .property("left", &Self::left, &Self::setLeft)
                                .property("bottom", &Self::bottom, &Self::setBottom)
                                .property("right", &Self::right, &Self::setRight)
                                .property("isZeroRect", &Self::isZeroRect);
  return info;
}

std::shared_ptr<KRRect> KRRect::initWithTop(int64_t top, int64_t left, int64_t bottom,
                                            int64_t right) {
  // Fills the fields directly instead of through the setters, so building a rect bypasses assign.
  auto rect = construct<KRRect>();
  rect->top_ = top;
  rect->left_ = left;
  rect->bottom_ = bottom;
  rect->right_ = right;
  return rect;
}

bool KRRect::isEqualToRect(const KRRect& other) const {
  return top_ == other.top_ && left_ == other.left_ && bottom_ == other.bottom_ &&
         right_ == other.right_;
}

bool KRRect::isEqual(const Object& other) const {
  // An object of another class gives a null pointer here and compares unequal.
  const auto* rect = dynamic_cast<const KRRect*>(&other);
  return rect && isEqualToRect(*rect);
}

size_t KRRect::hash() const {
  size_t hash = 0;
  for (const int64_t edge : {top_, left_, bottom_, right_}) {
    // The factor 31 makes the order count: edges 1, 2, 3, 4 run through 1, 33 and 1026 to 31810. A
    // negative edge wraps to a large unsigned value.
    hash = hash * 31 + static_cast<size_t>(edge);
  }
  return hash;
}

std::string KRRect::description() const {
  return debugDescription() +
         formatString("{top:%ld, left:%ld, bottom:%ld, right:%ld}", top_, left_, bottom_, right_);
}

}  // namespace tramoui
