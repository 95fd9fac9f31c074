#include <algorithm>
#include <cmath>
#include <utility>

#include <tramoui/engine/ustrel/rate.h>

namespace ustrel {

CRealNumber::CRealNumber(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude <= INT32_MAX)) return;

  // The convergents of the continued fraction.
  double numerator = std::floor(magnitude), denominator = 1;
  double previousNumerator = 1, previousDenominator = 0;
  for (double rest = magnitude;
       std::fabs(numerator / denominator - magnitude) > magnitude * 1e-12;) {
    rest = 1 / (rest - std::floor(rest));
    const double nextNumerator = std::floor(rest) * numerator + previousNumerator;
    const double nextDenominator = std::floor(rest) * denominator + previousDenominator;
    if (!(nextNumerator <= INT32_MAX && nextDenominator <= INT32_MAX)) break;
    previousNumerator = std::exchange(numerator, nextNumerator);
    previousDenominator = std::exchange(denominator, nextDenominator);
  }
  *this = {static_cast<int32_t>(std::copysign(numerator, value)),
           static_cast<int32_t>(denominator)};
}

std::string CRealNumber::toArchiveString() const {
  return std::to_string(numerator_) + (denominator_ == 1 ? "" : "/" + std::to_string(denominator_));
}

std::optional<CRealNumber> CRealNumber::fromArchiveString(std::string_view text) {
  const size_t stroke = text.find('/');
  const auto above = platform::parseInteger(text.substr(0, stroke));
  const auto below = platform::parseInteger(stroke == text.npos ? "1" : text.substr(stroke + 1));
  if (!above || !below || *below <= 0) return std::nullopt;
  if (!std::in_range<int32_t>(*above) || !std::in_range<int32_t>(*below)) return std::nullopt;
  return CRealNumber(static_cast<int32_t>(*above), static_cast<int32_t>(*below));
}

CFrameRate::CFrameRate(double rate) : CRealNumber(rate) {
  // Two decimals are off by 0.005 at most. At low rates the whole number is nearer than that.
  const double whole = std::round(rate * 1.001);
  if (!(whole >= 1 && whole < 500)) return;
  const CFrameRate exact(static_cast<int32_t>(whole) * 1000, 1001);
  if (std::fabs(rate - exact.toDouble()) <= std::min(0.005, whole / 1001 / 4)) *this = exact;
}

int64_t CFrameRate::nominal() const {
  if (!isValid()) return 0;
  return std::max<int64_t>(1, (int64_t{numerator()} + denominator() / 2) / denominator());
}

bool CFrameRate::allowsDropFrame() const {
  return isValid() && nominal() % 30 == 0 && toDouble() < static_cast<double>(nominal());
}

}  // namespace ustrel
