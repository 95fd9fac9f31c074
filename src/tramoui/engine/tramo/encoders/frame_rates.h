#pragma once

#include <tramoui/engine/tramo/base.h>

/// Short names for the tables of formats.
namespace tramo::rates {

inline constexpr CTimeCode::CRate k23_98 = CTimeCode::k_rate_24p;
inline constexpr CTimeCode::CRate k24 = CTimeCode::k_rate_FILM;
inline constexpr CTimeCode::CRate k25 = CTimeCode::k_rate_PAL;
inline constexpr CTimeCode::CRate k29_97 = CTimeCode::k_rate_NTSC;
inline constexpr CTimeCode::CRate k30{30, 1};
inline constexpr CTimeCode::CRate k50 = CTimeCode::k_rate_50p;
inline constexpr CTimeCode::CRate k59_94 = CTimeCode::k_rate_60p;
inline constexpr CTimeCode::CRate k60{60, 1};

/// The rates of cinema and television.
inline std::vector<CTimeCode::CRate> standard() {
  return {k23_98, k24, k25, k29_97, k30, k50, k59_94, k60};
}

}  // namespace tramo::rates
