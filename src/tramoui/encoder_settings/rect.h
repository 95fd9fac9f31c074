/*
 * Holds four signed edges that start at zero, can be changed one at a time and are compared by
 * value. The constructor is private, so other code gets a rect, already shared, from the init
 * functions.
 */
#pragma once

#include <tramoui/shared/base.h>

namespace tramoui {

/// Four edges, for cropping and padding.
class KRRect : public Object {
  TRAMO_OBJECT(KRRect)

 public:
  static std::shared_ptr<KRRect> init() { return initWithTop(0, 0, 0, 0); }
  static std::shared_ptr<KRRect> initWithTop(int64_t top, int64_t left, int64_t bottom,
                                             int64_t right);

  int64_t top() const { return top_; }
  // The name passed to assign must stay the one that classInfo registers for this edge.
  void setTop(int64_t top) { assign("top", top_, top); }
  int64_t left() const { return left_; }
  void setLeft(int64_t left) { assign("left", left_, left); }
  int64_t bottom() const { return bottom_; }
  void setBottom(int64_t bottom) { assign("bottom", bottom_, bottom); }
  int64_t right() const { return right_; }
  void setRight(int64_t right) { assign("right", right_, right); }

  // Tests the edges, not the area: 5, 5, 5, 5 is not a zero rect.
  bool isZeroRect() const { return top_ == 0 && left_ == 0 && bottom_ == 0 && right_ == 0; }
  bool isEqualToRect(const KRRect& other) const;
  bool isEqual(const Object& other) const override;
  size_t hash() const override;
  std::string description() const override;

 private:
  KRRect() = default;

  int64_t top_ = 0;
  int64_t left_ = 0;
  int64_t bottom_ = 0;
  int64_t right_ = 0;
};

}  // namespace tramoui
