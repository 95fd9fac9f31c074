#pragma once

#include <tramoui/platform/image.h>
#include <tramoui/shared/base.h>

namespace tramoui {

/// A picture among the library's resources, named without its extension; null when it is missing.
std::shared_ptr<Image> imageResource(std::string_view name);

}  // namespace tramoui
