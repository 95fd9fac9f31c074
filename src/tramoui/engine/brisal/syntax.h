#pragma once

#include <tramoui/engine/brisal/caption.h>

/// What the readers and writers of the text formats share.
namespace brisal {

/// Throws `ustrel::CException`. Lines count from 1.
[[noreturn]] void refuseLine(size_t line, std::string_view problem);
/// Says what a line should have held, and what it holds: "expected a time code, found “x”".
[[noreturn]] void refuseLine(size_t line, std::string_view expected, std::string_view found);

/// The lines of a document, whichever way they end.
std::vector<std::string_view> splitLines(std::string_view document);

/// Decimal digits alone, and few enough that sums and products of time fields cannot overflow.
std::optional<int64_t> parseDigits(std::string_view text);
/// "12" or "12.5", exactly. Invalid for other text.
MediaTime parseDecimal(std::string_view text);

/// "#rrggbb", "#rrggbbaa", "rgb(r,g,b)", "rgba(r,g,b,a)" or one of the basic names.
std::optional<Color> parseColor(std::string_view text);
/// With its alpha only where that is not 1.
std::string hexadecimalColor(const Color& color);

}  // namespace brisal
