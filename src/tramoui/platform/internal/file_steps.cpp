#include <cctype>

#include <fcntl.h>
#include <unistd.h>

#include <tramoui/platform/descriptor.h>
#include <tramoui/platform/format.h>
#include <tramoui/platform/internal/file_steps.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

constexpr std::string_view kTemporaryPrefix = ".tramo-";
constexpr size_t kIdentifierLength = 36;

bool isIdentifier(std::string_view text) {
  if (text.size() != kIdentifierLength) return false;
  for (size_t index = 0; index < text.size(); ++index) {
    const bool isDash = index == 8 || index == 13 || index == 18 || index == 23;
    if (isDash ? text[index] != '-' : !std::isxdigit(static_cast<unsigned char>(text[index]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool failWith(Error* error, int number, std::string_view verb, const std::string& path) {
  const std::string text = formatString("“%@” could not be %@: %@.", path, verb,
                                        std::generic_category().message(number));
  return fail(error, Error(kSystemErrorDomain, number,
                           Dictionary{{kDescriptionKey, text}, {kFilePathKey, path}}));
}

std::string folderOf(const std::string& path) {
  const std::string folder = deletingLastPathComponent(path);
  return folder.empty() ? "." : folder;
}

int syncFolder(const std::string& folder) {
  const Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor) return errno;
  return fsync(descriptor.get()) == 0 ? 0 : errno;
}

std::string temporaryName(std::string_view suffix) {
  return std::string(kTemporaryPrefix) + makeUUID() + std::string(suffix);
}

bool isTemporaryName(std::string_view name, std::string_view suffix) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(suffix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(suffix.size());
  return isIdentifier(name);
}

}  // namespace tramoui::platform
