#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace tramoui::platform {

enum class Rounding { Nearest, Down, Up, TowardZero };

/// An exact time: `value` units of 1/`timescale` second.
///
/// A default-made time is invalid. It equals itself, sorts after every valid time, and makes every
/// sum invalid, as does a result too large to hold.
class MediaTime {
 public:
  constexpr MediaTime() = default;
  constexpr MediaTime(int64_t value, int64_t timescale)
      : value_(timescale > 0 ? value : 0), timescale_(timescale > 0 ? timescale : 0) {}

  static constexpr MediaTime zero() { return {0, 1}; }
  static MediaTime fromSeconds(double seconds, int64_t timescale);

  constexpr bool isValid() const { return timescale_ > 0; }
  constexpr int64_t value() const { return value_; }
  constexpr int64_t timescale() const { return timescale_; }
  /// NaN for an invalid time.
  double seconds() const;

  MediaTime convertedTo(int64_t timescale, Rounding rounding = Rounding::Nearest) const;
  /// How many times `unit`, such as the duration of a frame, goes into this time. 0 when either is
  /// invalid or the unit is not positive.
  int64_t countOf(MediaTime unit, Rounding rounding = Rounding::Down) const;
  /// This time multiplied by `numerator` / `denominator`.
  MediaTime scaled(int64_t numerator, int64_t denominator) const;

  MediaTime operator+(MediaTime other) const;
  MediaTime operator-(MediaTime other) const { return *this + -other; }
  MediaTime operator-() const { return *this * -1; }
  MediaTime operator*(int64_t factor) const { return scaled(factor, 1); }

  std::weak_ordering operator<=>(const MediaTime& other) const;
  bool operator==(const MediaTime& other) const { return std::is_eq(*this <=> other); }

  std::string description() const;

 private:
  int64_t value_ = 0;
  int64_t timescale_ = 0;
};

/// The times from `start` up to, but without, `end()`. A default-made range is invalid.
struct TimeRange {
  MediaTime start;
  MediaTime duration;

  static TimeRange between(MediaTime start, MediaTime end) { return {start, end - start}; }
  static constexpr TimeRange zero() { return {MediaTime::zero(), MediaTime::zero()}; }

  bool isValid() const { return start.isValid() && duration.isValid() && duration.value() >= 0; }
  bool isEmpty() const { return isValid() && duration.value() == 0; }
  MediaTime end() const { return start + duration; }
  bool contains(MediaTime time) const { return isValid() && start <= time && time < end(); }
  bool contains(const TimeRange& other) const;
  /// Empty when the two do not overlap.
  TimeRange intersection(const TimeRange& other) const;
  /// The shortest range that holds both.
  TimeRange unionWith(const TimeRange& other) const;

  bool operator==(const TimeRange&) const = default;
  std::string description() const { return start.description() + " for " + duration.description(); }
};

}  // namespace tramoui::platform
