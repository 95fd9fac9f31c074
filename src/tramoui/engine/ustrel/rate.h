#pragma once

#include <numeric>

#include <tramoui/engine/ustrel/exception.h>
#include <tramoui/platform/media_time.h>

namespace ustrel {

/// A fraction in its lowest terms. A zero denominator gives -1, the engine's "not set".
class CRealNumber {
 public:
  constexpr CRealNumber() = default;
  constexpr CRealNumber(int32_t numerator, int32_t denominator) {
    if (denominator == 0) return;
    const int64_t common =
        std::gcd<int64_t, int64_t>(numerator, denominator) * (denominator < 0 ? -1 : 1);
    numerator_ = platform::saturate<int32_t>(numerator / common);
    denominator_ = platform::saturate<int32_t>(denominator / common);
  }
  /// The simplest fraction that agrees with `value`; -1 for NaN and beyond 32 bits.
  explicit CRealNumber(double value);

  constexpr int32_t numerator() const { return numerator_; }
  constexpr int32_t denominator() const { return denominator_; }
  constexpr double toDouble() const { return static_cast<double>(numerator_) / denominator_; }

  constexpr bool operator==(const CRealNumber&) const = default;
  constexpr std::strong_ordering operator<=>(const CRealNumber& other) const {
    return int64_t{numerator_} * other.denominator_ <=> int64_t{other.numerator_} * denominator_;
  }

  /// "30000/1001", or "25".
  std::string toArchiveString() const;
  static std::optional<CRealNumber> fromArchiveString(std::string_view text);
  std::string description() const { return toArchiveString(); }

 private:
  int32_t numerator_ = -1;
  int32_t denominator_ = 1;
};

/// Frames or samples per second, known as `CTimeCode::CRate`.
class CFrameRate : public CRealNumber {
 public:
  constexpr CFrameRate() = default;
  constexpr CFrameRate(int32_t frames, int32_t seconds) : CRealNumber(frames, seconds) {}
  constexpr CFrameRate(const CRealNumber& number) : CRealNumber(number) {}
  /// What people write for the n/1001 rates, such as 29.97 and 23.98, becomes the exact fraction.
  explicit CFrameRate(double rate);

  constexpr bool isValid() const { return numerator() > 0; }
  constexpr CRealNumber realNumber() const { return *this; }
  /// The frames that a time code counts per second: 30 for 30000/1001. 0 for an invalid rate.
  int64_t nominal() const;
  /// Whether time codes at this rate can drop frame numbers to keep up with the clock.
  bool allowsDropFrame() const;
  platform::MediaTime frameDuration() const { return {denominator(), numerator()}; }
};

}  // namespace ustrel
