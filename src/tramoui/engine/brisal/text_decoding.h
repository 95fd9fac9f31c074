#pragma once

#include <tramoui/engine/brisal/caption.h>

namespace brisal {

/// The text of a caption file, whatever its encoding.
struct DecodedText {
  std::string text;
  /// Counted from 1, in order: the lines in which bytes that were no text became U+FFFD.
  std::vector<size_t> replacedLines;
};

/// As `platform::decodeText` decodes it. Throws `ustrel::CException` for a NUL character, which no
/// text file holds.
DecodedText decodeText(std::string_view bytes);

/// Throws `ustrel::CException` when the file cannot be read.
DecodedText readTextFile(const std::string& path);

}  // namespace brisal
