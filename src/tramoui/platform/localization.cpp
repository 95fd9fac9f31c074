/*
 * Reads string tables from files and keeps one merged table for the process, which lookups consult
 * under a mutex. The table starts from the resource file when it is first touched, so tables added
 * through addStringTable come later and overwrite equal keys. Lookups answer copies, since an
 * entry may be overwritten once the lock is released.
 */
#include <mutex>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/localization.h>
#include <tramoui/platform/log.h>

namespace tramoui::platform {
namespace {

struct Texts {
  Texts() {
    Error error;
    table = readStringTable(resourcePath("Localizable.strings"), &error).value_or(StringTable());
    if (error && !resourcesError()) logLine(error.localizedDescription());
  }

  std::mutex mutex;
  StringTable table;
};

Texts& texts() {
  // Never destroyed, so that code running during static destruction can still look up texts.
  static Texts& texts = *new Texts;
  return texts;
}

}  // namespace

std::optional<StringTable> readStringTable(const std::string& path, Error* error) {
  const auto text = readTextFile(path, error);
  if (!text) return std::nullopt;
  StringTable table;
  int number = 0;
  for (std::string_view line : split(*text, '\n')) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    const size_t sign = line.find('=');
    if (sign == line.npos) {
      // One bad line refuses the whole table. The number counts blank lines and comments too.
      fail(error, malformedData(formatString("Line %d of “%@” has no \"=\".", number, path)));
      return std::nullopt;
    }
    // Only the first "=" divides: "a = b = c" gives "a" the text "b = c". A repeated key keeps its
    // last text.
    table[std::string(trimmed(line.substr(0, sign)))] =
        replaceAll(replaceAll(trimmed(line.substr(sign + 1)), "\\n", "\n"), "\\t", "\t");
  }
  return table;
}

void addStringTable(const StringTable& table) {
  const std::lock_guard lock(texts().mutex);
  for (const auto& [key, text] : table) texts().table[key] = text;
}

std::optional<std::string> findLocalizedString(std::string_view key) {
  const std::lock_guard lock(texts().mutex);
  const auto found = texts().table.find(key);
  return found == texts().table.end() ? std::nullopt : std::optional(found->second);
}

std::string localizedString(std::string_view key) {
  return findLocalizedString(key).value_or(std::string(key));
}

}  // namespace tramoui::platform
