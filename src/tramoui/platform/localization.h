#pragma once

#include <tramoui/platform/error.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/locale.h>

namespace tramoui::platform {

using StringTable = std::map<std::string, std::string, std::less<>>;

/// Reads lines of the form `Key = text`, in which "\n" and "\t" stand for a line break and a tab.
/// Blank lines and those that start with "#" are passed over.
std::optional<StringTable> readStringTable(const std::string& path, Error* error = nullptr);

/// Adds the host's texts, such as a translation. They win over the library's own and over tables
/// added before.
void addStringTable(const StringTable& table);

/// Nothing when no table has the key.
std::optional<std::string> findLocalizedString(std::string_view key);
/// The key itself when no table has it.
std::string localizedString(std::string_view key);

/// The text of `key` used as a format, with numbers as the user's locale writes them.
template <class... Arguments>
std::string localizedFormat(std::string_view key, const Arguments&... arguments) {
  const Value values[] = {Value::from(arguments)..., Value()};
  return formatValues(localizedString(key), {values, sizeof...(arguments)},
                      Locale::current().decimalSeparator());
}

}  // namespace tramoui::platform
