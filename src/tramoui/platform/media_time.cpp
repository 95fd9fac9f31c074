/*
 * Computes with times as exact fractions by forming products in 128 bits and narrowing the result
 * to 64. divide rounds, and narrow decides whether a fraction fits. An invalid operand or a result
 * that does not fit gives an invalid time, so a chain of sums needs checking only at its end.
 * Ranges build on the same operators and check validity before they compare, because an invalid
 * time still has a place in the order.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include <tramoui/platform/media_time.h>
#include <tramoui/platform/numeric.h>

namespace tramoui::platform {
namespace {

bool fits(Wide number) {
  return number >= INT64_MIN && number <= INT64_MAX;
}

// The divisor must be positive. Division cuts towards zero and the remainder takes the dividend's
// sign, so -7 / 2 starts as -3 with remainder -1: Down gives -4 and Up -3. Nearest sends halves
// away from zero, here to -4.
Wide divide(Wide dividend, Wide divisor, Rounding rounding) {
  const Wide quotient = dividend / divisor;
  const Wide remainder = dividend % divisor;
  switch (rounding) {
    case Rounding::Down: return quotient - (remainder < 0);
    case Rounding::Up: return quotient + (remainder > 0);
    case Rounding::Nearest:
      return quotient + (2 * remainder >= divisor) - (-2 * remainder >= divisor);
    case Rounding::TowardZero: break;
  }
  return quotient;
}

// Keeps the timescale, which callers may have chosen, unless the fraction only fits when reduced.
MediaTime narrow(Wide value, Wide timescale) {
  if (!fits(value) || !fits(timescale)) {
    Wide common = timescale;
    // Euclid's algorithm leaves the greatest common divisor in `common`. For a value of 0 the loop
    // does not run, and the fraction becomes 0/1.
    for (Wide rest = value < 0 ? -value : value; rest != 0;) {
      rest = std::exchange(common, rest) % rest;
    }
    value /= common;
    timescale /= common;
  }
  if (!fits(value) || !fits(timescale)) return {};
  return {static_cast<int64_t>(value), static_cast<int64_t>(timescale)};
}

}  // namespace

MediaTime MediaTime::fromSeconds(double seconds, int64_t timescale) {
  if (!std::isfinite(seconds)) return {};
  return {saturate<int64_t>(std::round(seconds * static_cast<double>(timescale))), timescale};
}

double MediaTime::seconds() const {
  return isValid() ? static_cast<double>(value_) / static_cast<double>(timescale_) : NAN;
}

MediaTime MediaTime::convertedTo(int64_t timescale, Rounding rounding) const {
  if (!isValid() || timescale <= 0) return {};
  return narrow(divide(Wide{value_} * timescale, timescale_, rounding), timescale);
}

int64_t MediaTime::countOf(MediaTime unit, Rounding rounding) const {
  // An invalid unit has the value 0, so this test covers it too.
  if (!isValid() || unit.value_ <= 0) return 0;
  // Dividing by a fraction multiplies by its inverse: one second (1/1) in units of 1001/30000 is
  // 30000 / 1001, which rounds down to 29.
  return saturate<int64_t>(
      divide(Wide{value_} * unit.timescale_, Wide{timescale_} * unit.value_, rounding));
}

MediaTime MediaTime::scaled(int64_t numerator, int64_t denominator) const {
  if (!isValid() || denominator <= 0) return {};
  return narrow(Wide{value_} * numerator, Wide{timescale_} * denominator);
}

MediaTime MediaTime::operator+(MediaTime other) const {
  if (!isValid() || !other.isValid()) return {};
  // Dividing by the common divisor keeps the new timescale as small as both allow: 1/4 + 1/6 gives
  // (3 + 2)/12, and equal timescales stay as they are.
  const int64_t common = std::gcd(timescale_, other.timescale_);
  return narrow(
      Wide{value_} * (other.timescale_ / common) + Wide{other.value_} * (timescale_ / common),
      Wide{timescale_ / common} * other.timescale_);
}

std::weak_ordering MediaTime::operator<=>(const MediaTime& other) const {
  // The operands are swapped on purpose: a valid time against an invalid one compares false with
  // true, which is less, so invalid times sort last.
  if (!isValid() || !other.isValid()) return other.isValid() <=> isValid();
  return Wide{value_} * other.timescale_ <=> Wide{other.value_} * timescale_;
}

std::string MediaTime::description() const {
  return isValid() ? std::to_string(value_) + "/" + std::to_string(timescale_) : "invalid";
}

bool TimeRange::contains(const TimeRange& other) const {
  return isValid() && other.isValid() && start <= other.start && other.end() <= end();
}

TimeRange TimeRange::intersection(const TimeRange& other) const {
  if (!isValid() || !other.isValid()) return {};
  const MediaTime first = std::max(start, other.start);
  const MediaTime last = std::min(end(), other.end());
  // Ranges that only touch, such as 0 to 2 and 2 to 4, give zero(), which starts at 0 and not at
  // 2.
  return first < last ? between(first, last) : zero();
}

// A gap between the two is covered as well: 0 to 1 and 3 to 4 give 0 to 4. An empty range still
// counts with its start.
TimeRange TimeRange::unionWith(const TimeRange& other) const {
  if (!isValid() || !other.isValid()) return {};
  return between(std::min(start, other.start), std::max(end(), other.end()));
}

}  // namespace tramoui::platform
