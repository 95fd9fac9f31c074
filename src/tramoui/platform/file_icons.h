#pragma once

#include <tramoui/platform/host_services.h>
#include <tramoui/platform/image.h>

namespace tramoui::platform {

/// The icons that the desktop shows for kinds of files.
class FileIcons : public HostService {
 public:
  virtual std::shared_ptr<Image> iconForFileType(const std::string& /*extension*/) {
    return nullptr;
  }
};

}  // namespace tramoui::platform
