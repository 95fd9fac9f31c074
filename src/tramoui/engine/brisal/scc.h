#pragma once

#include <functional>
#include <span>

#include <tramoui/engine/ustrel/time_code.h>

namespace brisal {

inline constexpr char kSCCSignature[] = "Scenarist_SCC";

/// Gets one line's time code and words, and answers whether to go on.
using SCCEntryCallback = std::function<bool(const ustrel::CTimeCode&, std::span<const uint16_t>)>;

/// Throws `ustrel::CException` at a damaged line.
void forEachSCCEntry(std::string_view document, const SCCEntryCallback& callback);

}  // namespace brisal
