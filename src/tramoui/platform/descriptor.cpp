#include <unistd.h>

#include <tramoui/platform/descriptor.h>

namespace tramoui::platform {

Descriptor::~Descriptor() {
  if (*this) close(number_);
}

}  // namespace tramoui::platform
