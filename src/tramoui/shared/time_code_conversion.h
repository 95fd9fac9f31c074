#pragma once

#include <tramoui/engine/selvo/timecode.h>
#include <tramoui/engine/ustrel/strings.h>

namespace tramoui {
using selvo::TimecodeMode;
using selvo::ZQTimecode;
using selvo::ZQTimecodeFormatter;
}  // namespace tramoui

namespace tramo {

/// Nothing for an invalid time code. A rounded rate becomes the mode of the rate that it rounds.
std::optional<selvo::ZQTimecode> ProTimeCode_FromCTimeCode(const ustrel::CTimeCode& timeCode);

/// Invalid for a mode that does not exist. A custom rate comes back without drop-frame numbering.
ustrel::CTimeCode ProTimeCodeToCTimeCode(const selvo::ZQTimecode& timecode);

/// "" for no time code.
ustrel::CStringRef ProTimeCodeToString(const std::optional<selvo::ZQTimecode>& timecode);

}  // namespace tramo
