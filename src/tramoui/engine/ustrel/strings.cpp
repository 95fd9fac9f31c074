#include <tramoui/engine/ustrel/strings.h>

namespace ustrel {

std::string CString::escapeString(std::string_view text, std::string_view alsoEscape) {
  std::string keep = "/:@!$&'()*+,=;?";
  std::erase_if(keep, [&](char c) { return alsoEscape.find(c) != alsoEscape.npos; });
  return platform::percentEncode(text, keep);
}

std::string CString::unescapeString(std::string_view text) {
  return platform::percentDecode(text);
}

std::string CString::createFrom4CharCode(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (const auto byte = static_cast<char>(code >> shift)) text += byte;
  }
  return text;
}

std::string StringUtilities::escapeString(std::string_view text, Escaping escaping) {
  return CString::escapeString(text, escaping == Escaping::ForXML ? "&'" : "");
}

}  // namespace ustrel
