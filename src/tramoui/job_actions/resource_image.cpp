#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/job_actions/resource_image.h>
#include <tramoui/platform/folders.h>

namespace tramoui {

using namespace platform;

std::shared_ptr<Image> imageResource(std::string_view name) {
  return ustrel::readPicture(URL::fileURL(resourcePath("Icons/" + std::string(name) + ".png")));
}

}  // namespace tramoui
