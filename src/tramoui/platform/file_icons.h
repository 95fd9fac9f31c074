#pragma once

#include <tramoui/platform/host_services.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {

/// The desktop's icons, as the bytes of an image file.
class FileIcons : public HostService {
 public:
  virtual std::optional<Data> iconForFileType(const std::string& /*extension*/) {
    return std::nullopt;
  }
};

}  // namespace tramoui::platform
