/*
 * Decodes the bytes of a caption file and turns the offsets at which decoding replaced something
 * into line numbers, so that a caller can name the damaged lines.
 */
#include <algorithm>

#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/text_decoding.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/text.h>

namespace brisal {

DecodedText decodeText(std::string_view bytes) {
  std::vector<size_t> replaced;
  auto text = platform::decodeText(bytes, &replaced);
  if (!text) throw ustrel::CException("the file holds no text", ustrel::CException::Type::BadInput);
  DecodedText decoded{std::move(*text), {}};
  // Lines end as `splitLines` ends them.
  const char end = decoded.text.find('\n') != decoded.text.npos ? '\n' : '\r';
  size_t line = 1;
  size_t counted = 0;
  // Counting resumes at the previous offset, so the text is scanned only once; this relies on
  // ascending offsets. For the same reason a comparison with the last number is enough to list a
  // line once.
  for (const size_t offset : replaced) {
    line += std::count(decoded.text.begin() + counted, decoded.text.begin() + offset, end);
    counted = offset;
    if (decoded.replacedLines.empty() || decoded.replacedLines.back() != line) {
      decoded.replacedLines.push_back(line);
    }
  }
  return decoded;
}

DecodedText readTextFile(const std::string& path) {
  platform::Error error;
  const auto bytes = platform::readFile(path, &error);
  if (!bytes) throw ustrel::CException(error, ustrel::CException::Type::File);
  return decodeText(*bytes);
}

}  // namespace brisal
