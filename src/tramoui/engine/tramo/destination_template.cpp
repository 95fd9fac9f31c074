#include <algorithm>
#include <ctime>

#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/tramo/destination_template.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace tramo {
namespace {

using platform::URL;

// Beside the source, so that a watch folder never takes its own outputs for new sources.
constexpr char kWatchFolderOutputName[] = "Output";

struct AroundPassword {
  std::string_view before;  // Without the colon.
  std::string_view after;   // From the "@".
};

// By hand, since a URL parser loses sight of a password whose "#", "?" or "/" is not escaped.
std::optional<AroundPassword> aroundPassword(std::string_view location) {
  const size_t slashes = location.find("://");
  if (slashes == location.npos) return std::nullopt;
  const size_t start = slashes + 3;
  const size_t colon = location.find(':', start);
  const size_t path = std::min(location.find('/', start), location.size());
  if (colon >= path) return std::nullopt;

  size_t at = location.substr(0, path).rfind('@');
  if (at == location.npos || at < colon) {
    const bool isPort = platform::parseUnsigned(location.substr(colon + 1, path - colon - 1)) ||
                        location.substr(start, colon - start).find('[') != location.npos;
    at = isPort ? location.npos : location.find('@', path);
  }
  if (at == location.npos || at == colon + 1) return std::nullopt;
  return AroundPassword{location.substr(0, colon), location.substr(at)};
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  return {text, std::strftime(text, sizeof text, "%Y-%m-%d", &local)};
}

CStringRef valueOf(char specifier, std::string_view sourcePath, std::string_view settingName) {
  const std::string sourceName = platform::lastPathComponent(sourcePath);
  switch (specifier) {
    case 'B': return platform::deletingPathExtension(sourceName);
    case 'b': return dulvar::FileSupport::safeFileName(platform::deletingPathExtension(sourceName));
    case 'S': return sourceName;
    case 'E': return platform::pathExtension(sourceName);
    case 't': return std::string(settingName);
    case 'T': return platform::replaceAll(settingName, " ", "_");
    case 'D': return today();
    case '%': return "%";
    default: return std::nullopt;
  }
}

// A path below the parent location, whatever the names put into it.
std::string expand(std::string_view format, std::string_view sourcePath,
                   std::string_view settingName) {
  std::string path;
  for (size_t i = 0; i < format.size(); ++i) {
    const bool isSpecifier = format[i] == '%' && i + 1 < format.size();
    if (const auto value =
            isSpecifier ? valueOf(format[i + 1], sourcePath, settingName) : std::nullopt) {
      path += *value;
      ++i;
    } else {
      path += format[i];
    }
  }
  path.erase(0, path.find_first_not_of('/'));
  return dulvar::FileSupport::safeFilePath(path);
}

std::string inside(const URL& folder, std::string_view relativePath) {
  URL::Components parts = folder.components();
  if (!parts.path.ends_with('/')) parts.path += '/';
  parts.path += URL::withPath("file", "/" + std::string(relativePath)).components().path.substr(1);
  return URL(parts).string();
}

}  // namespace

const CFieldTable& CDestinationTemplate::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("destinationTemplate")
                                       .field("name", &Self::name)
                                       .field("parentURL", &Self::parentURL_)
                                       .secret("parentURLWithPassword", &Self::withPassword_)
                                       .field("format", &Self::format);
  return table;
}

void CDestinationTemplate::didReadXML() {
  setParentURL(parentURL());
}

void CDestinationTemplate::setParentURL(CStringRef location) {
  const auto parts = location ? aroundPassword(*location) : std::nullopt;
  withPassword_ = parts ? location : std::nullopt;
  parentURL_ = parts ? std::string(parts->before).append(parts->after) : location;
}

CStringRef CDestinationTemplate::maskedParentURL(std::string_view mask) const {
  const auto parts = withPassword_ ? aroundPassword(*withPassword_) : std::nullopt;
  if (!parts) return parentURL_;
  return platform::percentDecode(parts->before) + ":" + std::string(mask) +
         platform::percentDecode(parts->after);
}

CStringRef CDestinationTemplate::toFileURL(std::string_view sourcePath,
                                           std::string_view settingName) const {
  if (!parentURL_) return std::nullopt;
  std::string folder = *parentURL_;
  if (folder == kSourceFolder || folder == kWatchFolderOutput) {
    if (sourcePath.empty()) return "";
    folder = platform::deletingLastPathComponent(platform::absolutePath(std::string(sourcePath)));
    if (parentURL_ == kWatchFolderOutput) {
      folder = platform::appendingPathComponent(folder, kWatchFolderOutputName);
    }
  }
  const auto url = folder.starts_with('/') ? URL::fileURL(folder, true) : URL::parse(folder);
  return url ? inside(*url, expand(effectiveFormat(), sourcePath, settingName)) : "";
}

CStringRef CDestinationTemplate::toRemoteURL(std::string_view sourcePath,
                                             std::string_view settingName) const {
  if (!parentURL_) return std::nullopt;
  auto folder =
      parentURL_ == kClusterStorage ? URL::withPath(kClusterStorage, "/") : CURL(*parentURL_);
  if (const auto parts = withPassword_ ? aroundPassword(*withPassword_) : std::nullopt) {
    const size_t start = parts->before.size() + 1;
    const auto password =
        withPassword_->substr(start, withPassword_->size() - start - parts->after.size());
    URL::Components components = folder.components();
    components.password = platform::percentEncode(platform::percentDecode(password));
    folder = URL(components);
  }
  return inside(folder, expand(effectiveFormat(), sourcePath, settingName));
}

}  // namespace tramo
